// Test support: runs a program (selvdbf by default) as a child process and
// collects its exit status and everything it printed.
#pragma once

#include <string>
#include <vector>

struct ToolResult {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Runs selvdbf with |args|; |input| is its standard input.
ToolResult RunTool(const std::vector<std::string>& args, const std::string& input = "");

// Runs selvdbf with its standard error on a pseudo-terminal and its standard
// output on /dev/null; returns what reached the terminal in Err.
ToolResult RunToolOnTerminal(const std::vector<std::string>& args);

// Runs |program| (a path) with |args|.
ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input = "");
