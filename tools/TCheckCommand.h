// selvdbf check TABLE [NDXFILE...]: verifies the table, its memo file and
// the given index files; prints each problem and exits with 1 when there is
// any.
#pragma once

#include "tools/TCommand.h"

class TCheckCommand : public TCommand {
 public:
  std::string Name() const override { return "check"; }
  std::string Summary() const override { return "verify a table, its memo file and index files"; }
  std::string Help() const override;
  int Run(const std::vector<std::string>& args) override;
};
