/*
 * Gives today's local date from the system clock, unless an override stored by
 * SetLocalDateOverride is set.
 */
#include "platform/LocalDate.h"

#include <ctime>

namespace {
std::optional<TLocalDate>& Override() {
  static std::optional<TLocalDate> value;
  return value;
}
}  // namespace

TLocalDate LocalDate() {
  if (Override()) return *Override();
  std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so January comes out as 1.
  return TLocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void SetLocalDateOverride(std::optional<TLocalDate> date) { Override() = date; }
