/*
 * Turns optional lower and upper key bounds, given as text, into forms that records and index
 * entries can be compared with. The constructor chooses a mode from the key type and the field's
 * type letter. It stores the bounds as text bytes, stored field bytes, numbers or 8-byte float
 * keys, and sets seekKey_, a stored-form key at or below every key in range. Includes tells
 * whether a record lies within the bounds, and PastEnd whether it lies beyond the upper bound in
 * index order, so a walk can stop there.
 */
#include "tools/TKeyRange.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "dbf/DbfFieldCodec.h"
#include "dbf/TDbfFile.h"
#include "platform/CodePage.h"
#include "tools/EUsageError.h"
#include "tools/TFieldConverter.h"
#include "tools/TIndexKey.h"

namespace {

// Letters outside the list, and a zero letter, count as text; 'C' selects prefix matching.
bool IsTextLetter(char letter) {
  return std::string("NFDLMBGI+O@").find(letter) == std::string::npos || letter == 0;
}

// ASCII letters fold to upper case, as the index compares character keys.
uint8_t Fold(uint8_t b) { return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 32) : b; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<uint8_t>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<uint8_t>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

std::string RightAligned(const std::string& text, int width) {
  // Callers check that the text fits first, since the width subtraction is unsigned.
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

}  // namespace

TKeyRange::TKeyRange(TDbfFile& table, int field, bool characterKeys, int keyLength,
                     const CodePage& codePage, std::optional<std::string> low,
                     std::optional<std::string> high)
    : def_(*table.DbfFieldDefs().Items(field)), field_(field) {
  offset_ = def_.Offset;
  size_ = def_.Size();
  const char letter = def_.NativeFieldType();
  // Floating-point keys win over the field type; otherwise text types match by prefix, N and F by
  // number and the rest by stored bytes.
  if (!characterKeys)
    mode_ = Mode::kFloat;
  else if (IsTextLetter(letter))
    mode_ = Mode::kPrefix;
  else if (letter == 'N' || letter == 'F')
    mode_ = Mode::kNumber;
  else
    mode_ = Mode::kBytes;
  // Memo fields reject bounds outright; without bounds they are still accepted.
  if (def_.IsBlob() && (low || high))
    throw EUsageError("the index's key field " + def_.FieldName() + " is a memo field, which has no key bounds");
  // The start key is at least as long as the field, the key length and 8 bytes, whichever is most.
  const size_t keyBytes = static_cast<size_t>(std::max({size_, keyLength, 8}));

  switch (mode_) {
    case Mode::kPrefix:
      if (low) low_ = TextBound(codePage, *low);
      if (high) high_ = TextBound(codePage, *high);
      // Zeros after the bound's bytes: the index stops comparing at a zero in
      // the entry, and below every other byte.
      if (low_) {
        seekKey_.assign(low_->begin(), low_->end());
        seekKey_.resize(keyBytes, 0);
      }
      break;
    case Mode::kBytes:
      if (low) low_ = StoredBound(table, codePage, *low);
      if (high) high_ = StoredBound(table, codePage, *high);
      if (low_) {
        seekKey_.assign(low_->begin(), low_->end());
        // Stored field bytes are padded with spaces, as a record's field is.
        seekKey_.resize(keyBytes, ' ');
      }
      break;
    case Mode::kNumber: {
      if (low) lowValue_ = NumberBound(*low);
      if (high) highValue_ = NumberBound(*high);
      // Right-aligned text orders values that are not negative; a '-' sorts
      // below the digits but above the blanks, so negative values fall
      // among the others by the length of their text.
      ordered_ = lowValue_ && *lowValue_ >= 0;
      if (!ordered_) break;
      // The integer part of the lower bound, right-aligned, is at or below
      // the text of every value from it up, whatever their decimals.
      if (*lowValue_ < 1e18) {
        // A lower bound of 12.7 in a 6-wide field gives "    12", which sorts below " 12.70"
        // because a space sorts below a digit.
        const std::string whole = std::to_string(static_cast<long long>(std::floor(*lowValue_)));
        if (whole.size() <= static_cast<size_t>(size_)) {
          const std::string key = RightAligned(whole, size_);
          seekKey_.assign(key.begin(), key.end());
          seekKey_.resize(keyBytes, ' ');
        }
      }
      // The upper bound rounded up to the field's decimals, in the field's
      // text: no value up to it is stored as greater text.
      if (highValue_ && *highValue_ >= 0 && *highValue_ < 1e18) {
        // A high of 3.141 with 2 decimals becomes ceil(314.1) / 100 = 3.15, formatted as the field
        // would store it.
        const double scale = std::pow(10.0, def_.Prec());
        const std::string text =
            std::string(Trimmed(FormatDbfFloat(std::ceil(*highValue_ * scale) / scale, size_, def_.Prec())));
        // Exponent forms or text wider than the field leave high_ unset, so PastEnd never stops
        // the walk early.
        if (text.size() <= static_cast<size_t>(size_) && text.find('E') == std::string::npos)
          high_ = RightAligned(text, size_);
      }
      break;
    }
    case Mode::kFloat: {
      // Created before the bounds are converted, so StoredBound returns them as 8-byte keys rather
      // than field bytes.
      floatKey_ = std::make_unique<TIndexKey>(def_, std::max(keyLength, 8), false);
      // Reads the 8 key bytes least significant first, the reverse of TIndexKey::Build.
      const auto valueOf = [](const std::string& key) {
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = bits << 8 | static_cast<uint8_t>(key[static_cast<size_t>(i)]);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      };
      if (low) {
        const std::string key = StoredBound(table, codePage, *low);
        lowValue_ = valueOf(key);
        seekKey_.assign(key.begin(), key.end());
        seekKey_.resize(keyBytes, 0);
      }
      if (high) highValue_ = valueOf(StoredBound(table, codePage, *high));
      break;
    }
  }
}

TKeyRange::~TKeyRange() = default;

std::string TKeyRange::TextBound(const CodePage& codePage, const std::string& bound) const {
  std::string bytes;
  CodePage::Failure failure;
  // A bound with characters outside the code page is refused; one longer than the field is cut to
  // the field width.
  if (!codePage.FromUtf8(bound, bytes, &failure))
    throw EUsageError("the key bound \"" + bound + "\" cannot be represented in code page " + codePage.Name());
  if (bytes.size() > static_cast<size_t>(size_)) bytes.resize(static_cast<size_t>(size_));
  return bytes;
}

// The bound stored in a scratch record like an imported value: the field's
// bytes, or for floating-point keys the 8-byte key.
std::string TKeyRange::StoredBound(TDbfFile& table, const CodePage& codePage, const std::string& bound) const {
  std::string error;
  // A scratch record filled with spaces is written through the import converter, so the bound gets
  // exactly the field's stored form.
  std::vector<uint8_t> record(static_cast<size_t>(table.RecordSize()), 0x20);
  TFieldConverter converter(table, codePage, true);
  TCell cell;
  cell.kind = TCell::Kind::kString;
  cell.Text = bound;
  if (!converter.WriteCell(field_, cell, record.data(), error))
    throw EUsageError("the key bound \"" + bound + "\" does not fit field " + def_.FieldName() +
                      (error.empty() ? "" : ": " + error));
  if (floatKey_) {
    floatKey_->Build(record.data(), key_);
    return std::string(key_.begin(), key_.end());
  }
  return std::string(reinterpret_cast<const char*>(record.data() + offset_), static_cast<size_t>(size_));
}

double TKeyRange::NumberBound(const std::string& bound) const {
  const std::string_view text = Trimmed(bound);
  double value = 0;
  const char* end = text.data() + text.size();
  // A leading '+', which from_chars refuses, is skipped; "1e3" passes, while "12abc" fails because
  // parsing stops before the end.
  const auto result = std::from_chars(text.data() + (!text.empty() && text[0] == '+'), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
    throw EUsageError("the key bound \"" + bound + "\" does not fit field " + def_.FieldName() + ": it is not a number");
  return value;
}

// The index compares a character key up to a zero byte, then blanks.
int TKeyRange::ComparePrefix(const uint8_t* record, const std::string& bound) const {
  const uint8_t* field = record + offset_;
  bool ended = false;
  // Only the bound's length is compared, without regard to case, so bound "AB" matches "abc";
  // after a zero byte the field reads as spaces.
  for (size_t i = 0; i < bound.size() && i < static_cast<size_t>(size_); ++i) {
    ended = ended || field[i] == 0;
    const uint8_t a = Fold(ended ? ' ' : field[i]);
    const uint8_t b = Fold(static_cast<uint8_t>(bound[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

int TKeyRange::CompareBytes(const uint8_t* record, const std::string& bound) const {
  // Compares no more bytes than the shorter of field and bound.
  const size_t n = std::min(static_cast<size_t>(size_), bound.size());
  return std::memcmp(record + offset_, bound.data(), n);
}

bool TKeyRange::HasValue(const uint8_t* record) const {
  return ReadFieldValue(def_, def_.FieldType(), nullptr, record);
}

double TKeyRange::ValueOf(const uint8_t* record) const {
  // Floating-point keys go through the same key builder as the index, so the value matches what
  // the index stores.
  if (floatKey_) {
    floatKey_->Build(record, key_);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | key_[static_cast<size_t>(i)];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  const std::string_view text(reinterpret_cast<const char*>(record + offset_), static_cast<size_t>(size_));
  return static_cast<double>(ParseDbfFloat(Trimmed(text)));
}

bool TKeyRange::Includes(const uint8_t* record) const {
  // Without bounds every entry is taken, blank ones included.
  if (!low_ && !high_ && !lowValue_ && !highValue_) return true;
  switch (mode_) {
    case Mode::kPrefix:
      return (!low_ || ComparePrefix(record, *low_) >= 0) && (!high_ || ComparePrefix(record, *high_) <= 0);
    case Mode::kBytes:
      // Once any bound is set, records whose field holds no value are left out.
      return HasValue(record) && (!low_ || CompareBytes(record, *low_) >= 0) &&
             (!high_ || CompareBytes(record, *high_) <= 0);
    case Mode::kNumber:
    case Mode::kFloat: {
      // A record without a value is never in a bounded numeric range.
      if (!HasValue(record)) return false;
      const double v = ValueOf(record);
      return (!lowValue_ || v >= *lowValue_) && (!highValue_ || v <= *highValue_);
    }
  }
  return false;
}

bool TKeyRange::PastEnd(const uint8_t* record) const {
  switch (mode_) {
    case Mode::kPrefix:
      return high_ && ComparePrefix(record, *high_) > 0;
    case Mode::kBytes:
      return high_ && CompareBytes(record, *high_) > 0;
    case Mode::kNumber:
      // Number mode stops early only with a non-negative lower bound and a text upper bound;
      // otherwise the walk reads to the end and relies on Includes.
      return ordered_ && high_ && CompareBytes(record, *high_) > 0;
    case Mode::kFloat:
      // Floating-point keys are compared as numbers, as the index orders them.
      return highValue_ && ValueOf(record) > *highValue_;
  }
  return false;
}
