/*
 * Writes each record as one JSON object per line. Begin builds the quoted key prefixes once for a
 * set of names, and must come before Write. Write joins those prefixes with the cell values in the
 * output buffer and then lets the output flush when it chooses.
 */
#include "tools/TJsonLinesWriter.h"

#include "tools/TOutput.h"

void TJsonLinesWriter::Begin(const std::vector<std::string>& names) {
  keys_.clear();
  for (size_t i = 0; i < names.size(); ++i) {
    // The first prefix opens the object and each later one begins with a comma, so Write adds no
    // separators of its own.
    std::string key(i == 0 ? "{" : ",");
    AppendString(names[i], key);
    key += ':';
    keys_.push_back(std::move(key));
  }
}

void TJsonLinesWriter::Write(const std::vector<TCell>& cells) {
  std::string& buf = out_.Buffer();
  // Only as many pairs as there are both cells and names are written.
  for (size_t i = 0; i < cells.size() && i < keys_.size(); ++i) {
    buf += keys_[i];
    const TCell& cell = cells[i];
    switch (cell.kind) {
      case TCell::Kind::kNull: buf += "null"; break;
      case TCell::Kind::kString: AppendString(cell.Text, buf); break;
      case TCell::Kind::kNumber:
      // Numbers and booleans are written as their stored text, unquoted.
      case TCell::Kind::kBool: buf += cell.Text; break;
    }
  }
  // With no keys no '{' was written, so the empty object is written whole.
  buf += keys_.empty() ? "{}\n" : "}\n";
  out_.MaybeFlush();
}

namespace {

// Bytes that a JSON string must escape.
struct TEscapeTable {
  bool Escape[256] = {};
  // Built at compile time: bytes 0x00 to 0x1F, '"' and '\\' need escaping; all others, 0x80 and
  // above included, pass through.
  constexpr TEscapeTable() {
    for (int c = 0; c < 0x20; ++c) Escape[c] = true;
    Escape[static_cast<unsigned char>('"')] = true;
    Escape[static_cast<unsigned char>('\\')] = true;
  }
};

constexpr TEscapeTable kEscape;

}  // namespace

void TJsonLinesWriter::AppendString(std::string_view text, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* run = p;
    while (p < end && !kEscape.Escape[static_cast<unsigned char>(*p)]) ++p;
    out.append(run, static_cast<size_t>(p - run));
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p++);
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
  out += '"';
}
