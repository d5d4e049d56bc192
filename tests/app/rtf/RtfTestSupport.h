// Helpers of the RTF reader tests: Thai text in code page 874 written from
// UTF-8 sources, and the text and formats of a read document.
#pragma once

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>

#include <string>

namespace rtftest {

// The code page 874 bytes of |utf8|.
std::string Cp874(const std::string& utf8);
// |bytes| with every byte above 0x7F written as \'hh.
std::string Hex(const std::string& bytes);

// The text of |document|, paragraphs joined by '\n', as UTF-8; line breaks
// stay U+2028 and no-break spaces U+00A0.
std::string Text(const QTextDocument& document);
std::string ReadText(const std::string& rtf);

// The character format of the first character of the first |utf8| in the
// document, and the format of its paragraph.  Fails the test when missing.
QTextCharFormat CharFormatOf(const QTextDocument& document, const std::string& utf8);
QTextBlockFormat BlockFormatOf(const QTextDocument& document, const std::string& utf8);

void Read(const std::string& rtf, QTextDocument& document);

}  // namespace rtftest
