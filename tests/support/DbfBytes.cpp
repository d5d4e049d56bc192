/*
 * Builds a .dbf image in memory: a zero-filled header sized for the version, one descriptor per
 * field, the 0x0D terminator, the record images appended exactly as given, and the 0x1A end mark.
 */
#include "support/DbfBytes.h"

#include <cstring>

Bytes MakeDbf(uint8_t version, const std::vector<FieldSpec>& fields,
              const std::vector<std::string>& records, int storedCount) {
  // These four version bytes choose the long layout, and any other version gets the short one.
  const bool longForm = version == 0x04 || version == 0x8C || version == 0x30 || version == 0xF5;
  const size_t start = longForm ? 68 : 32;
  const size_t size = longForm ? 48 : 32;
  // The final 1 is the 0x0D terminator byte; for example, five short-form fields give 32 + 32 * 5
  // + 1 = 193.
  const size_t headerLength = start + size * fields.size() + 1;
  // Starts at 1 for the flag byte that leads each record, so fields of 20, 8, 8, 1 and 10 give 48.
  size_t recordLength = 1;
  for (const auto& f : fields) recordLength += static_cast<size_t>(f.length);

  Bytes b(headerLength, 0);
  b[0] = version;
  b[1] = 124;
  b[2] = 1;
  b[3] = 2;
  // A negative count stores the real number of records, and any other value lets a test write a
  // header that disagrees with the data.
  PutLE32(b, 4, static_cast<uint32_t>(storedCount < 0 ? records.size() : storedCount));
  PutLE16(b, 8, static_cast<uint16_t>(headerLength));
  PutLE16(b, 10, static_cast<uint16_t>(recordLength));
  for (size_t i = 0; i < fields.size(); ++i) {
    uint8_t* d = b.data() + start + i * size;
    const FieldSpec& f = fields[i];
    // Names longer than 32 or 11 bytes are cut off, and shorter ones stay zero-padded from the
    // initial fill.
    std::memcpy(d, f.name.data(), std::min(f.name.size(), longForm ? size_t(32) : size_t(11)));
    d[longForm ? 32 : 11] = static_cast<uint8_t>(f.letter);
    d[longForm ? 33 : 16] = static_cast<uint8_t>(f.length);
    d[longForm ? 34 : 17] = static_cast<uint8_t>(f.decimals);
    if (longForm) {
      Bytes tmp;
      // PutLE32 grows the empty tmp to 4 bytes, which are then copied to offset 42 of the
      // descriptor.
      PutLE32(tmp, 0, static_cast<uint32_t>(f.nextAutoInc));
      std::memcpy(d + 42, tmp.data(), 4);
    }
  }
  b.back() = 0x0D;
  for (const std::string& r : records) b.insert(b.end(), r.begin(), r.end());
  b.push_back(0x1A);
  return b;
}
