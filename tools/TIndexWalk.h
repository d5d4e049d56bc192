// Walks the records of a table in the key order of an existing index file,
// through the engine's index cursor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TDbfFile;
class TIndexFile;
class TVirtualCursor;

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
  // The index file as found.
  const std::string& Path() const { return path_; }
  // The stored key of the entry last returned by First or Next.
  const uint8_t* CurrentKey() const;
  // Record number of the first / next entry; 0 after the last.
  int32_t First();
  int32_t Next();

 private:
  TDbfFile& table_;
  TIndexFile* index_ = nullptr;
  std::unique_ptr<TVirtualCursor> cursor_;
  int keyField_ = -1;
  std::string path_;
};
