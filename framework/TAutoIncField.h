// An autoincrement column: a 32-bit integer the table assigns on append, so
// the field is read-only by default.  Native form: int32_t.
#pragma once

#include "framework/TIntegerField.h"

class TAutoIncField : public TIntegerField {
 public:
  explicit TAutoIncField(TDataSet* dataSet = nullptr);
};
