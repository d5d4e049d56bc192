// selvdbf dump TABLE: every record as JSON Lines, CSV or TSV, in physical
// order or in the order of an index within key bounds.
#pragma once

#include "tools/TCommand.h"

class TDumpCommand : public TCommand {
 public:
  std::string Name() const override { return "dump"; }
  std::string Summary() const override { return "write the records as JSON Lines, CSV or TSV"; }
  std::string Help() const override;
  int Run(const std::vector<std::string>& args) override;
};
