// A floating-point column.  Native form: double.  Also the base of the
// currency column, which only formats differently.
#pragma once

#include "framework/TField.h"

class TFloatField : public TField {
 public:
  explicit TFloatField(TDataSet* dataSet = nullptr) : TFloatField(dataSet, ftFloat) {}

  int DataSize() const override { return 8; }
  double Value() const { return GetAsFloat(); }
  int Precision() const { return precision_; }
  // Significant digits of the text form (15 by default).
  void SetPrecision(int digits) { precision_ = digits; }
  void SetAsString(const std::string& value) override;
  void SetAsInteger(int32_t value) override;
  void SetAsLargeInt(int64_t value) override;
  void SetAsFloat(double value) override;
  void SetAsVariant(const TVariant& value) override;

 protected:
  TFloatField(TDataSet* dataSet, TFieldType type);
  std::string GetAsString() const override;
  int32_t GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  TVariant GetAsVariant() const override;

 private:
  int precision_ = 15;
};
