// selvdbf import TABLE --from FILE --fields LIST: a new table (and memo file)
// from UTF-8 CSV, TSV or JSON Lines.  The table is written under a
// temporary name beside the target and renamed into place only when every
// input line was stored; any fault leaves nothing behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/TCommand.h"

class CodePage;
class TDbfFieldDefs;

class TImportCommand : public TCommand {
 public:
  std::string Name() const override { return "import"; }
  std::string Summary() const override { return "create a table from CSV, TSV or JSON Lines"; }
  std::string Help() const override;
  int Run(const std::vector<std::string>& args) override;

 private:
  // Reads the input into a new table and puts it in place of |target|.
  int Write(const std::string& target, const TDbfFieldDefs& defs, const std::string& from,
            const std::string& format, const CodePage& codePage);

  // Reports at most this many faults before giving up.
  static constexpr size_t kMaxErrors = 20;
};
