#include "tools/TIndexCommand.h"

#include <iostream>

#include "platform/Exception.h"
#include "tools/EUsageError.h"
#include "tools/TArguments.h"

std::string TIndexCommand::Help() const {
  return "Usage: selvdbf index TABLE NDXFILE --field NAME\n"
         "\n"
         "Creates the index file NDXFILE on the field NAME of TABLE, or rebuilds it\n"
         "when it exists, with the key of every record, live or deleted.  The new\n"
         "index is built beside the old one and replaces it only when complete.\n";
}

int TIndexCommand::Run(const std::vector<std::string>& args) {
  TArguments a(args, {{"field", true}});
  if (a.HelpRequested()) {
    std::cout << Help() << std::flush;
    return 0;
  }
  a.RequirePositional(2, 2, "TABLE and NDXFILE");
  if (!a.Has("field")) throw EUsageError("--field NAME is needed");
  throw Exception("building indexes is not available yet");
}
