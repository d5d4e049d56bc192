// Test support: the table that table_writer appends to, and what a reader
// finds in it afterwards.
#pragma once

#include <cstdint>
#include <string>

// Creates |table| (ID, TEXT, NOTE memo) with no records, and |index| on TEXT.
void CreateWriterTable(const std::string& table, const std::string& index);

// Opens |table| read-only through the engine and compares every record with
// what table_writer wrote there.  Returns "" when all match, else the first
// difference; |count| gets the record count the engine reports.
std::string CheckWriterRecords(const std::string& table, int32_t& count);
