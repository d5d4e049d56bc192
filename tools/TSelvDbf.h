// The selvdbf tool: picks the command named by the first argument, prints
// help and version, and turns errors into messages and exit statuses
// (0 success, 1 failure or problems found, 2 wrong usage).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/TCommand.h"

class TSelvDbf {
 public:
  TSelvDbf();
  ~TSelvDbf();
  int Run(const std::vector<std::string>& args);

  static std::string Version();

 private:
  // Runs what |args| ask for; Run then checks that the output was written.
  int Dispatch(const std::vector<std::string>& args);
  std::string Help() const;
  TCommand* Find(const std::string& name) const;

  std::vector<std::unique_ptr<TCommand>> commands_;
};
