// The field list of import: "NAME:TYPE[:WIDTH[:DECIMALS]]" separated by
// commas, for example "KEY:N:10:0,TTITLE:C:50,TDETAIL:M".
//
// C needs a width (1 to 254), N and F a width (1 to 20) and optionally
// decimals (at most width - 2).  D, L, M, B, G, I, +, O and @ have fixed
// widths, which may be given if they match.  Names are 1 to 10 letters,
// digits or underscores, starting with a letter, and are upper-cased.
#pragma once

#include <string>
#include <vector>

#include "dbf/TDbfFieldDefs.h"

class TFieldListParser {
 public:
  // Fills |defs| (cleared first).  Throws EUsageError describing the first
  // fault and the entry it is in.
  static void Parse(const std::string& list, TDbfFieldDefs& defs);

  // Splits "A,B,C" into upper-cased names; throws EUsageError on empty
  // entries.
  static std::vector<std::string> SplitNames(const std::string& list);
};
