// selvdbf index TABLE NDXFILE --field NAME: creates or rebuilds an index file
// on one field through the engine.
#pragma once

#include "tools/TCommand.h"

class TIndexCommand : public TCommand {
 public:
  std::string Name() const override { return "index"; }
  std::string Summary() const override { return "create or rebuild an index file on a field"; }
  std::string Help() const override;
  int Run(const std::vector<std::string>& args) override;
};
