// A money column: a double shown with two decimals.
#pragma once

#include "framework/TFloatField.h"

class TCurrencyField : public TFloatField {
 public:
  explicit TCurrencyField(TDataSet* dataSet = nullptr);

 protected:
  std::string GetDisplayText() const override;
};
