// A text column stored in the memo file.  Its bytes reach the caller
// unchanged: memo text never passes through Translate.
#pragma once

#include "framework/TBlobField.h"

class TMemoField : public TBlobField {
 public:
  explicit TMemoField(TDataSet* dataSet = nullptr);

 protected:
  std::string GetDisplayText() const override { return "(MEMO)"; }
};
