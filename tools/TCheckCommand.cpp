#include "tools/TCheckCommand.h"

#include <iostream>

#include "dbf/TDbfDatabase.h"
#include "dbf/TDbfFile.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "tools/TArguments.h"
#include "tools/TIndexChecker.h"
#include "tools/TProgressBar.h"
#include "tools/TTableChecker.h"
#include "tools/TTableHandle.h"

std::string TCheckCommand::Help() const {
  return "Usage: selvdbf check TABLE [NDXFILE...]\n"
         "\n"
         "Verifies the table's header and field descriptors, its record count against\n"
         "the file size, the deletion flags, every memo reference (a block inside the\n"
         "memo file, every memo readable) and each index file given: its header, the\n"
         "order of its keys, the bounds in its interior pages, and that every record,\n"
         "live or deleted, is in it exactly once under its current key.\n"
         "\n"
         "Prints each problem on standard output; exits with 1 when there is any,\n"
         "with 0 (after \"no problems found\") when there is none.\n";
}

int TCheckCommand::Run(const std::vector<std::string>& args) {
  TArguments a(args, {});
  if (a.HelpRequested()) {
    std::cout << Help() << std::flush;
    return 0;
  }
  a.RequirePositional(1, SIZE_MAX, "TABLE");
  const std::string spelled = TTableHandle::TablePath(a.Positional()[0]);
  const std::string path = FindExistingPath(spelled).value_or(spelled);
  std::vector<std::string> problems;
  TTableChecker checker(path);
  if (checker.CheckHeader(problems)) {
    try {
      TTableHandle handle(path, true);
      TProgressBar progress("check", handle->GetRecordCount(), handle->GetRecordCount() >= 20000);
      checker.CheckRecords(handle.Table(), problems, [&](int64_t done) { progress.Update(done); });
      progress.Finish();
      for (size_t i = 1; i < a.Positional().size(); ++i) {
        const std::string& ndx = a.Positional()[i];
        try {
          TIndexChecker index(FindExistingPath(ndx).value_or(ndx));
          const int field = TTableHandle::FieldIndex(handle.Table(), index.KeyFieldName());
          if (field < 0) {
            problems.push_back(index.Path() + ": the key field \"" + index.KeyFieldName() +
                               "\" is not a field of the table");
            index.Check(nullptr, -1, problems);
          } else {
            index.Check(&handle.Table(), field, problems);
          }
        } catch (const Exception& e) {
          problems.push_back(e.what());
        }
      }
    } catch (const Exception& e) {
      problems.push_back(path + ": " + e.what());
    }
  }
  std::string out;
  for (const std::string& p : problems) out += p + "\n";
  if (problems.empty()) out = path + ": no problems found\n";
  std::cout << out << std::flush;
  return problems.empty() ? 0 : 1;
}
