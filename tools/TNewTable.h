// A table being made by import: created under a temporary name beside its
// target, with its memo file, and renamed into place by Commit.  Until then
// nothing at the target changes; destroyed without Commit it removes its
// files again.
#pragma once

#include <string>

class TDbfFieldDefs;
class TDbfFile;

class TNewTable {
 public:
  // Creates the table with |defs| beside |target|.  Throws (leaving nothing
  // behind) when the engine refuses the file or the structure.
  TNewTable(const std::string& target, const TDbfFieldDefs& defs);
  ~TNewTable();
  TNewTable(const TNewTable&) = delete;
  TNewTable& operator=(const TNewTable&) = delete;

  TDbfFile& Table() { return *table_; }

  // Writes the header, closes the table and renames the memo file and then
  // the table to |target| and its memo name.
  void Commit(const std::string& target);

 private:
  void Discard();

  TDbfFile* table_ = nullptr;
  std::string tablePath_;
  std::string memoPath_;
  bool committed_ = false;
};
