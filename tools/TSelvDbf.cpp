/*
 * Runs the command named by the first argument, or prints help or the version, and turns each
 * outcome into an exit status. Run calls Dispatch and then flushes standard output, so a failed
 * write turns any status into 1. Dispatch reports exceptions a command throws, prefixed with its
 * name: usage errors give 2, other standard exceptions give 1.
 */
#include "tools/TSelvDbf.h"

#include <cstdio>
#include <iostream>
#include <new>

#include "platform/Exception.h"
#include "tools/EUsageError.h"
#include "tools/TCheckCommand.h"
#include "tools/TDumpCommand.h"
#include "tools/TImportCommand.h"
#include "tools/TIndexCommand.h"
#include "tools/TInfoCommand.h"

#ifndef SELV_VERSION
// A build that does not define the version reports "0".
#define SELV_VERSION "0"
#endif

// The order here is the order in which Help lists the commands.
TSelvDbf::TSelvDbf() {
  commands_.push_back(std::make_unique<TInfoCommand>());
  commands_.push_back(std::make_unique<TDumpCommand>());
  commands_.push_back(std::make_unique<TImportCommand>());
  commands_.push_back(std::make_unique<TIndexCommand>());
  commands_.push_back(std::make_unique<TCheckCommand>());
}

TSelvDbf::~TSelvDbf() = default;

std::string TSelvDbf::Version() { return std::string("selvdbf ") + SELV_VERSION; }

std::string TSelvDbf::Help() const {
  std::string text =
      "Usage: selvdbf COMMAND [ARGUMENTS]\n"
      "\n"
      "Reads, writes and checks dBase tables (.dbf) with their memo files (.dbt)\n"
      "and index files (.ndx).\n"
      "\n"
      "Commands:\n";
  for (const auto& c : commands_) {
    std::string name = "  " + c->Name();
    // Names are padded to ten columns so the summaries line up; a longer name is cut to fit.
    name.resize(10, ' ');
    text += name + c->Summary() + "\n";
  }
  text +=
      "\n"
      "Options:\n"
      "  --help     show this text; \"selvdbf COMMAND --help\" describes a command\n"
      "  --version  show the version\n"
      "\n"
      "Exit status: 0 success, 1 failure (or problems found by check), 2 wrong usage.\n";
  return text;
}

TCommand* TSelvDbf::Find(const std::string& name) const {
  for (const auto& c : commands_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

int TSelvDbf::Run(const std::vector<std::string>& args) {
  const int status = Dispatch(args);
  // Output that did not reach its file (a full disk, /dev/full) is a
  // failure, whatever the command thought.
  std::cout.flush();
  // The failure state is cleared, and the command is looked up again only to name it in the
  // message.
  if (!std::cout) {
    std::cout.clear();
    const TCommand* command = args.empty() ? nullptr : Find(args[0]);
    std::cerr << "selvdbf" << (command ? " " + command->Name() : "") << ": cannot write the output\n";
    return 1;
  }
  return status;
}

int TSelvDbf::Dispatch(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::cerr << "selvdbf: a command is needed (see selvdbf --help)\n";
    return 2;
  }
  const std::string& first = args[0];
  // Help is checked before the command lookup, so "help dump" prints that command's help without
  // running it.
  if (first == "--help" || first == "-h" || first == "help") {
    if (args.size() > 1) {
      if (TCommand* c = Find(args[1])) {
        std::cout << c->Help() << std::flush;
        return 0;
      }
      std::cerr << "selvdbf: unknown command \"" << args[1] << "\" (see selvdbf --help)\n";
      return 2;
    }
    std::cout << Help() << std::flush;
    return 0;
  }
  if (first == "--version") {
    std::cout << Version() << "\n" << std::flush;
    return 0;
  }
  TCommand* command = Find(first);
  if (!command) {
    std::cerr << "selvdbf: unknown command \"" << first << "\" (see selvdbf --help)\n";
    return 2;
  }
  const std::string prefix = "selvdbf " + command->Name() + ": ";
  try {
    // The command receives only the arguments after its own name.
    return command->Run(std::vector<std::string>(args.begin() + 1, args.end()));
  } catch (const EUsageError& e) {
    std::cerr << prefix << e.what() << " (see selvdbf " << command->Name() << " --help)\n";
    return 2;
  } catch (const std::bad_alloc&) {
    std::cerr << prefix << "out of memory\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << prefix << e.what() << "\n";
    return 1;
  }
}
