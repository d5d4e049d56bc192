// Numbers to and from text for fields and variants.  Independent of the
// process locale (the Qt program sets it from the environment): the full
// stop is always the decimal point here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace NumberText {

// The whole text, blanks around it and a leading '+' allowed; false when it
// is not such a number (or does not fit).
bool ParseInt64(std::string_view text, int64_t& value);
bool ParseDouble(std::string_view text, double& value);
// Shortest general form with at most |digits| significant digits.
std::string FormatDouble(double value, int digits);

}  // namespace NumberText
