// Fills a text document from stored text that is either RTF or plain text in
// code page 874: a glossary explanation or the help file.
#pragma once

#include <QByteArray>

class QTextDocument;

class TRichTextLoader {
 public:
  // RTF (IsRtf) through TRtfReader; anything else as plain text decoded from code page 874
  // (through platform/CodePage.h, which wraps iconv). Used by the memo viewer and the help window.
  static void Load(const QByteArray& bytes, QTextDocument& document);
};
