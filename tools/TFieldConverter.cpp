/*
 * Turns each field of a record image into a typed cell and back, choosing the conversion by the
 * field's type letter. ReadCell and WriteCell dispatch on that letter. Text goes through the code
 * page in Decode and Encode, numbers through SplitNumber, NormalizeNumber and FormatNumber, dates
 * through the ISO parsers and day numbers, and memo letters through the memo file. text_ and
 * bytes_ are scratch buffers reused by every call, so a converter serves one call at a time. Memo
 * faults are reported only after OnMemoFault has set a handler on a table that has a memo file.
 */
#include "tools/TFieldConverter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dbf/DbfFieldCodec.h"
#include "dbf/TDBTFile.h"
#include "dbf/TDbfFile.h"
#include "platform/CodePage.h"
#include "tools/TBase64.h"

namespace {

// Date-times are held as a day number times this value plus the milliseconds into the day, as
// ParseIsoDateTime builds them.
constexpr double kMsPerDay = 86400000.0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit parts are views into the caller's text, so that text must outlive them.
struct TNumberParts {
  bool Negative = false;
  std::string_view IntDigits;
  std::string_view FracDigits;
  long Exponent = 0;
};

// Optional sign, digits with at most one '.', at least one digit, optional
// exponent.  Surrounding blanks (bytes up to 0x20) are allowed.
bool SplitNumber(std::string_view text, TNumberParts& parts) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  size_t p = b;
  if (p < e && (text[p] == '-' || text[p] == '+')) parts.Negative = text[p++] == '-';
  size_t start = p;
  while (p < e && IsDigit(text[p])) ++p;
  parts.IntDigits = text.substr(start, p - start);
  if (p < e && text[p] == '.') {
    start = ++p;
    while (p < e && IsDigit(text[p])) ++p;
    parts.FracDigits = text.substr(start, p - start);
  }
  // A lone sign or a lone '.' has no digits and is refused; "5." and ".5" both pass.
  if (parts.IntDigits.empty() && parts.FracDigits.empty()) return false;
  if (p < e && (text[p] == 'e' || text[p] == 'E')) {
    ++p;
    bool negExp = false;
    if (p < e && (text[p] == '-' || text[p] == '+')) negExp = text[p++] == '-';
    // An 'e' with nothing after it, or only a sign after it, is refused, so "1e" and "1e-" fail.
    if (p == e) return false;
    long exp = 0;
    while (p < e && IsDigit(text[p])) {
      // Digits past the cap are consumed but not added, so a huge exponent stays below a million
      // instead of overflowing long.
      if (exp < 100000) exp = exp * 10 + (text[p] - '0');
      ++p;
    }
    parts.Exponent = negExp ? -exp : exp;
  }
  // Anything other than trailing blanks after the number makes the whole literal invalid.
  return p == e;
}

// Strict "YYYY-MM-DD" at |text|; the day number or 0.
int32_t ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return 0;
  int v[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8}, lens[3] = {4, 2, 2};
  for (int k = 0; k < 3; ++k) {
    for (size_t i = 0; i < lens[k]; ++i) {
      const char c = text[starts[k] + i];
      if (!IsDigit(c)) return 0;
      v[k] = v[k] * 10 + (c - '0');
    }
  }
  // Range checks of month and day are left to EncodeDayNumber; callers take 0 as no date.
  return EncodeDayNumber(v[0], v[1], v[2]);
}

bool ParseTwoDigits(std::string_view text, size_t at, int max, int& value) {
  if (at + 2 > text.size() || !IsDigit(text[at]) || !IsDigit(text[at + 1])) return false;
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return value <= max;
}

