// The structure of the benchmark tables: the glossary's own fields.
#pragma once

#include "dbf/TDbfFieldDefs.h"

// KEY N(10,0), TTITLE C(50), TDETAIL M.
inline TDbfFieldDefs GlossaryFieldDefs() {
  TDbfFieldDefs defs;
  const auto add = [&](const char* name, char letter, int size) {
    TDbfFieldDef* d = defs.Add();
    d->SetFieldName(name);
    d->SetSize(size);
    d->SetNativeFieldType(letter);
  };
  add("KEY", 'N', 10);
  add("TTITLE", 'C', 50);
  add("TDETAIL", 'M', 10);
  return defs;
}
