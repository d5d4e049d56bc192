// A date column.  Native form: int32_t day number, 1 January 0001 = day 1
// (30 December 1899 = 693594).  Text form "yyyy-mm-dd"; the time of a
// TDateTime set into it is dropped.
#pragma once

#include "framework/TDateTimeField.h"

class TDateField : public TDateTimeField {
 public:
  explicit TDateField(TDataSet* dataSet = nullptr);

  int DataSize() const override { return 4; }
  void SetAsDateTime(TDateTime value) override;

 protected:
  std::string GetAsString() const override;
  TDateTime GetAsDateTime() const override;
  int DefaultDisplayWidth() const override { return 10; }
};
