/*
 * Parses each non-blank input line as one flat JSON object into a TInputRecord. Next takes keys
 * and values in their order and rejects nesting, trailing text and malformed tokens. Each error is
 * thrown as EInputError carrying the record's line and a 1-based column. Strings are decoded to
 * UTF-8, numbers keep their literal text, and true, false and null become cells of their own kind.
 * Cells are reused from record to record and cut back to the key count.
 */
#include "tools/TJsonLinesReader.h"

#include "tools/EInputError.h"
#include "tools/TInputSource.h"

namespace {

// Encodes a code point in one to four bytes; U+00E9 gives C3 A9.
void AppendUtf8(unsigned cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void TJsonLinesReader::Fail(const std::string& message) const {
  // pos_ is 0-based, so the reported column is one more.
  throw EInputError(lineNo_, message + " (at column " + std::to_string(pos_ + 1) + ")");
}

void TJsonLinesReader::SkipSpace() {
  // Only space, tab and '\r' are skipped; a '\n' cannot occur because lines are split at it.
  while (pos_ < line_.size() &&
         (line_[pos_] == ' ' || line_[pos_] == '\t' || line_[pos_] == '\r'))
    ++pos_;
}

unsigned TJsonLinesReader::ParseHex4() {
  // Checks that four characters remain before reading any of them.
  if (pos_ + 4 > line_.size()) Fail("a \\u escape needs four hexadecimal digits");
  unsigned v = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = line_[pos_++];
    v <<= 4;
    if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
    else Fail("a \\u escape needs four hexadecimal digits");
  }
  return v;
}

void TJsonLinesReader::ParseString(std::string& out) {
  out.clear();
  if (pos_ >= line_.size() || line_[pos_] != '"') Fail("a string was expected");
  ++pos_;
  for (;;) {
    if (pos_ >= line_.size()) Fail("a string is not closed before the end of the line");
    const char c = line_[pos_++];
    if (c == '"') return;
    // Raw bytes below 0x20 must come escaped; bytes 0x80 and above are copied as they stand.
    if (static_cast<unsigned char>(c) < 0x20) Fail("a control character inside a string must be escaped");
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos_ >= line_.size()) Fail("a string is not closed before the end of the line");
    const char e = line_[pos_++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        unsigned cp = ParseHex4();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (pos_ + 2 > line_.size() || line_[pos_] != '\\' || line_[pos_ + 1] != 'u')
            Fail("a high surrogate must be followed by a low surrogate");
          pos_ += 2;
          const unsigned low = ParseHex4();
          if (low < 0xDC00 || low > 0xDFFF) Fail("a high surrogate must be followed by a low surrogate");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          Fail("a low surrogate without a high one");
        }
        AppendUtf8(cp, out);
        break;
      }
      default: Fail(std::string("unknown escape \\") + e);
    }
  }
}

// The JSON number grammar; the literal is kept as written.
void TJsonLinesReader::ParseNumber(std::string& out) {
  // Optional minus, then either a single 0 or a run of digits, then an optional fraction and
  // exponent. In "01" only "0" is taken, and the caller then fails on the '1'.
  const size_t start = pos_;
  if (pos_ < line_.size() && line_[pos_] == '-') ++pos_;
  if (pos_ >= line_.size() || !IsDigit(line_[pos_])) Fail("not a valid JSON value");
  if (line_[pos_] == '0') {
    ++pos_;
  } else {
    while (pos_ < line_.size() && IsDigit(line_[pos_])) ++pos_;
  }
  if (pos_ < line_.size() && line_[pos_] == '.') {
    ++pos_;
    if (pos_ >= line_.size() || !IsDigit(line_[pos_])) Fail("a digit must follow the decimal point");
    while (pos_ < line_.size() && IsDigit(line_[pos_])) ++pos_;
  }
  if (pos_ < line_.size() && (line_[pos_] == 'e' || line_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < line_.size() && (line_[pos_] == '+' || line_[pos_] == '-')) ++pos_;
    if (pos_ >= line_.size() || !IsDigit(line_[pos_])) Fail("a digit must follow the exponent");
    while (pos_ < line_.size() && IsDigit(line_[pos_])) ++pos_;
  }
  // The literal is kept as written; "-1.50e+2" stays that text, for the field converter to read
  // later.
  out.assign(line_, start, pos_ - start);
}

void TJsonLinesReader::ParseValue(TCell& cell) {
  if (pos_ >= line_.size()) Fail("a value was expected");
  const char c = line_[pos_];
  if (c == '"') {
    cell.Set(TCell::Kind::kString);
    ParseString(cell.Text);
  } else if (c == '{' || c == '[') {
    Fail("nested objects and arrays are not accepted");
  } else if (line_.compare(pos_, 4, "true") == 0 || line_.compare(pos_, 5, "false") == 0) {
    const bool value = c == 't';
    cell.Set(TCell::Kind::kBool);
    cell.Text = value ? "true" : "false";
    pos_ += value ? 4 : 5;
  } else if (line_.compare(pos_, 4, "null") == 0) {
    cell.SetNull();
    pos_ += 4;
  } else {
    cell.Set(TCell::Kind::kNumber);
    ParseNumber(cell.Text);
  }
}

bool TJsonLinesReader::Next(TInputRecord& record) {
  for (;;) {
    // The line number is taken before reading, so errors and the record name the line the object
    // is on.
    lineNo_ = in_.LineNumber();
    if (!in_.ReadLine(line_)) return false;
    pos_ = 0;
    SkipSpace();
    if (pos_ == line_.size()) continue;  // blank line
    break;
  }
  record.Line = lineNo_;
  record.NamesLine = lineNo_;
  // Each object carries its own keys, so every JSON record reports its names as changed.
  record.NamesChanged = true;
  record.Names.clear();
  size_t count = 0;
  if (line_[pos_] != '{') Fail("each line must hold one JSON object");
  ++pos_;
  SkipSpace();
  // "{}" gives a record with no names and no cells.
  if (pos_ < line_.size() && line_[pos_] == '}') {
    ++pos_;
  } else {
    for (;;) {
      SkipSpace();
      // A repeated key is kept as a second name, in its place in the order.
      record.Names.emplace_back();
      ParseString(record.Names.back());
      SkipSpace();
      if (pos_ >= line_.size() || line_[pos_] != ':') Fail("':' was expected after a key");
      ++pos_;
      SkipSpace();
      // A new cell is added only when the record has more keys than any earlier one; otherwise an
      // existing cell is overwritten.
      if (count == record.Cells.size()) record.Cells.emplace_back();
      ParseValue(record.Cells[count++]);
      SkipSpace();
      if (pos_ < line_.size() && line_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < line_.size() && line_[pos_] == '}') {
        ++pos_;
        break;
      }
      Fail("',' or '}' was expected");
    }
  }
  SkipSpace();
  // Only blanks may follow the closing brace.
  if (pos_ != line_.size()) Fail("text after the end of the object");
  // Drops cells left over from an earlier record that had more keys.
  record.Cells.resize(count);
  return true;
}