// "YYYY-MM-DDTHH:MM:SS" (or a space for the T), optional ".f" to ".fff".
bool ParseIsoDateTime(std::string_view text, double& value) {
  // The date part must be exactly ten characters, followed by 'T' or a space at index 10.
  if (text.size() < 19 || (text[10] != 'T' && text[10] != ' ')) return false;
  const int32_t day = ParseIsoDate(text.substr(0, 10));
  int h, m, s;
  if (day == 0 || !ParseTwoDigits(text, 11, 23, h) || text[13] != ':' ||
      !ParseTwoDigits(text, 14, 59, m) || text[16] != ':' || !ParseTwoDigits(text, 17, 59, s))
    return false;
  int ms = 0;
  if (text.size() > 19) {
    // A fraction needs a '.' and one to three digits, so only total lengths of 21 to 23 pass.
    if (text[19] != '.' || text.size() == 20 || text.size() > 23) return false;
    // Each digit is scaled to milliseconds: ".5" gives 500, ".05" gives 50 and ".123" gives 123.
    int scale = 100;
    for (size_t i = 20; i < text.size(); ++i, scale /= 10) {
      if (!IsDigit(text[i])) return false;
      ms += (text[i] - '0') * scale;
    }
  }
  value = day * kMsPerDay + ((h * 60 + m) * 60 + s) * 1000.0 + ms;
  return true;
}

bool FormatIsoDateTime(double value, std::string& out) {
  if (!std::isfinite(value)) return false;
  // Floor splits the value into a whole day and a remainder that is never negative.
  const double dayNumber = std::floor(value / kMsPerDay);
  // Day numbers outside 1 to 4e6 are not treated as a date; ReadCell then makes the cell null.
  if (dayNumber < 1 || dayNumber > 4e6) return false;
  int64_t ms = std::llround(value - dayNumber * kMsPerDay);
  int32_t day = static_cast<int32_t>(dayNumber);
  // Rounding can reach a full day: 86399999.6 ms rounds to 86400000, which becomes 00:00:00 of the
  // next day.
  if (ms >= 86400000) {
    ms -= 86400000;
    ++day;
  }
  int y, mo, d;
  if (!DecodeDayNumber(day, y, mo, d)) return false;
  char buf[40];
  const int sec = static_cast<int>(ms / 1000), frac = static_cast<int>(ms % 1000);
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, sec / 3600,
                        sec / 60 % 60, sec % 60);
  // The fraction is shown only when it is nonzero, and always with three digits: 500 ms gives
  // ".500".
  if (frac != 0) n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), ".%03d", frac);
  out.assign(buf, static_cast<size_t>(n));
  return true;
}

