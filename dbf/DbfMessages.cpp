/*
 * Builds the engine's user-visible message texts by joining fixed wording with the given values;
 * each function returns a new string and keeps no state.
 */
#include "dbf/DbfMessages.h"

#include <cstdio>

namespace DbfMessages {

std::string TableFileNotFound(const std::string& fileName) {
  return "Open: Table file not found : " + fileName;
}

std::string InvalidFieldCount(int count) {
  // Only formats the text: the count is not checked against the range it names.
  return "Invalid field count : " + std::to_string(count) + " (must be between 1 and 4095)";
}

std::string ValueTooLong(int length, int width) {
  return "Value is too long : " + std::to_string(length) +
         " characters (it can't be more than " + std::to_string(width) + ").";
}

std::string IndexUnknownField(const std::string& fieldName) {
  return "Index based on unknown field \"" + fieldName + "\"";
}

std::string Version() {
  char text[32];
  // "%3.3d" pads the minor number to three digits, so 5 and 2 give "V5.002".
  std::snprintf(text, sizeof text, "TDbfDataSet V%d.%3.3d", 5, 2);
  return text;
}

}  // namespace DbfMessages
