// A 16-bit integer column.  Native form: int16_t.
#pragma once

#include "framework/TIntegerField.h"

class TSmallintField : public TIntegerField {
 public:
  explicit TSmallintField(TDataSet* dataSet = nullptr);
  int DataSize() const override { return 2; }
};
