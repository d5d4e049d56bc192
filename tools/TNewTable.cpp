#include "tools/TNewTable.h"

#include <unistd.h>

#include <cstdio>

#include "dbf/TDBTFile.h"
#include "dbf/TDbfDatabase.h"
#include "dbf/TDbfFile.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "tools/TFileReplacement.h"
#include "tools/TSignalCleanup.h"

std::string TNewTable::TempPath(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return dir + "." + name + ".import-" + std::to_string(::getpid()) + ".dbf";
}

TNewTable::TNewTable(const std::string& target, const TDbfFieldDefs& defs, TSignalCleanup* cleanup) {
  tablePath_ = TempPath(target);
  // The memo file is named after the table, also when creating the
  // structure fails before it is opened.
  memoPath_ = ChangeFileExt(tablePath_, ExtensionLike(tablePath_, ".dbt"));
  if (cleanup) {
    cleanup->Add(tablePath_);
    cleanup->Add(memoPath_);
  }
  table_ = DbfDatabase().OpenTable(tablePath_, true, true, false);
  try {
    table_->CreateTable(defs, ".dbt", 512);
  } catch (...) {
    Discard();
    throw;
  }
  if (table_->MemoFile()) {
    memoPath_ = table_->MemoFile()->PathName();
  } else {
    memoPath_.clear();
  }
}

TNewTable::~TNewTable() {
  if (!committed_) Discard();
}

std::string TNewTable::MemoTarget(const std::string& target) {
  const std::string spelled = ChangeFileExt(target, ExtensionLike(target, ".dbt"));
  return FindExistingPath(spelled).value_or(spelled);
}

void TNewTable::Commit(const std::string& target) {
  table_->WriteHeader();
  DbfDatabase().CloseTable(table_);
  table_ = nullptr;
  TFileReplacement replacement;
  // The memo file beside an existing table is part of it and goes with it;
  // one beside no table is left alone unless the new memo file takes its
  // place.
  if (!memoPath_.empty() || FindExistingPath(target)) replacement.Add(memoPath_, MemoTarget(target));
  replacement.Add(tablePath_, target);
  replacement.Commit();
  committed_ = true;
}

void TNewTable::Discard() {
  if (table_) DbfDatabase().CloseTable(table_);
  table_ = nullptr;
  std::remove(tablePath_.c_str());
  std::remove((memoPath_.empty() ? ChangeFileExt(tablePath_, ExtensionLike(tablePath_, ".dbt")) : memoPath_).c_str());
}
