// Files for the fuzz targets: the engine opens files by name, so every input
// is first written to a private directory of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A directory of this process, created on first use and removed at exit.
const std::string& FuzzDirectory();

// Writes |size| bytes to |name| in FuzzDirectory() (replacing the file) and
// returns the file's path.
std::string WriteFuzzFile(const std::string& name, const void* data, size_t size);

// Writes a table input (see FuzzTable) as |name|.dbf and, when it has a
// memo part, |name|.dbt; a memo file of an earlier input is removed.
// Returns the table's path.
std::string WriteFuzzTable(const std::string& name, const uint8_t* data, size_t size);

// Removes |name| from FuzzDirectory() if it is there.
void RemoveFuzzFile(const std::string& name);
