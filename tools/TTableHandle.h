// A table opened through the engine's registry for the length of a command,
// released when the handle goes.
#pragma once

#include <string>

class TDbfFile;

class TTableHandle {
 public:
  // Opens the table at |path| (".dbf" is put on when the name has no
  // extension).  Throws Exception naming the file when it cannot be opened
  // or has no structure.
  TTableHandle(const std::string& path, bool readOnly);
  ~TTableHandle();
  TTableHandle(const TTableHandle&) = delete;
  TTableHandle& operator=(const TTableHandle&) = delete;

  TDbfFile& Table() { return *table_; }
  TDbfFile* operator->() { return table_; }
  // The path of the table file as the file system knows it.
  const std::string& Path() const { return path_; }

  // The table path that |path| stands for: its extension replaced by ".dbf",
  // as the engine does.
  static std::string TablePath(const std::string& path);
  // 0-based number of the field |name| (any letter case); -1 when none.
  static int FieldIndex(const TDbfFile& table, const std::string& name);

 private:
  TDbfFile* table_ = nullptr;
  std::string path_;
};
