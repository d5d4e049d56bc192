// The arguments of one command: options ("--name value", "--name=value",
// flags without a value) and the positional arguments in order.  "--" ends
// the options.  Anything unknown is a usage error.
#pragma once

#include <map>
#include <string>
#include <vector>

class TArguments {
 public:
  struct Option {
    std::string Name;  // without the leading "--"
    bool TakesValue = false;
  };

  // Throws EUsageError naming the offending argument.  "--help" and "-h" are
  // always accepted.
  TArguments(const std::vector<std::string>& args, const std::vector<Option>& options);

  const std::vector<std::string>& Positional() const { return positional_; }
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  std::string Value(const std::string& name, const std::string& fallback = "") const;
  bool HelpRequested() const { return Has("help"); }

  // Throws EUsageError unless between |min| and |max| positional arguments
  // were given; |what| names them in the message ("TABLE").
  void RequirePositional(size_t min, size_t max, const std::string& what) const;

 private:
  std::vector<std::string> positional_;
  std::map<std::string, std::string> values_;
};
