/*
 * Maps language-driver bytes to code page numbers and back through one table searched in order,
 * and reads a code page name by taking the digits after a known prefix. A table that is too short,
 * or whose byte is 0 or unlisted, falls back to the default code page.
 */
#include "tools/TLanguageDriver.h"

#include <string_view>

#include "dbf/TDbfFile.h"

namespace {

struct TDriver {
  uint8_t Byte;
  int CodePage;
};

// The first byte listed for a code page is the one written; the others are
// read too.
constexpr TDriver kDrivers[] = {
    {0x7C, 874},  {0x50, 874},  {0x01, 437},  {0x09, 437},  {0x02, 850},  {0x0A, 850},
    {0x03, 1252}, {0x57, 1252}, {0x58, 1252}, {0x59, 1252}, {0xC8, 1250}, {0xC9, 1251},
    {0xCB, 1253}, {0xCA, 1254}, {0x7D, 1255}, {0x7E, 1256}, {0xCC, 1257}, {0x64, 852},
    {0x1F, 852},  {0x22, 852},  {0x23, 852},  {0x87, 852},  {0x65, 866},  {0x26, 866},
    {0x66, 865},  {0x08, 865},  {0x67, 861},  {0x6A, 737},  {0x86, 737},  {0x6B, 857},
    {0x88, 857},  {0x6C, 863},  {0x24, 860},  {0x7B, 932},  {0x13, 932},  {0x7A, 936},
    {0x4D, 936},  {0x79, 949},  {0x4E, 949},  {0x78, 950},  {0x4F, 950},
};

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The number in "CP1252", "WINDOWS-1252", "IBM850", "MS874"; 0 otherwise.
int CodePageNumber(std::string_view name) {
  if (name == "TIS-620" || name == "TIS620" || name == "ISO-8859-11") return 874;
  // Prefixes are tried in order: "CP-1252" fails under "CP" because '-' is not a digit, then
  // yields 1252 under "CP-".
  for (std::string_view prefix : {"CP", "WINDOWS-", "IBM", "MS", "CP-"}) {
    if (!StartsWith(name, prefix)) continue;
    std::string_view digits = name.substr(prefix.size());
    // At most five digits keep n within int, and a bare prefix such as "CP" gives no number.
    if (digits.empty() || digits.size() > 5) continue;
    int n = 0;
    bool ok = true;
    for (char c : digits) {
      ok = ok && c >= '0' && c <= '9';
      n = n * 10 + (c - '0');
    }
    if (ok) return n;
  }
  return 0;
}

}  // namespace

uint8_t TLanguageDriver::ByteFor(const std::string& codePageName) {
  std::string upper;
  // Only ASCII letters are uppercased, so "cp874" and "Windows-1252" match like their uppercase
  // forms.
  for (char c : codePageName) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  const int number = CodePageNumber(upper);
  // No entry lists code page 0, so a name that gives no number returns 0 here.
  for (const TDriver& d : kDrivers)
    if (d.CodePage == number) return d.Byte;
  return 0;
}

int TLanguageDriver::CodePageOfTable(const TDbfFile& table) {
  // A header too short to reach the byte is treated as an unknown byte.
  if (table.HeaderSize() <= kOffset) return kDefaultCodePage;
  const int codePage = CodePageOf(table.Header()[kOffset]);
  return codePage ? codePage : kDefaultCodePage;
}

int TLanguageDriver::CodePageOf(uint8_t driver) {
  for (const TDriver& d : kDrivers)
    if (d.Byte == driver) return d.CodePage;
  return 0;
}
