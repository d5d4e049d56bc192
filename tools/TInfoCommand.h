// selvdbf info TABLE: the table's header, fields, memo file and the index
// files beside it.
#pragma once

#include "tools/TCommand.h"

class TInfoCommand : public TCommand {
 public:
  std::string Name() const override { return "info"; }
  std::string Summary() const override { return "describe a table, its memo file and its indexes"; }
  std::string Help() const override;
  int Run(const std::vector<std::string>& args) override;

  // The index files (.ndx, any letter case) in the directory of |tablePath|,
  // sorted by name.
  static std::vector<std::string> IndexFilesBeside(const std::string& tablePath);
};
