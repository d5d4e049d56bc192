// selvdbf: the command-line tool for the glossary's dBase data.
#include <string>
#include <vector>

#include "tools/TSelvDbf.h"

int main(int argc, char** argv) {
  TSelvDbf tool;
  return tool.Run(std::vector<std::string>(argv + 1, argv + argc));
}
