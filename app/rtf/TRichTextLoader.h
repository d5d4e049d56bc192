// TEMPORARY stand-in until the RTF reader lands: shows the bytes as plain
// code-page-874 text.
#pragma once

#include <QByteArray>
#include <QTextDocument>

#include "app/TTextCodec.h"

class TRichTextLoader {
 public:
  static void Load(const QByteArray& bytes, QTextDocument& document) {
    document.setPlainText(TTextCodec::FromCp874(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
  }
};
