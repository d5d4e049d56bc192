// Reads RTF into a QTextDocument: text, paragraphs, bold/italic/underline,
// font sizes, colours, alignment, indents, simple lists; 8-bit text in the
// document's or the font's code page, \uN.  What it does not know it skips;
// malformed input shows what can be read of it.
#pragma once

#include <QByteArray>

class QTextDocument;

class TRtfReader {
 public:
  static bool IsRtf(const QByteArray& bytes);  // starts with "{\rtf"
  // Replaces |document|'s contents with the RTF's text and formatting. Never throws, never
  // loops, never reads out of bounds; shows what it can of malformed input.
  static void Read(const QByteArray& bytes, QTextDocument& document);
};
