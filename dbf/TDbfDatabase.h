// The registry of open table files.  One TDbfFile per key (the path
// upper-cased, with the extension replaced by ".DBF"), shared by every holder
// with a use count, destroyed when the last holder releases it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbf/TDbfFile.h"

class TDbfDatabase {
 public:
  TDbfDatabase() = default;
  // Table files still registered are destroyed without being written to.
  ~TDbfDatabase();
  TDbfDatabase(const TDbfDatabase&) = delete;
  TDbfDatabase& operator=(const TDbfDatabase&) = delete;

  // The registered table file for |path|, opened first if needed.  A second
  // open of the same key ignores the flags and shares the first one.
  TDbfFile* OpenTable(const std::string& path, bool createNew, bool autoCreate, bool readOnly);
  // Releases |table|'s use and sets it to null; destroys the file when it was
  // the last use.
  void CloseTable(TDbfFile*& table);

  // Destroys every registered table file in |directory| or below, whatever
  // its use count, so that the next open reads the file afresh.  Only for an
  // owner that knows nobody holds those files any more: tests and fuzz
  // targets, which write new bytes under names opened before.
  void ForgetTablesIn(const std::string& directory);

  const std::vector<TDbfFile*>& Tables() const { return tables_; }

  static std::string TableKey(const std::string& path);

 private:
  std::vector<TDbfFile*> tables_;
};

// The process-wide registry.
TDbfDatabase& DbfDatabase();
