#include "tools/TArguments.h"

#include "tools/EUsageError.h"

TArguments::TArguments(const std::vector<std::string>& args, const std::vector<Option>& options) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      positional_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      values_["help"] = "";
      continue;
    }
    if (arg.rfind("--", 0) != 0) throw EUsageError("unknown option " + arg);
    std::string name = arg.substr(2);
    std::string value;
    bool hasValue = false;
    if (size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      hasValue = true;
    }
    const Option* option = nullptr;
    for (const Option& o : options)
      if (o.Name == name) option = &o;
    if (!option) throw EUsageError("unknown option --" + name);
    if (option->TakesValue && !hasValue) {
      if (i + 1 >= args.size()) throw EUsageError("option --" + name + " needs a value");
      value = args[++i];
    } else if (!option->TakesValue && hasValue) {
      throw EUsageError("option --" + name + " takes no value");
    }
    if (values_.count(name)) throw EUsageError("option --" + name + " given twice");
    values_[name] = value;
  }
}

std::string TArguments::Value(const std::string& name, const std::string& fallback) const {
  auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

void TArguments::RequirePositional(size_t min, size_t max, const std::string& what) const {
  if (positional_.size() < min) throw EUsageError("missing " + what);
  if (positional_.size() > max)
    throw EUsageError("unexpected argument \"" + positional_[max] + "\"");
}
