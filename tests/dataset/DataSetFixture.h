// Test support for the table component: a temporary directory whose table
// files are released from the registry when the test ends, and a dataset
// pointed at a table there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dataset/TDbfDataSet.h"
#include "dataset/TableMaker.h"
#include "support/TempDir.h"

class DataSetFixture : public ::testing::Test {
 protected:
  ~DataSetFixture() override;

  // A closed dataset on |tableName| in the temporary directory.
  std::unique_ptr<TDbfDataSet> NewDataSet(const std::string& tableName);
  // MakeTable in the temporary directory; returns the full path.
  std::string Make(const std::string& tableName, const std::vector<ColumnSpec>& columns,
                   const std::vector<RowSpec>& rows);
  // The texts of |fieldName| in dataset order, from the current record on.
  static std::vector<std::string> Walk(TDbfDataSet& ds, const std::string& fieldName);
  static std::vector<std::string> WalkBack(TDbfDataSet& ds, const std::string& fieldName);
  // Releases every registered table under the temporary directory.
  void ForgetTables();

  TempDir dir;
};

// Runs a Python snippet with python3-dbfread (an independent reader in a
// fresh process); answers its standard output (with the exit status when
// it failed), or nothing with |ok| false when the reader is not installed.
std::string RunDbfRead(const std::string& script, bool& ok);
