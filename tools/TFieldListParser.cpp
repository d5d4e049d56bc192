/*
 * Parses comma-separated field specs into field definitions. Each entry's name, type letter, width
 * and decimals are checked, and EUsageError is thrown at the first bad entry. SplitNames splits a
 * plain list of names.
 */
#include "tools/TFieldListParser.h"

#include <set>

#include "platform/Paths.h"
#include "tools/EUsageError.h"
#include "tools/FieldWidths.h"

namespace {

// Empty pieces are kept: "A,,B" gives three parts and "" gives one empty part, so callers see
// empty entries.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool ParseNumber(const std::string& text, int& value) {
  // At most four digits are read, so the value stays below 10000 and cannot overflow.
  if (text.empty() || text.size() > 4) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 10) return false;
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!isLetter(name[0])) return false;
  for (char c : name)
    if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

}  // namespace

void TFieldListParser::Parse(const std::string& list, TDbfFieldDefs& defs) {
  defs.Clear();
  std::set<std::string> seen;
  for (const std::string& entry : Split(list, ',')) {
    // Every message built by this lambda names the entry it came from.
    const auto fail = [&entry](const std::string& why) {
      throw EUsageError("bad field list entry \"" + entry + "\": " + why);
    };
    const std::vector<std::string> parts = Split(entry, ':');
    // Checked after splitting because an empty entry still splits to one empty part.
    if (entry.empty()) throw EUsageError("bad field list: empty entry in \"" + list + "\"");
    if (parts.size() < 2) fail("expected NAME:TYPE[:WIDTH[:DECIMALS]]");
    if (parts.size() > 4) fail("too many parts");
    const std::string name = UpperCaseAscii(parts[0]);
    if (!ValidName(name)) fail("a name has 1 to 10 letters, digits or underscores and starts with a letter");
    // Duplicates are found after upper-casing, so "key" and "KEY" clash.
    if (!seen.insert(name).second) fail("the name " + name + " is given twice");
    if (parts[1].size() != 1) fail("the type is one letter of C N F D L M B G I + O @");
    const char letter = UpperCaseAscii(parts[1])[0];
    const std::string letters = "CNFDLMBGI+O@";
    if (letters.find(letter) == std::string::npos) fail("unknown type '" + parts[1] + "'");
    int width = 0, decimals = 0;
    const bool hasWidth = parts.size() >= 3;
    if (hasWidth && !ParseNumber(parts[2], width)) fail("the width is not a number");
    if (parts.size() == 4 && !ParseNumber(parts[3], decimals)) fail("the decimals are not a number");
    if (letter == 'C') {
      if (!hasWidth) fail("a C field needs a width");
      if (width < 1 || width > 254) fail("the width of a C field is 1 to 254");
      if (parts.size() == 4) fail("a C field has no decimals");
    } else if (letter == 'N' || letter == 'F') {
      if (!hasWidth) fail(std::string("an ") + letter + " field needs a width");
      if (width < 1 || width > 20) fail(std::string("the width of an ") + letter + " field is 1 to 20");
      // With width 10, up to 8 decimals fit; no decimals always pass.
      if (decimals > 0 && decimals > width - 2) fail("at most width - 2 decimals fit");
    } else {
      if (parts.size() == 4) fail(std::string("a ") + letter + " field has no decimals");
      // Other letters take their fixed width, and a width that is given must match it.
      if (hasWidth && width != FixedWidth(letter))
        fail(std::string("a ") + letter + " field is " + std::to_string(FixedWidth(letter)) + " wide");
      width = FixedWidth(letter);
    }
    TDbfFieldDef* def = defs.Add();
    def->SetFieldName(name);
    // Width and decimals before the letter: the letter derives the dataset
    // type from them.
    def->SetSize(width);
    def->SetPrec(decimals);
    def->SetNativeFieldType(letter);
    def->SetSize(width);
    def->SetPrec(decimals);
  }
}

std::vector<std::string> TFieldListParser::SplitNames(const std::string& list) {
  std::vector<std::string> names;
  for (const std::string& name : Split(list, ',')) {
    // An empty list throws too, since it splits to one empty name.
    if (name.empty()) throw EUsageError("bad field list: empty name in \"" + list + "\"");
    names.push_back(UpperCaseAscii(name));
  }
  return names;
}
