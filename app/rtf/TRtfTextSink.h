// Writes the text an RTF reader produces into a QTextDocument: runs of equal
// character format, paragraphs with their block format.
//
// 8-bit text is gathered as bytes together with its code page and decoded
// only when the run, the code page or the format changes, so that the bytes
// of a double-byte character reach the decoder together.  Characters that
// have no place in a document (control characters other than tab, lone surrogates,
// Qt's frame markers) are dropped or replaced.
#pragma once

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <string>
#include <string_view>

class QTextDocument;
class TRtfCodePages;

class TRtfTextSink {
 public:
  // Clears |document| and writes to its start.
  TRtfTextSink(QTextDocument& document, TRtfCodePages& codePages);

  // The format of the text appended from now on.
  void SetCharFormat(const QTextCharFormat& format);
  void AppendBytes(std::string_view bytes, int codePage);
  // A UTF-16 unit or a code point; surrogate halves are paired here.
  void AppendCodePoint(char32_t codePoint);
  void AppendText(const QString& text);
  // Ends the current paragraph with |format|.  The next paragraph starts
  // with the next text or paragraph end, so that the document's last
  // paragraph mark makes no empty line.
  void EndParagraph(const QTextBlockFormat& format);
  // Gives the last paragraph |format| and writes what is pending.  Called
  // once, at the end.
  void Finish(const QTextBlockFormat& format);

 private:
  void StartPendingParagraph();
  void DecodeBytes();
  void FlushRun();
  void DropHighSurrogate();
  void Append(QChar c);

  QTextCursor cursor_;
  TRtfCodePages& codePages_;
  QTextCharFormat runFormat_;
  QString run_;
  std::string bytes_;
  int bytesCodePage_ = 0;
  char16_t highSurrogate_ = 0;
  bool paragraphPending_ = false;
  QTextBlockFormat endedFormat_;  // of the paragraph ended last
};
