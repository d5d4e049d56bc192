// A logical column.  Native form: uint16_t, 1 true, 0 false.
#pragma once

#include "framework/TField.h"

class TBooleanField : public TField {
 public:
  explicit TBooleanField(TDataSet* dataSet = nullptr);

  int DataSize() const override { return 2; }
  // Text: "True"/"False"; accepted when set: those, "T"/"F", "Y"/"N", any
  // case.
  void SetAsString(const std::string& value) override;
  void SetAsBoolean(bool value) override;
  void SetAsVariant(const TVariant& value) override;

 protected:
  std::string GetAsString() const override;
  bool GetAsBoolean() const override;
  TVariant GetAsVariant() const override;
  int DefaultDisplayWidth() const override { return 5; }
};
