// A picture column stored in the memo file; bytes as they were written.
#pragma once

#include "framework/TBlobField.h"

class TGraphicField : public TBlobField {
 public:
  explicit TGraphicField(TDataSet* dataSet = nullptr);

 protected:
  std::string GetDisplayText() const override { return "(GRAPHIC)"; }
};
