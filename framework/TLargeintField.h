// A 64-bit integer column.  Native form: int64_t.
#pragma once

#include "framework/TField.h"

// A field whose getters and setters convert each access form to and from one int64_t per record.
class TLargeintField : public TField {
 public:
  explicit TLargeintField(TDataSet* dataSet = nullptr);

  // Eight bytes, the size of the native int64_t.
  int DataSize() const override { return 8; }
  // The value, 0 for null, without going through text.
  int64_t Value() const { return GetAsLargeInt(); }
  void SetAsString(const std::string& value) override;
  void SetAsInteger(int32_t value) override;
  void SetAsLargeInt(int64_t value) override;
  void SetAsFloat(double value) override;
  void SetAsVariant(const TVariant& value) override;

 protected:
  std::string GetAsString() const override;
  int32_t GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  TVariant GetAsVariant() const override;
  // A default display width of 15 characters.
  int DefaultDisplayWidth() const override { return 15; }
};
