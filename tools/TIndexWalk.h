// Walks the records of a table in the key order of an existing index file,
// through the engine's index cursor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDbfFile;
class TIndexFile;
class TIndexCursor;

class TIndexWalk {
 public:
  // Attaches the existing index file |path| to |table| (read-only).  Throws
  // Exception naming the file when it is missing or names no field of the
  // table.
  TIndexWalk(TDbfFile& table, const std::string& path);
  ~TIndexWalk();
  TIndexWalk(const TIndexWalk&) = delete;
  TIndexWalk& operator=(const TIndexWalk&) = delete;

  // 0-based number of the key field in the table's field definitions.
  int KeyField() const { return keyField_; }
  // Whether the index has character keys (else 8-byte floating-point keys),
  // and their length.
  bool CharacterKeys() const;
  int KeyLength() const;
  // Record number of the first / next entry; 0 after the last.  Given a
  // key in the index's stored form, the walk starts at the first entry whose
  // key is not below it, going down the tree to it rather than along the
  // entries before it.
  int32_t First(const std::vector<uint8_t>& from = {});
  int32_t Next();

 private:
  TDbfFile& table_;
  TIndexFile* index_ = nullptr;
  std::unique_ptr<TIndexCursor> cursor_;
  std::vector<uint8_t> from_;
  int keyField_ = -1;
};
