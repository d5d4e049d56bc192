#include "app/rtf/TRtfCodePages.h"

#include <string>

#include "platform/CodePage.h"
#include "platform/Exception.h"

namespace {

std::string IconvName(int number) {
  switch (number) {
    case 10000: return "MACINTOSH";
    case 65001: return "UTF-8";
    default: return std::to_string(number);
  }
}

}  // namespace

int TRtfCodePages::OfCharset(int charset) {
  switch (charset) {
    case 0: return 1252;    // ANSI
    case 2: return kSymbol;
    case 77: return 10000;  // Macintosh
    case 128: return 932;   // Shift JIS
    case 129: return 949;   // Hangul
    case 134: return 936;   // GB 2312
    case 136: return 950;   // Big5
    case 161: return 1253;  // Greek
    case 162: return 1254;  // Turkish
    case 163: return 1258;  // Vietnamese
    case 177: return 1255;  // Hebrew
    case 178: return 1256;  // Arabic
    case 186: return 1257;  // Baltic
    case 204: return 1251;  // Cyrillic
    case 222: return 874;   // Thai
    case 238: return 1250;  // Eastern European
    case 255: return 437;   // OEM
    default: return 0;      // 1 (default) and the rest: the document's
  }
}

TRtfCodePages::TRtfCodePages() = default;
TRtfCodePages::~TRtfCodePages() = default;

const CodePage* TRtfCodePages::Get(int number) {
  auto it = pages_.find(number);
  if (it != pages_.end()) return it->second.get();
  // A real document names a handful; a hostile one could make iconv look up
  // thousands of names.
  if (pages_.size() >= kMaxPages) return nullptr;
  std::unique_ptr<CodePage> page;
  if (number > 0) {
    try {
      page = std::make_unique<CodePage>(IconvName(number));
    } catch (const Exception&) {
      // Unknown to iconv: remembered as such, so that it is asked only once.
    }
  }
  return pages_.emplace(number, std::move(page)).first->second.get();
}

const CodePage* TRtfCodePages::Fallback() {
  if (!fallbackTried_) {
    fallbackTried_ = true;
    try {
      fallback_ = std::make_unique<CodePage>("1252");
    } catch (const Exception&) {
      // Without it bytes read as Latin-1.
    }
  }
  return fallback_.get();
}

QString TRtfCodePages::Decode(std::string_view bytes, int number) {
  if (number == kSymbol) {
    // Of the symbol font only the bullet matters to a reader: it is what list
    // items are marked with.  Its other characters are read as code page 1252.
    QString text;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
      if (i == bytes.size() || static_cast<unsigned char>(bytes[i]) == 0xB7) {
        text += Decode(bytes.substr(start, i - start), 1252);
        if (i < bytes.size()) text += QChar(0x2022);
        start = i + 1;
      }
    }
    return text;
  }
  const CodePage* page = Get(number);
  if (!page) page = Fallback();
  if (!page) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  std::string utf8;
  page->ToUtf8(bytes, utf8);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
