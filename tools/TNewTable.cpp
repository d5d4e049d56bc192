#include "tools/TNewTable.h"

#include <unistd.h>

#include <cstdio>

#include "dbf/TDBTFile.h"
#include "dbf/TDbfDatabase.h"
#include "dbf/TDbfFile.h"
#include "platform/Exception.h"
#include "platform/Paths.h"

TNewTable::TNewTable(const std::string& target, const TDbfFieldDefs& defs) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string temp = dir + "." + name + ".import-" + std::to_string(::getpid()) + ".dbf";
  table_ = DbfDatabase().OpenTable(temp, true, true, false);
  tablePath_ = table_->PathName();
  try {
    table_->CreateTable(defs, ".dbt", 512);
  } catch (...) {
    Discard();
    throw;
  }
  if (table_->MemoFile()) memoPath_ = table_->MemoFile()->PathName();
}

TNewTable::~TNewTable() {
  if (!committed_) Discard();
}

void TNewTable::Commit(const std::string& target) {
  table_->WriteHeader();
  DbfDatabase().CloseTable(table_);
  if (!memoPath_.empty()) {
    const std::string memoTarget = ChangeFileExt(target, ExtensionLike(target, ".dbt"));
    if (std::rename(memoPath_.c_str(), memoTarget.c_str()) != 0)
      throw Exception(memoTarget + ": cannot put the memo file in place");
  }
  if (std::rename(tablePath_.c_str(), target.c_str()) != 0)
    throw Exception(target + ": cannot put the table in place");
  committed_ = true;
}

void TNewTable::Discard() {
  if (table_) DbfDatabase().CloseTable(table_);
  std::remove(tablePath_.c_str());
  // The temporary memo file is named after the temporary table, also when
  // creating the structure failed before it was opened.
  const std::string memo =
      memoPath_.empty() ? ChangeFileExt(tablePath_, ExtensionLike(tablePath_, ".dbt")) : memoPath_;
  std::remove(memo.c_str());
}
