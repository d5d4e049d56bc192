// A text column.  Native form: zero-terminated 8-bit text of at most Size
// bytes.  Reads pass through the dataset's Translate towards the display
// character set, writes towards the stored one, while Transliterate is on.
#pragma once

#include <string>
#include <vector>

#include "framework/TField.h"

class TStringField : public TField {
 public:
  explicit TStringField(TDataSet* dataSet = nullptr, int size = 20);

  int DataSize() const override { return Size() + 1; }
  // The value into |value|, reusing its storage: the allocation-free read
  // for loops.  Answers false (and "" in |value|) for a null field.
  bool GetValue(std::string& value) const;
  void SetAsString(const std::string& value) override;
  void SetAsInteger(int32_t value) override;
  void SetAsLargeInt(int64_t value) override;
  void SetAsFloat(double value) override;
  void SetAsBoolean(bool value) override;
  void SetAsDateTime(TDateTime value) override;
  void SetAsVariant(const TVariant& value) override;

 protected:
  std::string GetAsString() const override;
  int32_t GetAsInteger() const override;
  int64_t GetAsLargeInt() const override;
  double GetAsFloat() const override;
  bool GetAsBoolean() const override;
  TDateTime GetAsDateTime() const override;
  TVariant GetAsVariant() const override;
  int DefaultDisplayWidth() const override { return Size(); }

 private:
  // Size + 1 bytes, sized at the first read after a size change; reads land
  // here before they are copied out, so a scan allocates nothing per record.
  char* ValueBuffer() const;
  mutable std::vector<char> buffer_;
};
