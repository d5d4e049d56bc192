#include "tools/TCheckCommand.h"

#include <dirent.h>

#include <algorithm>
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

namespace {

// Files that a cut-off import or replacement left beside the table |path|:
// the old table and memo file moved aside, the new ones not yet in place.
std::vector<std::string> Leftovers(const std::string& path, bool tablePresent) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string stem = UpperCaseAscii(ChangeFileExt(path.substr(folder.size()), ""));
  std::vector<std::string> found;
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return found;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    const std::string upper = UpperCaseAscii(name);
    // ".NAME.DBF.replaced-PID", ".NAME.DBT.replaced-PID", ".NAME.DBF.import-PID.dbf/.dbt"
    if (upper.rfind("." + stem + ".", 0) != 0) continue;
    const std::string rest = upper.substr(stem.size() + 2);
    const size_t replaced = rest.find(".REPLACED-");
    if (replaced != std::string::npos && (rest.substr(0, replaced) == "DBF" || rest.substr(0, replaced) == "DBT")) {
      const std::string original = name.substr(1, stem.size() + 4);
      found.push_back(folder + name + ": the old " + (rest[2] == 'F' ? "table" : "memo file") +
                      ", left by an import cut off while it replaced " + folder + original + "; " +
                      (tablePresent ? "the new table is in place, remove this file"
                                    : "rename it back to " + original + " (with its partner file)"));
    } else if (rest.rfind("DBF.IMPORT-", 0) == 0) {
      found.push_back(folder + name + ": a temporary file of an import that was cut off; remove it");
    }
  }
  ::closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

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
  const bool present = FindExistingPath(spelled).has_value();
  std::vector<std::string> problems = Leftovers(path, present);
  if (!present && !problems.empty()) {
    problems.insert(problems.begin(), path + ": the table is missing");
    for (const std::string& p : problems) std::cout << p << "\n";
    std::cout << std::flush;
    return 1;
  }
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
      const std::string message = e.what();
      problems.push_back(message.rfind(path + ": ", 0) == 0 ? message : path + ": " + message);
    }
  }
  std::string out;
  for (const std::string& p : problems) out += p + "\n";
  if (problems.empty()) out = path + ": no problems found\n";
  std::cout << out << std::flush;
  return problems.empty() ? 0 : 1;
}
