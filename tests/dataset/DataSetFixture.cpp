/*
 * Carries out the fixture declared in the header: datasets and tables are placed in the test's
 * temporary directory, and the walk helpers read one field record by record until the dataset runs
 * off either end. RunDbfRead pipes a Python snippet through the shell to an outside reader.
 */
#include "dataset/DataSetFixture.h"

#include <cstdio>

#include "dbf/TDbfDatabase.h"
#include "framework/TField.h"
#include "platform/Paths.h"

// The destructor body runs before the dir member is destroyed, so the tables are released while
// their directory still exists.
DataSetFixture::~DataSetFixture() { ForgetTables(); }

void DataSetFixture::ForgetTables() { DbfDatabase().ForgetTablesIn(dir.Path().string()); }

std::unique_ptr<TDbfDataSet> DataSetFixture::NewDataSet(const std::string& tableName) {
  auto ds = std::make_unique<TDbfDataSet>();
  ds->SetFilePath(dir.Path().string());
  ds->SetTableName(tableName);
  return ds;
}

std::string DataSetFixture::Make(const std::string& tableName,
                                 const std::vector<ColumnSpec>& columns,
                                 const std::vector<RowSpec>& rows) {
  const std::string path = dir.File(tableName);
  MakeTable(path, columns, rows);
  return path;
}

std::vector<std::string> DataSetFixture::Walk(TDbfDataSet& ds, const std::string& fieldName) {
  std::vector<std::string> out;
  TField& field = ds.FieldByName(fieldName);
  for (; !ds.Eof(); ds.Next()) out.push_back(field.AsString());
  return out;
}

std::vector<std::string> DataSetFixture::WalkBack(TDbfDataSet& ds, const std::string& fieldName) {
  std::vector<std::string> out;
  TField& field = ds.FieldByName(fieldName);
  for (; !ds.Bof(); ds.Prior()) out.push_back(field.AsString());
  return out;
}

std::string RunDbfRead(const std::string& script, bool& ok) {
  ok = std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") == 0;
  if (!ok) return {};
  // The script is wrapped in single quotes for the shell, so it must contain none; the snippets
  // use double quotes instead.
  const std::string command = "/usr/bin/python3 -c '" + script + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ok = false;
    return {};
  }
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  // pclose gives the raw wait status, so a failing script shows up as a mismatch in the compared
  // text.
  if (status != 0) out += "[exit status " + std::to_string(status) + "]";
  return out;
}
