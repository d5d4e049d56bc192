#include "tools/TJsonLinesWriter.h"

#include "tools/TOutput.h"

void TJsonLinesWriter::Begin(const std::vector<std::string>& names) {
  keys_.clear();
  for (size_t i = 0; i < names.size(); ++i) {
    std::string key(i == 0 ? "{" : ",");
    AppendString(names[i], key);
    key += ':';
    keys_.push_back(std::move(key));
  }
}

void TJsonLinesWriter::Write(const std::vector<TCell>& cells) {
  std::string& buf = out_.Buffer();
  for (size_t i = 0; i < cells.size() && i < keys_.size(); ++i) {
    buf += keys_[i];
    const TCell& cell = cells[i];
    switch (cell.kind) {
      case TCell::Kind::kNull: buf += "null"; break;
      case TCell::Kind::kString: AppendString(cell.Text, buf); break;
      case TCell::Kind::kNumber:
      case TCell::Kind::kBool: buf += cell.Text; break;
    }
  }
  buf += keys_.empty() ? "{}\n" : "}\n";
  out_.MaybeFlush();
}

void TJsonLinesWriter::AppendString(std::string_view text, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  size_t run = 0;  // start of the stretch that needs no escape
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}
