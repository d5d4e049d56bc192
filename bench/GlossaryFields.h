// The structure of the benchmark tables: the glossary's own fields.
#pragma once

#include "dbf/TDbfFieldDefs.h"

// KEY N(10,0), TTITLE C(50), TDETAIL M.
inline TDbfFieldDefs GlossaryFieldDefs() {
  TDbfFieldDefs defs;
  defs.Add("KEY", 'N', 10);
  defs.Add("TTITLE", 'C', 50);
  defs.Add("TDETAIL", 'M', 10);
  return defs;
}
