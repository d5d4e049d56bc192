// A 32-bit integer column.  Native form: int32_t.  Also the base of the
// 16-bit and autoincrement columns, which differ only in native form and
// range.
#pragma once

#include "framework/TField.h"

class TIntegerField : public TField {
 public:
  explicit TIntegerField(TDataSet* dataSet = nullptr) : TIntegerField(dataSet, ftInteger) {}

  int DataSize() const override { return 4; }
  // The value, 0 for null, without going through text.
  int32_t Value() const { return GetAsInteger(); }
  void SetAsString(const std::string& value) override;
  void SetAsInteger(int32_t value) override;
  void SetAsLargeInt(int64_t value) override;
  void SetAsFloat(double value) override;
  void SetAsVariant(const TVariant& value) override;
  int64_t MinValue() const { return minValue_; }
  int64_t MaxValue() const { return maxValue_; }

 protected:
  TIntegerField(TDataSet* dataSet, TFieldType type);
  void SetRange(int64_t minValue, int64_t maxValue);
  std::string GetAsString() const override;
  int32_t GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  TVariant GetAsVariant() const override;

 private:
  // Checks the range ("N is not a valid value for field 'X'. The allowed
  // range is A to B") and stores in the native form of the data type.
  void StoreValue(int64_t value);
  bool ReadValue(int32_t& value) const;
  int64_t minValue_;
  int64_t maxValue_;
};
