// Placeholder for the index file until the index engine lands: the table
// file's upkeep of attached indexes calls these two operations.
#pragma once

#include <cstdint>
#include <string>

#include "dbf/TPagedFile.h"

class TIndexFile : public TPagedFile {
 public:
  using TPagedFile::TPagedFile;
  void AddKey(int32_t recNo, const uint8_t* image);
  void ReplaceKey(int32_t recNo, const uint8_t* oldImage, const uint8_t* newImage);
};
