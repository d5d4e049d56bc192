// A table being made by import: created under a temporary name beside its
// target, with its memo file, and put in place by Commit.  Until then
// nothing at the target changes; destroyed without Commit it removes its
// files again.
#pragma once

#include <string>

class TDbfFieldDefs;
class TDbfFile;
class TSignalCleanup;

class TNewTable {
 public:
  // Creates the table with |defs| beside |target|; its temporary files are
  // named to |cleanup| (when given) before they exist.  Throws (leaving
  // nothing behind) when the engine refuses the file or the structure.
  TNewTable(const std::string& target, const TDbfFieldDefs& defs, TSignalCleanup* cleanup = nullptr);
  ~TNewTable();
  TNewTable(const TNewTable&) = delete;
  TNewTable& operator=(const TNewTable&) = delete;

  TDbfFile& Table() { return *table_; }
  // The temporary table and memo file.
  const std::string& TablePath() const { return tablePath_; }
  const std::string& MemoPath() const { return memoPath_; }

  // The temporary table file made for |target|.
  static std::string TempPath(const std::string& target);
  // The memo file of the table |target|: the existing one in any letter
  // case, else the name a new one gets.
  static std::string MemoTarget(const std::string& target);

  // Writes the header, closes the table and replaces |target| and its memo
  // file by the new ones (TFileReplacement): an old memo file goes too, also
  // when the new table has none.  On failure everything stays as it was.
  void Commit(const std::string& target);

 private:
  void Discard();

  TDbfFile* table_ = nullptr;
  std::string tablePath_;
  std::string memoPath_;
  bool committed_ = false;
};
