// Verifies a table file and its memo file: the header and field
// descriptors as bytes (before the engine interprets them), the record
// count against the file size, every record's deletion flag, the text of
// number, date and logical fields, and every memo reference (a block inside
// the memo file whose memo can be read).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDbfFieldDef;
class TDbfFile;

class TTableChecker {
 public:
  explicit TTableChecker(std::string path) : path_(std::move(path)) {}

  // Checks the header bytes; false when they are too damaged for the engine
  // to open the table at all.
  bool CheckHeader(std::vector<std::string>& problems);
  // Checks the records and memos of the opened table.  |progress| is called
  // with the number of records done.
  void CheckRecords(TDbfFile& table, std::vector<std::string>& problems,
                    const std::function<void(int64_t)>& progress);

 private:
  void Problem(std::vector<std::string>& problems, const std::string& text);
  // Flags a number, date or logical field whose text the codec would read
  // as something else.
  void CheckText(const TDbfFieldDef& def, int32_t recNo, const uint8_t* record, std::vector<std::string>& problems);
  void CheckMemo(TDbfFile& table, int field, int32_t recNo, const uint8_t* record,
                 std::vector<std::string>& problems);

  std::string path_;
  size_t reported_ = 0;
  size_t suppressed_ = 0;
  int64_t memoFileSize_ = 0;
  std::string memo_;
};
