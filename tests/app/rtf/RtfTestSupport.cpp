/*
 * Implements the helpers the RTF reader tests share. Cp874 and Hex turn UTF-8 source text into RTF
 * input bytes, Read and ReadText hand those bytes to TRtfReader::Read, and Text, CharFormatOf and
 * BlockFormatOf inspect the resulting QTextDocument. Both format lookups find their position
 * through Text.
 */
#include "app/rtf/RtfTestSupport.h"

#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cstdio>

#include "app/rtf/TRtfReader.h"
#include "platform/CodePage.h"

namespace rtftest {

std::string Cp874(const std::string& utf8) {
  // A function-local static, so the code page is built once, on first use, and shared by every
  // later call.
  static const CodePage thai("874");
  std::string bytes;
  // A failed conversion fails the current test, but the test still goes on with the returned
  // string.
  EXPECT_TRUE(thai.FromUtf8(utf8, bytes)) << utf8;
  return bytes;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // ASCII bytes pass through unchanged, so braces and backslashes in |bytes| stay markup; only
    // high bytes are escaped, e.g. 0xA1 becomes the four characters \'a1.
    if (b < 0x80) {
      out += c;
    } else {
      char buf[8];
      // %02x writes two lower-case hex digits, so buf needs five of its eight bytes.
      std::snprintf(buf, sizeof buf, "\\'%02x", b);
      out += buf;
    }
  }
  return out;
}

std::string Text(const QTextDocument& document) {
  QString text;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // The separator goes before every block but the first, so n blocks give n-1 newlines, and a
    // document with one empty block gives "".
    if (block != document.begin()) text += QLatin1Char('\n');
    text += block.text();
  }
  return text.toStdString();
}

void Read(const std::string& rtf, QTextDocument& document) {
  TRtfReader::Read(QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())), document);
}

std::string ReadText(const std::string& rtf) {
  QTextDocument document;
  Read(rtf, document);
  return Text(document);
}

namespace {

int PositionOf(const QTextDocument& document, const std::string& utf8) {
  // Paragraph ends take one position in the document, as '\n' does in Text().
  const QString text = QString::fromStdString(Text(document));
  const int position = static_cast<int>(text.indexOf(QString::fromStdString(utf8)));
  EXPECT_GE(position, 0) << "\"" << utf8 << "\" not in \"" << text.toStdString() << "\"";
  return position;
}

}  // namespace

QTextCharFormat CharFormatOf(const QTextDocument& document, const std::string& utf8) {
  const int position = PositionOf(document, utf8);
  // The missing text has already failed the test in PositionOf; returning a default format keeps
  // the cursor from being set to -1.
  if (position < 0) return {};
  // QTextCursor takes a non-const document, but the cursor is only used here to read a format.
  QTextCursor cursor(const_cast<QTextDocument*>(&document));
  cursor.setPosition(position + 1);  // the format of the character before the cursor
  return cursor.charFormat();
}

QTextBlockFormat BlockFormatOf(const QTextDocument& document, const std::string& utf8) {
  const int position = PositionOf(document, utf8);
  if (position < 0) return {};
  return document.findBlock(position).blockFormat();
}

}  // namespace rtftest
