/*
 * Collects appended text into a run that shares one character format and writes it through a
 * cursor into the document, all inside the edit block opened here. 8-bit bytes wait in a buffer
 * with their code page; a code point, text, a format change or a paragraph end decodes them first.
 * A paragraph end only marks a paragraph as pending, and the block is inserted when more text or
 * another end arrives. Finish closes the edit block.
 */
#include "app/rtf/TRtfTextSink.h"

#include <QTextDocument>

#include "app/rtf/TRtfCodePages.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

}  // namespace

TRtfTextSink::TRtfTextSink(QTextDocument& document, TRtfCodePages& codePages)
    : codePages_(codePages) {
  document.clear();
  cursor_ = QTextCursor(&document);
  cursor_.beginEditBlock();
  // The first block starts with default block and character formats.
  cursor_.setBlockFormat(QTextBlockFormat());
  cursor_.setBlockCharFormat(QTextCharFormat());
}

void TRtfTextSink::SetCharFormat(const QTextCharFormat& format) {
  // An equal format keeps the run growing, so a format that changes and changes back splits
  // nothing.
  if (format == runFormat_) return;
  FlushRun();
  runFormat_ = format;
}

void TRtfTextSink::AppendBytes(std::string_view bytes, int codePage) {
  if (bytes.empty()) return;
  StartPendingParagraph();
  DropHighSurrogate();
  // Bytes in another code page are decoded first, so each buffered byte string is decoded in one
  // code page.
  if (!bytes_.empty() && codePage != bytesCodePage_) DecodeBytes();
  bytesCodePage_ = codePage;
  bytes_.append(bytes);
}

void TRtfTextSink::AppendCodePoint(char32_t codePoint) {
  StartPendingParagraph();
  DecodeBytes();
  if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
    // A low half pairs with the held high half; alone it becomes U+FFFD.
    if (highSurrogate_ != 0) {
      run_ += QChar(highSurrogate_);
      run_ += QChar(static_cast<char16_t>(codePoint));
      highSurrogate_ = 0;
    } else {
      run_ += QChar(kReplacement);
    }
    return;
  }
  DropHighSurrogate();
  // A high half waits for its low half; 0 means none is held.
  if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
    highSurrogate_ = static_cast<char16_t>(codePoint);
  } else if (codePoint > 0xFFFF) {
    if (codePoint > 0x10FFFF) {
      run_ += QChar(kReplacement);
    } else {
      const char32_t ucs4[1] = {codePoint};
      run_ += QString::fromUcs4(ucs4, 1);
    }
  } else {
    Append(QChar(static_cast<char16_t>(codePoint)));
  }
}

void TRtfTextSink::AppendText(const QString& text) {
  StartPendingParagraph();
  DecodeBytes();
  DropHighSurrogate();
  for (QChar c : text) Append(c);
}

void TRtfTextSink::Append(QChar c) {
  const char16_t u = c.unicode();
  // Drops C0 controls except tab, DEL and C1 controls, e.g. U+000A or U+0085.
  if ((u < 0x20 && u != '\t') || (u >= 0x7F && u < 0xA0)) return;
  // Qt's own frame markers would be taken as structure.
  if (u == 0xFDD0 || u == 0xFDD1) c = QChar(kReplacement);
  run_ += c;
}

void TRtfTextSink::DropHighSurrogate() {
  if (highSurrogate_ == 0) return;
  highSurrogate_ = 0;
  run_ += QChar(kReplacement);
}

void TRtfTextSink::DecodeBytes() {
  if (bytes_.empty()) return;
  const QString text = codePages_.Decode(bytes_, bytesCodePage_);
  bytes_.clear();
  run_.reserve(run_.size() + text.size());
  for (QChar c : text) Append(c);
}

void TRtfTextSink::FlushRun() {
  DecodeBytes();
  DropHighSurrogate();
  if (run_.isEmpty()) return;
  cursor_.insertText(run_, runFormat_);
  run_.clear();
}

void TRtfTextSink::StartPendingParagraph() {
  if (!paragraphPending_) return;
  paragraphPending_ = false;
  // The ended paragraph gets its format, and the new block starts with the same format until its
  // own end sets one.
  cursor_.setBlockFormat(endedFormat_);
  cursor_.insertBlock(endedFormat_, runFormat_);
}

void TRtfTextSink::EndParagraph(const QTextBlockFormat& format) {
  StartPendingParagraph();
  FlushRun();
  paragraphPending_ = true;
  endedFormat_ = format;
}

void TRtfTextSink::Finish(const QTextBlockFormat& format) {
  FlushRun();
  // A pending end gives its format to the current block instead of opening an empty one.
  cursor_.setBlockFormat(paragraphPending_ ? endedFormat_ : format);
  cursor_.endEditBlock();
}
