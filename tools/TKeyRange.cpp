#include "tools/TKeyRange.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dbf/TDbfFile.h"
#include "platform/CodePage.h"
#include "tools/EUsageError.h"
#include "tools/TFieldConverter.h"
#include "tools/TIndexKey.h"

namespace {

bool IsTextLetter(char letter) {
  return std::string("NFDLMBGI+O@").find(letter) == std::string::npos || letter == 0;
}

}  // namespace

TKeyRange::TKeyRange(TDbfFile& table, int field, bool characterKeys, int keyLength,
                     const CodePage& codePage, std::optional<std::string> low,
                     std::optional<std::string> high)
    : field_(field) {
  const TDbfFieldDef& def = *table.DbfFieldDefs().Items(field);
  offset_ = def.Offset;
  size_ = def.Size();
  prefix_ = characterKeys && IsTextLetter(def.NativeFieldType());
  if (!characterKeys) floatKey_ = std::make_unique<TIndexKey>(def, std::max(keyLength, 8), false);
  if (low) low_ = StoredBound(table, codePage, *low);
  if (high) high_ = StoredBound(table, codePage, *high);
}

std::string TKeyRange::StoredBound(TDbfFile& table, const CodePage& codePage,
                                   const std::string& bound) const {
  const TDbfFieldDef& def = *table.DbfFieldDefs().Items(field_);
  std::string error;
  if (prefix_) {
    std::string bytes;
    CodePage::Failure failure;
    if (!codePage.FromUtf8(bound, bytes, &failure))
      throw EUsageError("the key bound \"" + bound + "\" cannot be represented in code page " +
                        codePage.Name());
    if (bytes.size() > static_cast<size_t>(size_)) bytes.resize(static_cast<size_t>(size_));
    return bytes;
  }
  // Other fields: the bound is stored in a scratch record like an imported
  // value and compared in full.
  std::vector<uint8_t> record(static_cast<size_t>(table.RecordSize()), 0x20);
  TFieldConverter converter(table, codePage, true);
  TCell cell;
  cell.kind = TCell::Kind::kString;
  cell.Text = bound;
  if (def.IsBlob() || !converter.WriteCell(field_, cell, record.data(), error))
    throw EUsageError("the key bound \"" + bound + "\" does not fit field " + def.FieldName() +
                      (error.empty() ? "" : ": " + error));
  if (floatKey_) {
    floatKey_->Build(record.data(), key_);
    return std::string(key_.begin(), key_.end());
  }
  return std::string(reinterpret_cast<const char*>(record.data() + offset_), static_cast<size_t>(size_));
}

TKeyRange::~TKeyRange() = default;

int TKeyRange::Compare(const uint8_t* record, const std::string& bound) const {
  if (floatKey_) {
    floatKey_->Build(record, key_);
    return floatKey_->Compare(key_.data(), reinterpret_cast<const uint8_t*>(bound.data()));
  }
  const size_t n = prefix_ ? bound.size() : static_cast<size_t>(size_);
  return std::memcmp(record + offset_, bound.data(), std::min(n, bound.size()));
}

bool TKeyRange::BelowLow(const uint8_t* record) const { return low_ && Compare(record, *low_) < 0; }

bool TKeyRange::AboveHigh(const uint8_t* record) const { return high_ && Compare(record, *high_) > 0; }
