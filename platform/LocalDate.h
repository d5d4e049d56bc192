// The local date, as the operating system's clock and time zone give it.
#pragma once

#include <optional>

struct TLocalDate {
  int Year = 0;   // e.g. 2026
  int Month = 0;  // 1 to 12
  int Day = 0;    // 1 to 31
};

TLocalDate LocalDate();

// Tests fix "today" with this; nothing restores the clock.
void SetLocalDateOverride(std::optional<TLocalDate> date);
