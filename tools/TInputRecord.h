// One record as read from import input: the names of its values (the CSV
// header, or the keys of a JSON object) and the values themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/TCell.h"

struct TInputRecord {
  int64_t Line = 0;                // line on which the record starts
  bool NamesChanged = true;        // Names differ from the previous record's
  int64_t NamesLine = 0;           // line that named the fields (CSV/TSV header)
  std::vector<std::string> Names;  // UTF-8, as written in the input
  std::vector<TCell> Cells;        // one per name
};
