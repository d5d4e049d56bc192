// The code pages an RTF document's 8-bit text is written in, opened through
// iconv when first needed and kept for the rest of the document.
//
// Double-byte code pages (932, 936, 949, 950) go through iconv as well: the
// reader hands over runs of consecutive bytes, so a lead byte and its trail
// byte are decoded together when they stand next to each other (raw or as
// \'hh); a pair cut apart by a control word becomes U+FFFD.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <string_view>

class CodePage;

class TRtfCodePages {
 public:
  // The Windows code page that stands for the symbol character set.
  static constexpr int kSymbol = 42;
  // Code page of a font's \fcharsetN; 0 when the character set means "the
  // document's code page" or is unknown.
  static int OfCharset(int charset);

  TRtfCodePages();
  ~TRtfCodePages();
  TRtfCodePages(const TRtfCodePages&) = delete;
  TRtfCodePages& operator=(const TRtfCodePages&) = delete;

  // Unicode text of |bytes| in code page |number|.  Bytes the code page does
  // not define become U+FFFD; a code page iconv does not know, and any code
  // page beyond the first kMaxPages a document names, is read as code page
  // 1252.
  QString Decode(std::string_view bytes, int number);

 private:
  const CodePage* Get(int number);
  const CodePage* Fallback();

  static constexpr size_t kMaxPages = 32;

  std::map<int, std::unique_ptr<CodePage>> pages_;  // null: iconv does not know it
  std::unique_ptr<CodePage> fallback_;              // 1252, made when first needed
  bool fallbackTried_ = false;
};
