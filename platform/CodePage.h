// Conversion between UTF-8 and an 8-bit code page (874 by default), for the
// edges of the system: table text is bytes in the code page, the outside
// world speaks UTF-8.
//
// Built on iconv.  For a single-byte code page the byte-to-character map is
// taken from iconv once, when the object is made, and conversions then run
// from tables; other code pages go through iconv for every text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class CodePage {
 public:
  // Where and why a conversion stopped.
  struct Failure {
    size_t Offset = 0;           // byte offset in the input
    char32_t CodePoint = 0;      // the character that has no place (FromUtf8)
    bool InvalidInput = false;   // input bytes that are not valid UTF-8 / not defined
  };

  // |name| is a code page number ("874"), an iconv name ("CP874", "TIS-620")
  // or "UTF-8".  Throws Exception naming the code page when iconv does not
  // know it.
  explicit CodePage(const std::string& name);
  ~CodePage();
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  // The iconv name in use ("CP874").
  const std::string& Name() const { return name_; }
  bool IsUtf8() const { return utf8_; }

  // Appends the code-page bytes of |utf8| to |out|.  On failure returns false,
  // describes the first character that cannot be converted in |failure| and
  // leaves |out| with what was converted before it.
  bool FromUtf8(std::string_view utf8, std::string& out, Failure* failure = nullptr) const;

  // Appends the UTF-8 form of |bytes| to |out|.  Bytes that the code page does
  // not define become U+FFFD; returns false when that happened.
  bool ToUtf8(std::string_view bytes, std::string& out, Failure* failure = nullptr) const;

  // "U+0E01" for messages.
  static std::string CodePointName(char32_t codePoint);

 private:
  bool FromUtf8Iconv(std::string_view utf8, std::string& out, Failure* failure) const;
  bool ToUtf8Iconv(std::string_view bytes, std::string& out, Failure* failure) const;
  void BuildSingleByteTables();

  std::string name_;
  bool utf8_ = false;
  bool singleByte_ = false;
  void* toUtf8_ = nullptr;    // iconv_t
  void* fromUtf8_ = nullptr;  // iconv_t
  // Single-byte code pages: UTF-8 of every byte (empty = undefined) and the
  // reverse map for characters above U+007F.
  struct TUtf8Of {
    char Bytes[4];
    uint8_t Length;  // 0: the byte is not defined
  };
  std::array<TUtf8Of, 256> byteToUtf8_{};
  std::array<bool, 256> byteDefined_{};
  std::unordered_map<char32_t, uint8_t> charToByte_;
  bool asciiCompatible_ = false;
};
