/*
 * Loads stored bytes into a QTextDocument: bytes TRtfReader recognises as RTF go to it, anything
 * else is decoded from code page 874 and set as plain text.
 */
#include "app/rtf/TRichTextLoader.h"

#include <QString>
#include <QTextDocument>

#include <string>
#include <string_view>

#include "app/rtf/TRtfReader.h"
#include "platform/CodePage.h"

void TRichTextLoader::Load(const QByteArray& bytes, QTextDocument& document) {
  if (TRtfReader::IsRtf(bytes)) {
    TRtfReader::Read(bytes, document);
    return;
  }
  static const CodePage thai("874");
  std::string utf8;
  thai.ToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), utf8);
  // Undo is off while the text is replaced; the caller's setting is restored after.
  const bool undo = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  document.setPlainText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  document.setUndoRedoEnabled(undo);
  document.setModified(false);
}
