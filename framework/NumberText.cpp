/*
 * Parses and formats numbers with std::from_chars and std::to_chars, which ignore the locale. Both
 * parsers trim spaces and a leading '+' the same way, and they accept a number only when it takes
 * up the whole trimmed text.
 */
#include "framework/NumberText.h"

#include <charconv>
#include <cmath>

namespace NumberText {

namespace {

// Trims only spaces, not tabs. A lone "+" and "+-5" keep their sign, so from_chars rejects them.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars takes '-' but not '+'.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

}  // namespace

bool ParseInt64(std::string_view text, int64_t& value) {
  const std::string_view t = Trimmed(text);
  if (t.empty()) return false;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  return error == std::errc() && end == t.data() + t.size();
}

bool ParseDouble(std::string_view text, double& value) {
  const std::string_view t = Trimmed(text);
  if (t.empty()) return false;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  // from_chars also reads "inf" and "nan"; isfinite turns those away, and a value out of range
  // fails through the error code.
  return error == std::errc() && end == t.data() + t.size() && std::isfinite(value);
}

std::string FormatDouble(double value, int digits) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
  return error == std::errc() ? std::string(text, end) : std::string();
}

}  // namespace NumberText
