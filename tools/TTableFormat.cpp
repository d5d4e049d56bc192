/*
 * Names table formats from the version byte and decides, before the engine opens a file, whether
 * the tools refuse it. Refusal reads the first 32 bytes and, for the version bytes FoxPro shares
 * with the engine, asks FoxProLayout whether the header length fits FoxPro's 32-byte descriptor
 * layout.
 */
#include "tools/TTableFormat.h"

#include <cstdio>
#include <vector>

#include "dbf/ByteOrder.h"
#include "dbf/TDbfFile.h"
#include "platform/Exception.h"
#include "platform/TFileStream.h"

namespace {

std::string Hex(uint8_t value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", value);
  return buf;
}

}  // namespace

std::string TTableFormat::Name(uint8_t version) {
  switch (version) {
    case 0x03: return "dBase III";
    case 0x83: return "dBase III with memo";
    case 0x7B:
    case 0x8B: return "dBase IV with memo";
    case 0x8E: return "dBase IV with SQL table";
    case 0x04: return "dBase 7";
    case 0x8C: return "dBase 7 with memo";
    case 0x30:
    case 0xF5: return "68-byte header and 48-byte fields";
    default: return "";
  }
}

// FoxPro's tables have 32-byte descriptors after a 32-byte header, ended by
// 0x0D, and Visual FoxPro's 263 more bytes after the terminator.  No header
// length of that layout is one of the 68-byte layout (68 + 48n + 1).
bool TTableFormat::FoxProLayout(const uint8_t* header, int64_t size) {
  const int headerLength = LoadUInt16(header + 8);
  // A length that fits the 68-byte layout exactly, such as 68 + 48 * 2 + 1 = 165, is read the
  // engine's way.
  const bool longLayout = headerLength >= 68 + 48 + 1 && (headerLength - 69) % 48 == 0;
  if (longLayout) return false;
  const int shortFields = (headerLength - 33) / 32;
  // Length 97 fits plain FoxPro with two fields; 360 fits Visual FoxPro, since 360 - 296 = 64 is a
  // multiple of 32.
  const bool shortLayout = headerLength >= 65 && ((headerLength - 33) % 32 == 0 ||
                                                  (headerLength - 33 - 263) % 32 == 0);
  return shortLayout && shortFields >= 1 && size >= 32;
}

std::string TTableFormat::Refusal(const std::string& path) {
  uint8_t prefix[32] = {};
  int64_t size = 0;
  try {
    TFileStream file(path, TFileStream::Mode::kOpenRead);
    size = file.Size();
    // Files too short for the prefix, or that cannot be opened, are left for the engine to report.
    if (size < static_cast<int64_t>(sizeof prefix)) return "";
    file.ReadAt(0, prefix, sizeof prefix);
  } catch (const Exception&) {
    return "";  // the engine reports what is wrong with the file
  }
  const uint8_t version = prefix[0];
  const std::string byte = " (version byte " + Hex(version) + ")";
  // These come before IsKnownVersion so that bytes the engine accepts can still be refused; 0x31
  // and 0x32 without FoxPro's layout fall through to it.
  if ((version == 0x30 || version == 0x31 || version == 0x32) && FoxProLayout(prefix, size))
    return "a Visual FoxPro table" + byte + ": selvdbf reads dBase tables only";
  if (version == 0xF5 && FoxProLayout(prefix, size))
    return "a FoxPro table" + byte + ": selvdbf reads dBase tables only";
  if (version == 0x02 || version == 0xFB)
    return "a FoxBASE table" + byte + ": selvdbf reads dBase tables only";
  if (!TDbfFile::IsKnownVersion(version))
    return "not a dBase table: unknown version byte " + Hex(version);
  return "";
}
