// The key of a record in an index file, formed as the index engine forms it:
// character keys are the field's bytes up to a zero byte, padded with spaces
// to the key length, except that the byte-coded types (I, +, O, @) keep all
// their bytes; floating-point keys (indexes whose key type is not 'C', as
// other programs write them) are the field's value as a little-endian
// double.
#pragma once

#include <cstdint>
#include <vector>

class TDbfFieldDef;

class TIndexKey {
 public:
  TIndexKey(const TDbfFieldDef& def, int keyLength, bool characterKeys)
      : def_(def), keyLength_(keyLength), characterKeys_(characterKeys) {}

  int KeyLength() const { return keyLength_; }
  // Fills |key| (resized to the key length) with the key of |record|.
  void Build(const uint8_t* record, std::vector<uint8_t>& key) const;
  // Orders two stored keys: bytes, or the doubles they hold.
  int Compare(const uint8_t* a, const uint8_t* b) const;

 private:
  double ValueOf(const uint8_t* record) const;

  const TDbfFieldDef& def_;
  int keyLength_;
  bool characterKeys_;
};
