/*
 * Builds and orders index keys from raw record bytes. Build gives a character key by copying the
 * field's bytes over a space-filled key. A floating-point key is the field's number, from ValueOf,
 * laid down as eight little-endian bytes. Compare orders two stored keys in the same two ways.
 */
#include "tools/TIndexKey.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "dbf/DbfFieldCodec.h"
#include "dbf/TDbfFieldDef.h"

void TIndexKey::Build(const uint8_t* record, std::vector<uint8_t>& key) const {
  // Character keys start as all spaces and floating-point keys as all zeros, so whatever the copy
  // below leaves untouched is already padding.
  key.assign(static_cast<size_t>(keyLength_), characterKeys_ ? ' ' : 0);
  const uint8_t* field = record + def_.Offset;
  if (characterKeys_) {
    const char letter = def_.NativeFieldType();
    const bool byteCoded = letter == 'I' || letter == '+' || letter == 'O' || letter == '@';
    // At most the smaller of field width and key length is copied; a 10-byte field under an 8-byte
    // key gives 8 bytes.
    const size_t available = static_cast<size_t>(std::clamp(std::min(def_.Size(), keyLength_), 0, keyLength_));
    for (size_t i = 0; i < available && (byteCoded || field[i] != 0); ++i) key[i] = field[i];
    return;
  }
  const double value = ValueOf(record);
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Byte i takes bits 8*i to 8*i+7, so the least significant byte comes first on any host; a key
  // shorter than 8 keeps only its low bytes.
  for (size_t i = 0; i < 8 && i < key.size(); ++i) key[i] = static_cast<uint8_t>(bits >> (8 * i));
}

int TIndexKey::Compare(const uint8_t* a, const uint8_t* b) const {
  if (characterKeys_) return std::memcmp(a, b, static_cast<size_t>(keyLength_));
  double x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  return x < y ? -1 : x > y ? 1 : 0;
}

double TIndexKey::ValueOf(const uint8_t* record) const {
  switch (def_.NativeFieldType()) {
    case 'I':
    case '+': {
      int32_t v = 0;
      return ReadFieldValue(def_, ftInteger, &v, record) ? v : 0.0;
    }
    case 'O':
    case '@': {
      double v = 0;
      return ReadFieldValue(def_, def_.NativeFieldType() == 'O' ? ftFloat : ftDateTime, &v, record) ? v : 0.0;
    }
    case 'D': {
      int32_t day = 0;
      return ReadFieldValue(def_, ftDate, &day, record) ? day : 0.0;
    }
    default: {
      const uint8_t* field = record + def_.Offset;
      size_t b = 0, e = static_cast<size_t>(std::max(def_.Size(), 0));
      while (b < e && field[b] <= 0x20) ++b;
      while (e > b && field[e - 1] <= 0x20) --e;
      // A field of only blanks or control bytes counts as 0.
      if (b == e) return 0.0;
      return static_cast<double>(ParseDbfFloat(std::string_view(reinterpret_cast<const char*>(field + b), e - b)));
    }
  }
}
