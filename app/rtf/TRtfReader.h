// Reads RTF into a QTextDocument: text, paragraphs, bold/italic/underline,
// font sizes, colours, alignment, indents, simple lists; 8-bit text in the
// document's or the font's code page, \uN.  What it does not know it skips;
// malformed input shows what can be read of it.
//
// Text is read in the code page of the current font's \fcharsetN (or \cpgN),
// else in the document's \ansicpgN; a document that names none is in code
// page 874, the glossary's own.  Font families are not taken over: the text
// keeps the font of the widget that shows it, so that Thai always has a font
// that holds it.  The document ends where its outer group closes; anything
// after that brace is not shown.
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
