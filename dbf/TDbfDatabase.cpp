/*
 * Keeps one shared TDbfFile per key, with a use count. OpenTable either finds a registered file or
 * creates and registers one. CloseTable and ForgetTablesIn remove files and delete them. Every
 * pointer handed out stays owned by the registry's list.
 */
#include "dbf/TDbfDatabase.h"

#include <algorithm>

#include "platform/Paths.h"

TDbfDatabase::~TDbfDatabase() {
  for (TDbfFile* table : tables_) delete table;
}

std::string TDbfDatabase::TableKey(const std::string& path) {
  // For example, data/people.dbf and DATA/people.DBF both give the key DATA/PEOPLE.DBF.
  return UpperCaseAscii(ChangeFileExt(path, ".DBF"));
}

TDbfFile* TDbfDatabase::OpenTable(const std::string& path, bool createNew, bool autoCreate,
                                  bool readOnly) {
  const std::string key = TableKey(path);
  for (TDbfFile* table : tables_) {
    if (table->FileName() == key) {
      ++table->UseCount;
      return table;
    }
  }
  // The file is looked up and created under the caller's spelling; only the
  // extension is replaced, in the letter case of the caller's name.
  std::string spelled = ChangeFileExt(path, ExtensionLike(path, ".dbf"));
  // The unique_ptr owns the new file until push_back succeeds, so a throwing constructor or
  // push_back leaves nothing registered or leaked.
  auto table = std::make_unique<TDbfFile>(spelled, createNew, autoCreate, readOnly);
  table->UseCount = 1;
  tables_.push_back(table.get());
  return table.release();
}

void TDbfDatabase::CloseTable(TDbfFile*& table) {
  if (!table) return;
  --table->UseCount;
  if (table->UseCount <= 0) {
    auto it = std::find(tables_.begin(), tables_.end(), table);
    if (it != tables_.end()) tables_.erase(it);
    delete table;
  }
  table = nullptr;
}

void TDbfDatabase::ForgetTablesIn(const std::string& directory) {
  std::string prefix = UpperCaseAscii(directory);
  // The trailing '/' keeps a directory DATA from matching keys under DATABASE/.
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  for (auto it = tables_.begin(); it != tables_.end();) {
    // rfind from position 0 only tests whether the key starts with the prefix.
    if ((*it)->FileName().rfind(prefix, 0) == 0) {
      delete *it;
      // erase returns the next element, so this branch moves on without an increment.
      it = tables_.erase(it);
    } else {
      ++it;
    }
  }
}

TDbfDatabase& DbfDatabase() {
  // Built on the first call and destroyed at program exit, which deletes every table still
  // registered.
  static TDbfDatabase database;
  return database;
}
