// A date-and-time column.  Native form: double, day number (1 January 0001
// = day 1) * 86 400 000 + milliseconds since midnight.  Also the base of the
// date column.  Text form: "yyyy-mm-dd hh:nn:ss" (ISO, independent of the
// locale); setting accepts that, with or without the time.
#pragma once

#include "framework/TField.h"

class TDateTimeField : public TField {
 public:
  explicit TDateTimeField(TDataSet* dataSet = nullptr) : TDateTimeField(dataSet, ftDateTime) {}

  int DataSize() const override { return 8; }
  void SetAsString(const std::string& value) override;
  void SetAsFloat(double value) override { SetAsDateTime(value); }
  void SetAsDateTime(TDateTime value) override;
  void SetAsVariant(const TVariant& value) override;

 protected:
  TDateTimeField(TDataSet* dataSet, TFieldType type);
  std::string GetAsString() const override;
  double GetAsFloat() const override { return GetAsDateTime(); }
  TDateTime GetAsDateTime() const override;
  TVariant GetAsVariant() const override;
  int DefaultDisplayWidth() const override { return 19; }
};
