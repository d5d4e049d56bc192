// The engine's message texts.  They are the system's own words: keep them as
// they stand, they are what users and callers see and match on.
#pragma once

#include <string>

namespace DbfMessages {

// "Open: Table file not found : %s"
std::string TableFileNotFound(const std::string& fileName);
// "Invalid field count : %d (must be between 1 and 4095)"
std::string InvalidFieldCount(int count);
// "Value is too long : %d characters (it can't be more than %d)."
std::string ValueTooLong(int length, int width);
// Index based on unknown field "NAME"
std::string IndexUnknownField(const std::string& fieldName);
// "TDbfDataSet V5.002"
std::string Version();

}  // namespace DbfMessages