bool ParseInt32(std::string_view text, int32_t& value) {
  // A leading '+' and empty text are refused, and the whole text must be consumed, so "12x" fails.
  if (text.empty() || text[0] == '+') return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

bool TFieldConverter::ParseLogical(const TCell& cell, uint16_t& value) {
  if (cell.kind == TCell::Kind::kBool) {
    value = cell.Text == "true" ? 1 : 0;
    return true;
  }
  // A JSON boolean is judged by its text; only string and number cells are tried against the word
  // lists.
  if (cell.kind != TCell::Kind::kString && cell.kind != TCell::Kind::kNumber) return false;
  static const char* const kTrue[] = {"true", "t", "y", "1"};
  static const char* const kFalse[] = {"false", "f", "n", "0"};
  std::string lower = cell.Text;
  // Lower-casing is ASCII only, so "TRUE" and "T" match while other letters stay as they are.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (const char* t : kTrue)
    if (lower == t) return value = 1, true;
  for (const char* f : kFalse)
    if (lower == f) return value = 0, true;
  return false;
}

namespace {

// These letters have typed forms; every other letter, including C and any unknown letter, is
// written as code-page text.
bool IsTextLetter(char letter) {
  switch (letter) {
    case 'N': case 'F': case 'D': case 'L': case 'M': case 'B': case 'G':
    case 'I': case '+': case 'O': case '@':
      return false;
    default:
      return true;
  }
}

}  // namespace

TFieldConverter::TFieldConverter(TDbfFile& table, const CodePage& codePage, bool textCells)
    : table_(table), codePage_(codePage), textCells_(textCells) {
  int32_t longest = 0;
  for (int i = 0; i < table.DbfFieldDefs().Count(); ++i)
    longest = std::max(longest, table.DbfFieldDefs().Items(i)->Size());
  // The buffer is sized once from all the fields, so ReadCell never has to resize it.
  text_.resize(static_cast<size_t>(longest) + 1);
}

TFieldConverter::~TFieldConverter() = default;

void TFieldConverter::OnMemoFault(MemoFaultHandler handler) {
  memoFault_ = std::move(handler);
  // The probe exists only for a table with a memo file, and faults are reported only through it,
  // so without this call ReadMemoCell never reports a fault.
  if (table_.MemoFile()) memoProbe_ = std::make_unique<TMemoProbe>(*table_.MemoFile());
}

bool TFieldConverter::NormalizeNumber(std::string_view text, std::string& out) {
  TNumberParts parts;
  if (!SplitNumber(text, parts)) return false;
  out.clear();
  if (parts.Negative) out += '-';
  size_t lead = 0;
  while (lead + 1 < parts.IntDigits.size() && parts.IntDigits[lead] == '0') ++lead;
  // A literal with no integer digits gets a 0, so ".5" gives "0.5".
  if (parts.IntDigits.empty()) out += '0';
  else out.append(parts.IntDigits.substr(lead));
  if (!parts.FracDigits.empty()) {
    out += '.';
    out.append(parts.FracDigits);
  }
  // A zero exponent is dropped, so "1e0" gives "1"; other exponents are rewritten, so "1.5E+03"
  // gives "1.5e3".
  if (parts.Exponent != 0) out += "e" + std::to_string(parts.Exponent);
  return true;
}

bool TFieldConverter::FormatNumber(std::string_view literal, int width, int decimals,
                                   std::string& out, std::string& error) {
  TNumberParts parts;
  // Blanks that SplitNumber tolerates are refused here at either end of the literal.
  if (!SplitNumber(literal, parts) || literal.empty() ||
      static_cast<unsigned char>(literal.front()) <= 0x20 ||
      static_cast<unsigned char>(literal.back()) <= 0x20) {
    error = "\"" + std::string(literal) + "\" is not a number";
    return false;
  }
  // Beyond what a double holds the number is out of range whatever the
  // field; below the field's reach it is refused as too many decimals.
  double magnitude = 0;
  {
    const std::string copy(literal);
    const auto result = std::from_chars(copy.data(), copy.data() + copy.size(), magnitude);
    // Overflow with a positive exponent is out of range; underflow falls through and is judged by
    // the decimals check below.
    if (result.ec == std::errc::result_out_of_range && parts.Exponent > 0) {
      error = std::string(literal) + " is out of range";
      return false;
    }
  }
  // Exponents beyond plus or minus 1000 would make the zero padding below huge. Large ones are out
  // of range, and tiny ones cannot fit any field's decimals.
  if (parts.Exponent > 1000 || parts.Exponent < -1000) {
    error = std::string(literal) + (parts.Exponent > 0 ? " is out of range" : " does not fit the field");
    return false;
  }
  std::string digits(parts.IntDigits);
  digits += parts.FracDigits;
  // point is where the decimal point falls in digits once the exponent is applied; "1.5e2" gives
  // digits "15" and point 3.
  long point = static_cast<long>(parts.IntDigits.size()) + parts.Exponent;
  if (point < 0) {
    // A point left of the digits is moved to 0 by prepending zeros: "5e-3" has point -2 and
    // becomes "005".
    digits.insert(0, static_cast<size_t>(-point), '0');
    point = 0;
  }
  // A point right of the digits is reached by appending zeros: "15" with point 3 becomes "150".
  if (point > static_cast<long>(digits.size())) digits.append(static_cast<size_t>(point) - digits.size(), '0');
  std::string intPart = digits.substr(0, static_cast<size_t>(point));
  std::string frac = digits.substr(static_cast<size_t>(point));
  // Leading zeros of the integer part are removed, and an all-zero integer part becomes empty.
  intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
  while (frac.size() > static_cast<size_t>(decimals) && frac.back() == '0') frac.pop_back();
  if (frac.size() > static_cast<size_t>(decimals)) {
    error = std::string(literal) + " has more decimals than the field's " + std::to_string(decimals);
    return false;
  }
  // With the fraction padded to the field's decimals, "1.5e2" in a field of width 8 with 2
  // decimals gives "150.00", stored as "  150.00".
  frac.append(static_cast<size_t>(decimals) - frac.size(), '0');
  // A value that is all zeros loses its minus sign, so "-0.00" is stored as "0.00".
  const bool zero = intPart.empty() && frac.find_first_not_of('0') == std::string::npos;
  std::string text = parts.Negative && !zero ? "-" : "";
  text += intPart.empty() ? "0" : intPart;
  if (decimals > 0) text += "." + frac;
  // The width counts the sign and the point as well as the digits.
  if (text.size() > static_cast<size_t>(width)) {
    error = "value is too long: " + std::to_string(text.size()) + " characters (it can't be more than " +
            std::to_string(width) + ")";
    return false;
  }
  out.assign(static_cast<size_t>(width) - text.size(), ' ');
  out += text;
  return true;
}

void TFieldConverter::Decode(std::string_view bytes, TCell& cell) {
  cell.Set(TCell::Kind::kString);
  // The cell keeps whatever text the code page produced, and the field is counted once however
  // many bytes failed.
  if (!codePage_.ToUtf8(bytes, cell.Text)) ++undecodable_;
}

bool TFieldConverter::Encode(const std::string& utf8, std::string& bytes, std::string& error) const {
  bytes.clear();
  CodePage::Failure failure;
  if (codePage_.FromUtf8(utf8, bytes, &failure)) return true;
  if (failure.InvalidInput) {
    // The byte offset is shown 1-based.
    error = "the text is not valid UTF-8 (byte " + std::to_string(failure.Offset + 1) + ")";
  } else {
    std::string shown;
    size_t len = 1;
    // The shown text is widened from the failing byte over the UTF-8 continuation bytes
    // (10xxxxxx), so the whole character appears in the message.
    while (failure.Offset + len < utf8.size() &&
           (static_cast<unsigned char>(utf8[failure.Offset + len]) & 0xC0) == 0x80)
      ++len;
    shown = utf8.substr(failure.Offset, len);
    error = "character " + CodePage::CodePointName(failure.CodePoint) + " '" + shown +
            "' cannot be represented in code page " + codePage_.Name();
  }
  return false;
}

void TFieldConverter::ReadCell(int field, const uint8_t* record, TCell& cell) {
  const TDbfFieldDef& def = *table_.DbfFieldDefs().Items(field);
  const char letter = def.NativeFieldType();
  switch (letter) {
    case 'N':
    case 'F': {
      std::string_view raw(reinterpret_cast<const char*>(record + def.Offset),
                           static_cast<size_t>(def.Size()));
      // A failed read with no destination is taken as the blank field, which reads as null.
      if (!table_.ReadFieldValue(field, ftFloat, nullptr, record)) {
        cell.SetNull();
        return;
      }
      cell.Set(TCell::Kind::kNumber);
      // Stored text that is a plain number is kept digit for digit, with no rounding through a
      // double.
      if (NormalizeNumber(raw, cell.Text)) return;
      // Text that is no plain number reads as the engine reads it.
      double value = 0;
      table_.ReadFieldValue(field, ftFloat, &value, record);
      char buf[64];
      // The field's decimals are clamped to 0 to 20 to keep the output within buf.
      std::snprintf(buf, sizeof buf, "%.*f", std::clamp(def.Prec(), 0, 20), value);
      cell.Text = buf;
      return;
    }
    case 'D': {
      int32_t day = 0;
      int y, m, d;
      // A date that fails to read or to decode is null.
      if (!table_.ReadFieldValue(field, ftDate, &day, record) || !DecodeDayNumber(day, y, m, d)) {
        cell.SetNull();
        return;
      }
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
      cell.Set(TCell::Kind::kString);
      cell.Text = buf;
      return;
    }
    case 'L': {
      uint16_t value = 0;
      if (!table_.ReadFieldValue(field, ftBoolean, &value, record)) {
        cell.SetNull();
        return;
      }
      cell.Set(TCell::Kind::kBool);
      // Only a stored value of 1 reads as true.
      cell.Text = value == 1 ? "true" : "false";
      return;
    }
    case 'I':
    case '+': {
      int32_t value = 0;
      if (!table_.ReadFieldValue(field, ftInteger, &value, record)) {
        cell.SetNull();
        return;
      }
      cell.Set(TCell::Kind::kNumber);
      cell.Text = std::to_string(value);
      return;
    }
    case 'O': {
      double value = 0;
      // Infinities and NaN become null, like a blank field.
      if (!table_.ReadFieldValue(field, ftFloat, &value, record) || !std::isfinite(value)) {
        cell.SetNull();
        return;
      }
      char buf[64];
      // to_chars without a precision gives the shortest text that reads back as the same double.
      auto res = std::to_chars(buf, buf + sizeof buf, value);
      cell.Set(TCell::Kind::kNumber);
      cell.Text.assign(buf, res.ptr);
      return;
    }
    case '@': {
      double value = 0;
      std::string text;
      // A date-time outside the range FormatIsoDateTime accepts is null, like a blank one.
      if (!table_.ReadFieldValue(field, ftDateTime, &value, record) || !FormatIsoDateTime(value, text)) {
        cell.SetNull();
        return;
      }
      cell.Set(TCell::Kind::kString);
      cell.Text = text;
      return;
    }
    case 'M':
    case 'B':
    case 'G':
      ReadMemoCell(field, def, record, cell);
      return;
    default: {
      if (!table_.ReadFieldValue(field, ftString, text_.data(), record)) {
        cell.SetNull();
        return;
      }
      // The view ends at the first zero byte in text_.
      Decode(std::string_view(text_.data()), cell);
      return;
    }
  }
}

void TFieldConverter::ReadMemoCell(int field, const TDbfFieldDef& def, const uint8_t* record,
                                   TCell& cell) {
  int32_t block = 0;
  // A memo field is read as its block number; a failed read is the blank field and gives null.
  if (!table_.ReadFieldValue(field, ftInteger, &block, record)) {
    cell.SetNull();
    return;
  }
  bytes_.clear();
  // Block 0, or a table without a memo file, leaves bytes_ empty, which gives "" rather than null.
  if (block != 0 && table_.MemoFile()) {
    table_.MemoFile()->ReadMemo(block, bytes_);
    std::string what;
    TMemoProbe::Fault fault = TMemoProbe::Fault::kNone;
    // A probe runs only for positive blocks and only when OnMemoFault has created one. The fault
    // text reported to the handler is prefixed with the field name.
    if (memoProbe_ && block > 0) fault = memoProbe_->Examine(block, bytes_.size(), what);
    if (fault != TMemoProbe::Fault::kNone) memoFault_(fault, "field " + def.FieldName() + ": " + what);
  }
  // M is text in the code page; B and G are raw bytes and are given as base64.
  if (def.NativeFieldType() == 'M') {
    Decode(bytes_, cell);
  } else {
    cell.Set(TCell::Kind::kString);
    TBase64::Encode(bytes_, cell.Text);
  }
}

bool TFieldConverter::WriteMemoCell(int field, const TDbfFieldDef& def, const TCell& cell,
                                    uint8_t* record, std::string& error) {
  if (cell.kind != TCell::Kind::kString) {
    error = def.NativeFieldType() == 'M' ? "a string was expected" : "a base64 string was expected";
    return false;
  }
  if (def.NativeFieldType() == 'M') {
    if (!Encode(cell.Text, bytes_, error)) return false;
  } else {
    bytes_.clear();
    if (!TBase64::Decode(cell.Text, bytes_)) {
      error = "not valid base64";
      return false;
    }
  }
  int32_t block = 0;
  // Empty data writes block 0 and leaves the memo file untouched, so an empty memo needs no memo
  // file.
  if (!bytes_.empty()) {
    if (!table_.MemoFile()) {
      error = "the table has no memo file";
      return false;
    }
    table_.MemoFile()->WriteMemo(block, 0, bytes_);
  }
  // The field gets the block value as it stands after WriteMemo.
  table_.WriteFieldValue(field, ftInteger, record, &block);
  return true;
}

bool TFieldConverter::WriteCell(int field, const TCell& cell, uint8_t* record, std::string& error) {
  const TDbfFieldDef& def = *table_.DbfFieldDefs().Items(field);
  const char letter = def.NativeFieldType();
  if (cell.kind == TCell::Kind::kNull) {
    // Null writes the field's blank form through WriteFieldValue with no value.
    table_.WriteFieldValue(field, def.FieldType(), record, nullptr);
    return true;
  }
  const bool text = cell.kind == TCell::Kind::kString;
  // From CSV or TSV a text cell may stand for a number; from JSON only a number cell does.
  const bool numberForm = cell.kind == TCell::Kind::kNumber || (text && textCells_);
  if (IsTextLetter(letter)) {
    if (!text) {
      error = "a string was expected";
      return false;
    }
    if (!Encode(cell.Text, bytes_, error)) return false;
    // A zero byte would cut the text short when it is passed as a C string below.
    if (bytes_.find('\0') != std::string::npos) {
      error = "the text holds a zero character";
      return false;
    }
    // The limit counts bytes after encoding into the code page.
    if (bytes_.size() > static_cast<size_t>(def.Size())) {
      error = "value is too long: " + std::to_string(bytes_.size()) +
              " characters (it can't be more than " + std::to_string(def.Size()) + ")";
      return false;
    }
    table_.WriteFieldValue(field, ftString, record, bytes_.c_str());
    return true;
  }
  switch (letter) {
    case 'N':
    case 'F': {
      if (!numberForm) {
        error = "a number was expected";
        return false;
      }
      // The stored form is the right-aligned text from FormatNumber, written as a string.
      if (!FormatNumber(cell.Text, def.Size(), def.Prec(), bytes_, error)) return false;
      table_.WriteFieldValue(field, ftString, record, bytes_.c_str());
      return true;
    }
    case 'I':
    case '+': {
      int32_t value = 0;
      // INT32_MIN is refused as well, matching the range named in the message.
      if (!numberForm || !ParseInt32(cell.Text, value) || value == INT32_MIN) {
        error = numberForm ? cell.Text + " is not a whole number from -2147483647 to 2147483647"
                           : "a number was expected";
        return false;
      }
      table_.WriteFieldValue(field, ftInteger, record, &value);
      return true;
    }
    case 'O': {
      double value = 0;
      const char* end = cell.Text.data() + cell.Text.size();
      TNumberParts parts;
      auto [ptr, ec] = std::from_chars(cell.Text.data(), end, value);
      // SplitNumber keeps the text to plain decimal literals, from_chars must consume all of it
      // with no error, and isfinite rejects infinity and NaN.
      if (!numberForm || !SplitNumber(cell.Text, parts) || ec != std::errc() || ptr != end ||
          !std::isfinite(value)) {
        error = !numberForm ? "a number was expected"
                : ec == std::errc::result_out_of_range ? cell.Text + " is out of range"
                                                       : cell.Text + " is not a finite number";
        return false;
      }
      // Negative zero would be stored as the blank form.
      if (value == 0) value = 0.0;
      table_.WriteFieldValue(field, ftFloat, record, &value);
      return true;
    }
    case 'L': {
      uint16_t value = 0;
      // ParseLogical takes 1 and 0 from text and number cells alike, whatever textCells_ is.
      if (!ParseLogical(cell, value)) {
        error = "true or false was expected" + (cell.kind == TCell::Kind::kString ? ", not \"" + cell.Text + "\"" : "");
        return false;
      }
      table_.WriteFieldValue(field, ftBoolean, record, &value);
      return true;
    }
    case 'D': {
      // Only a text cell can carry a date; a day number of 0 from ParseIsoDate means the text did
      // not parse.
      const int32_t day = text ? ParseIsoDate(cell.Text) : 0;
      if (day == 0) {
        error = "a date \"YYYY-MM-DD\" was expected" + (text ? ", not \"" + cell.Text + "\"" : "");
        return false;
      }
      table_.WriteFieldValue(field, ftDate, record, &day);
      return true;
    }
    case '@': {
      double value = 0;
      if (!text || !ParseIsoDateTime(cell.Text, value)) {
        error = "a date and time \"YYYY-MM-DDTHH:MM:SS\" was expected" + (text ? ", not \"" + cell.Text + "\"" : "");
        return false;
      }
      table_.WriteFieldValue(field, ftDateTime, record, &value);
      return true;
    }
    default:
      // Every letter that reaches this point is M, B or G, since all others return above.
      return WriteMemoCell(field, def, cell, record, error);
  }
}
