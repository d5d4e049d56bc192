// Test support: small tables written through the engine, with their values
// given as the texts the record image holds.
#pragma once

#include <string>
#include <vector>

struct ColumnSpec {
  std::string name;
  char letter;
  int size;
  int prec = 0;
};

// One record: the deletion flag (' ' live, '*' deleted, or any byte) and one
// text per column.  Character fields are left-aligned, every other letter
// right-aligned in its width.  A memo column's text is stored in the memo file
// and the record gets its block number; an empty memo text leaves the field
// blank.
struct RowSpec {
  char flag = ' ';
  std::vector<std::string> values;
};

// Creates (or replaces) the table |path| with |columns| and |rows|, and
// closes it again.  Only for byte-text letters (C, N, F, D, L, M).
void MakeTable(const std::string& path, const std::vector<ColumnSpec>& columns,
               const std::vector<RowSpec>& rows);

// The glossary's structure: KEY N(10,0), TTITLE C(50), TDETAIL M.
std::vector<ColumnSpec> GlossaryColumns();
