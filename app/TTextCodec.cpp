/*
 * Converts between Qt strings and code page 874 bytes by way of UTF-8, using one code-page
 * converter that is built on first use and shared by all calls.
 */
#include "app/TTextCodec.h"

#include <QStringDecoder>

#include "platform/CodePage.h"

namespace {

const CodePage& Thai() {
  static const CodePage codePage("874");
  return codePage;
}

}  // namespace

QString TTextCodec::FromCp874(std::string_view bytes) {
  std::string utf8;
  // Reserves three UTF-8 bytes for each input byte, the most that one single-byte character can
  // need.
  utf8.reserve(bytes.size() * 3);
  Thai().ToUtf8(bytes, utf8);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool TTextCodec::ToCp874(const QString& text, std::string& bytes) {
  bytes.clear();
  const QByteArray utf8 = text.toUtf8();
  return Thai().FromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), bytes);
}

QString TTextCodec::FromMessageBytes(std::string_view bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // One invalid UTF-8 sequence anywhere makes the whole text be decoded again as code page 874,
  // not just the bad part.
  if (!decoder.hasError()) return text;
  return FromCp874(bytes);
}
