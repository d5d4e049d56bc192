#include "framework/TCurrencyField.h"

#include <cstdio>

TCurrencyField::TCurrencyField(TDataSet* dataSet) : TFloatField(dataSet, ftCurrency) {}

std::string TCurrencyField::GetDisplayText() const {
  if (IsNull()) return "";
  // Two decimals with a full stop whatever the locale; the program shows
  // no money, so no currency symbol is guessed.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", AsFloat());
  for (char* p = text; *p; ++p)
    if (*p == ',') *p = '.';
  return text;
}
