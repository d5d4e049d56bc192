#include "app/controls/TTableText.h"

#include "platform/CodePage.h"

namespace {

// Built once: the code page tables come from iconv when it is made.
const CodePage& TableCodePage() {
  static const CodePage codePage("874");
  return codePage;
}

}  // namespace

QString TTableText::ToUnicode(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size() * 3);
  TableCodePage().ToUtf8(bytes, utf8);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool TTableText::FromUnicode(const QString& text, std::string& bytes) {
  const QByteArray utf8 = text.toUtf8();
  return TableCodePage().FromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())),
                                  bytes);
}
