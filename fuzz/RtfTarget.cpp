#include <QByteArray>
#include <QTextDocument>

#include "app/rtf/TRichTextLoader.h"
#include "fuzz/FuzzTargets.h"

int FuzzRtf(const uint8_t* data, size_t size) {
  QTextDocument document;
  // The loader takes RTF to the reader and anything else as plain text, as
  // the memo viewer does with a stored explanation.
  TRichTextLoader::Load(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                        document);
  // Laying the text out is what showing it costs.
  document.setTextWidth(400);
  document.size();
  return 0;
}
