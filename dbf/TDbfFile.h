// The table (.dbf) file: header, field descriptors, records, field values,
// the memo file and the attached index files.
//
// Table files are created and destroyed by the registry (TDbfDatabase), which
// shares one object per upper-cased path.  A table opens in one of two
// states: structured (sizes and field definitions read from the header, memo
// file open when there are memo fields) or without structure (an empty file),
// which CreateTable resolves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbf/TDbfFieldDefs.h"
#include "dbf/TPagedFile.h"
#include "platform/TFieldType.h"

class TDBTFile;
class TIndexFile;

class TDbfFile : public TPagedFile {
 public:
  TDbfFile(const std::string& fileName, bool createNew, bool autoCreate, bool readOnly);
  ~TDbfFile() override;

  // Slot overrides.
  void SetRecordSize(int32_t size) override;
  void WriteHeader() override;

  // Structure.
  void ReadFieldDescriptors();
  // Writes a new header and descriptors from |fieldDefs| and creates the memo
  // file when the structure has memo fields.  Refuses structures whose header
  // or record length does not fit the format's 16-bit words.
  void CreateTable(const TDbfFieldDefs& fieldDefs, const std::string& memoExtension = ".dbt",
                   int32_t memoBlockSize = 512);
  void WriteAutoIncValues();
  bool HasMemoFields() const;

  // Records.
  void InitRecord(uint8_t* buffer);
  // Writes the record after the last whole one with a single write, then its
  // key into each attached index.  A writer killed at any point leaves:
  // every earlier record intact; the new record either whole or short, and a
  // short one is not counted, because the count comes from the file size
  // (the stored count and the end mark are written only with the header, so
  // they lag behind until the table is closed); memos written for a record
  // that did not get whole only as unused blocks; an index short of the last
  // key or with a page half updated, which needs a rebuild.  The next
  // writer's append overwrites a short record.
  void AppendRecord(const uint8_t* image);
  void UpdateRecord(int32_t n, const uint8_t* image);
  void AdvanceAutoIncValues();

  // Field values (field index 0-based into DbfFieldDefs).
  bool ReadFieldValue(int fieldIndex, TFieldType type, void* dest, const uint8_t* record) const;
  void WriteFieldValue(int fieldIndex, TFieldType type, uint8_t* record, const void* src) const;

  // Indexes.
  TDbfFieldDef* FindFieldDef(const std::string& fieldName);
  TIndexFile* FindIndexFile(const std::string& fileName);
  void AttachIndex(const std::string& indexFileName, const std::string& sortField, bool readOnly,
                   bool autoCreate, bool rebuild);
  void FillIndex(TIndexFile* indexFile);

  // The format level a version byte stands for (3 for unknown bytes), and
  // whether the byte is one the engine knows.
  static uint8_t FormatLevelOf(uint8_t version);
  static bool IsKnownVersion(uint8_t version);

  int32_t UseCount = 0;
  uint8_t FormatLevel() const { return formatLevel_; }
  TDbfFieldDefs& DbfFieldDefs() { return fieldDefs_; }
  const TDbfFieldDefs& DbfFieldDefs() const { return fieldDefs_; }
  std::vector<std::unique_ptr<TIndexFile>>& IndexFiles() { return indexFiles_; }
  TDBTFile* MemoFile() { return memoFile_.get(); }
  uint8_t* RecordBuffer() { return recordBuffer_.data(); }

 private:
  void OpenStructure();
  void OpenMemoFile(const std::string& extension, int32_t blockSize);
  uint16_t HeaderWord(int offset) const;
  void SetHeaderWord(int offset, uint16_t value);
  // Refuses a field whose bytes would lie outside the record image.
  void CheckFieldBounds();

  uint8_t formatLevel_ = 3;
  TDbfFieldDefs fieldDefs_;
  std::vector<std::unique_ptr<TIndexFile>> indexFiles_;
  std::vector<uint8_t> recordBuffer_;
  std::unique_ptr<TDBTFile> memoFile_;
};

// Byte order of the byte-coded field types: most significant byte first.
uint32_t SwapInt32(uint32_t value);
uint64_t SwapInt64(uint64_t value);
