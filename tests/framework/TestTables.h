// Small datasets shared by the framework tests.
#pragma once

#include <memory>
#include <string>

#include "TTestDataSet.h"

// ID (integer) and NAME (string 20); row i holds i + 1 and "r<i + 1>".
inline std::unique_ptr<TTestDataSet> NumberedRows(int count) {
  auto ds = std::make_unique<TTestDataSet>(
      std::vector<TTestColumn>{{"ID", ftInteger}, {"NAME", ftString, 20}});
  for (int i = 1; i <= count; ++i) ds->AddRow({i, "r" + std::to_string(i)});
  return ds;
}

// The IDs met walking forwards from First to Eof.
inline std::vector<int> WalkForward(TDataSet& ds) {
  std::vector<int> ids;
  ds.First();
  while (!ds.Eof()) {
    ids.push_back(ds.FieldByName("ID").AsInteger());
    ds.Next();
  }
  return ids;
}

inline std::vector<int> WalkBackward(TDataSet& ds) {
  std::vector<int> ids;
  ds.Last();
  while (!ds.Bof()) {
    ids.push_back(ds.FieldByName("ID").AsInteger());
    ds.Prior();
  }
  return ids;
}
