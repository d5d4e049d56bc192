// One value on its way between a record and a text format: the typed forms
// of JSON, which CSV and TSV carry as bare text.
#pragma once

#include <string>

struct TCell {
  enum class Kind {
    kNull,    // blank field; an empty unquoted CSV/TSV cell
    kString,  // JSON string, or any other CSV/TSV cell
    kNumber,  // JSON number (Text holds its literal)
    kBool,    // JSON true/false (Text holds "true"/"false")
  };
  Kind kind = Kind::kNull;
  std::string Text;

  void SetNull() {
    kind = Kind::kNull;
    Text.clear();
  }
  void Set(Kind k) {
    kind = k;
    Text.clear();
  }
};
