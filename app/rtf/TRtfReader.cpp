#include "app/rtf/TRtfReader.h"

#include <QTextDocument>

#include <string_view>

#include "app/rtf/TRtfParser.h"

bool TRtfReader::IsRtf(const QByteArray& bytes) { return bytes.startsWith("{\\rtf"); }

void TRtfReader::Read(const QByteArray& bytes, QTextDocument& document) {
  // One edit block without undo: a document shown in a widget is laid out
  // once, not after every run, and keeps no undo history of the load.
  const bool undo = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  {
    TRtfParser parser(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), document);
    parser.Run();
  }
  document.setUndoRedoEnabled(undo);
  document.setModified(false);
}
