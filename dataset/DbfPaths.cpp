/*
 * Keeps the component's base directory in one static string and builds the path helpers around it.
 * The base path starts as the executable's directory. Relative paths are completed against it,
 * upper-cased and given a trailing '/'. The helpers split a path at its last '/', compare
 * directories without regard to ASCII case, and map a directory onto its spelling on disk.
 */
#include "dataset/DbfPaths.h"

#include <vector>

#include "dbf/DbfFieldCodec.h"
#include "platform/ExecutableDir.h"
#include "platform/Paths.h"

namespace {

// A function-local static is built on first use, so callers in other files' static initialisation
// never reach it unconstructed.
std::string& BasePath() {
  static std::string path;
  return path;
}

}  // namespace

// The flag is set before the work, so later calls return at once; the executable's directory fills
// the base path only while it is still empty.
void StartDbfDataSetUnit() {
  static bool started = false;
  if (started) return;
  started = true;
  if (BasePath().empty()) BasePath() = ExecutableDir();
  SetTrimLeadingBlanks(true);
}

const std::string& DbfBasePath() {
  StartDbfDataSetUnit();
  return BasePath();
}

// The start-up runs first, so it cannot later overwrite the path given here.
void SetDbfBasePath(const std::string& path) {
  StartDbfDataSetUnit();
  BasePath() = path;
}

std::string CompletePath(const std::string& base, const std::string& path) {
  // For example, base "/opt/app/" and path "data" become "/opt/app/data", then "/OPT/APP/DATA/".
  std::string full = ExpandFileName(path, base);
  // An empty expansion stays empty rather than becoming a lone "/".
  if (!full.empty() && full.back() != '/') full += '/';
  return UpperCaseAscii(full);
}

std::string ExtractFilePath(const std::string& path) {
  // "a/b.dbf" splits into "a/" and "b.dbf"; "b.dbf" has an empty directory part.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CompleteFileName(const std::string& base, const std::string& name) {
  return CompletePath(base, ExtractFilePath(name)) + ExtractFileName(name);
}

std::string RelativeDirectory(const std::string& base, const std::string& directory) {
  const std::vector<std::string> from = SplitPathComponents(ExpandFileName("", base));
  const std::vector<std::string> to = SplitPathComponents(ExpandFileName(directory, base));
  size_t common = 0;
  // With base "/x/y/" and directory "/X/z", the components {x,y} and {X,z} share one, so the
  // result is "../z/".
  while (common < from.size() && common < to.size() && SameTextAscii(from[common], to[common]))
    ++common;
  std::string result;
  for (size_t i = common; i < from.size(); ++i) result += "../";
  for (size_t i = common; i < to.size(); ++i) result += to[i] + "/";
  return result;
}

std::string ResolveDirectoryCase(const std::string& path) {
  std::string directory = ExtractFilePath(path);
  // An empty directory part or a lone "/" has nothing to look up.
  if (directory.size() <= 1) return path;
  // The trailing '/' goes before the lookup and is put back when the file name is joined on.
  directory.pop_back();
  const std::optional<std::string> existing = FindExistingPath(directory);
  if (!existing) return path;
  return *existing + "/" + ExtractFileName(path);
}
