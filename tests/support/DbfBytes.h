// Test support: the bytes of a .dbf file, built field by field, so that
// tests can make well-formed and deliberately damaged tables alike.
#pragma once

#include <string>
#include <vector>

#include "support/TempDir.h"

struct FieldSpec {
  std::string name;
  char letter;
  int length;
  int decimals = 0;
  int nextAutoInc = 0;  // long descriptors only
};

// Header, descriptors and terminator for |version| (levels 5 to 7 use 68-byte
// headers and 48-byte descriptors), followed by |records| (each a whole image)
// and the end mark.  The header's record count says |storedCount|, or the
// number of records when it is negative.
Bytes MakeDbf(uint8_t version, const std::vector<FieldSpec>& fields,
              const std::vector<std::string>& records = {}, int storedCount = -1);
