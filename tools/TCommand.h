// One command of selvdbf ("dump", "import", ...).
#pragma once

#include <string>
#include <vector>

class TCommand {
 public:
  virtual ~TCommand() = default;
  virtual std::string Name() const = 0;
  // One line for the tool's overview.
  virtual std::string Summary() const = 0;
  // The whole text of "selvdbf NAME --help".
  virtual std::string Help() const = 0;
  // Runs the command on the arguments after its name and returns the exit
  // status.  Wrong usage raises EUsageError, failures raise Exception.
  virtual int Run(const std::vector<std::string>& args) = 0;
};
