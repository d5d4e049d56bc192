/*
 * Implements the engine's path rules on Linux: ASCII case folding, case-insensitive lookup of a
 * spelled path, and path editing on strings. FindExistingPath tries the spelling first, then walks
 * its components and calls MatchInDirectory whenever a component does not exist as written.
 * ExpandFileName, ChangeFileExt and ExtensionLike only edit strings and never touch the file
 * system.
 */
#include "platform/Paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of |dir| whose name equals |name| without regard to ASCII case;
// an exact match wins over others.
std::optional<std::string> MatchInDirectory(const std::string& dir, const std::string& name) {
  // Every directory has these entries, so they are returned without reading it.
  if (name == "." || name == "..") return name;
  // An empty |dir| stands for the current directory.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    if (entry == name) {
      found = entry;
      break;
    }
    // Only the first case-insensitive match in readdir order is kept; a later exact match still
    // replaces it.
    if (!found && SameTextAscii(entry, name)) found = entry;
  }
  ::closedir(d);
  return found;
}

}  // namespace

std::vector<std::string> SplitPathComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}


std::string UpperCaseAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool SameTextAscii(const std::string& a, const std::string& b) {
  // The size test settles most unequal names before any copy is made.
  return a.size() == b.size() && UpperCaseAscii(a) == UpperCaseAscii(b);
}

std::optional<std::string> FindExistingPath(const std::string& spelled) {
  if (spelled.empty()) return std::nullopt;
  if (Exists(spelled)) return spelled;
  const bool absolute = spelled[0] == '/';
  std::string resolved = absolute ? "/" : "";
  for (const std::string& part : SplitPathComponents(spelled)) {
    // |resolved| is either empty or ends with '/'; for "data/orders.dbf" it is "" and then
    // "data/", and each candidate is built by plain concatenation.
    std::string dir = resolved.empty() ? "." : resolved;
    std::string candidate = resolved + part;
    std::string next;
    if (Exists(candidate)) {
      next = candidate;
    } else {
      auto match = MatchInDirectory(dir, part);
      if (!match) return std::nullopt;
      next = resolved + *match;
    }
    resolved = next + "/";
  }
  // Drops the trailing '/' added by the loop, but keeps "/" alone for the root.
  if (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
  if (!Exists(resolved)) return std::nullopt;
  return resolved;
}

std::string ExpandFileName(const std::string& path, const std::string& base) {
  std::string full = path;
  if (path.empty() || path[0] != '/') {
    full = base;
    if (!full.empty() && full.back() != '/') full += '/';
    full += path;
  }
  const bool absolute = !full.empty() && full[0] == '/';
  std::vector<std::string> out;
  for (const std::string& part : SplitPathComponents(full)) {
    if (part == ".") continue;
    // A ".." removes the previous component; with none left, it stays in a relative path
    // ("a/../../b" gives "../b") and is dropped in an absolute one ("/../b" gives "/b").
    if (part == "..") {
      if (!out.empty() && out.back() != "..")
        out.pop_back();
      else if (!absolute)
        out.push_back(part);
      continue;
    }
    out.push_back(part);
  }
  std::string result = absolute ? "/" : "";
  for (size_t i = 0; i < out.size(); ++i) {
    if (i) result += '/';
    result += out[i];
  }
  // A trailing '/' in the input is kept unless nothing remains.
  if (!full.empty() && full.back() == '/' && !out.empty()) result += '/';
  return result;
}

std::string ChangeFileExt(const std::string& path, const std::string& extension) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // A dot before the last '/' belongs to a directory name: "v1.2/file" becomes "v1.2/file.dbt".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    return path.substr(0, dot) + extension;
  return path + extension;
}

std::string ExtensionLike(const std::string& path, const std::string& extension) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  bool hasLetter = false, hasLower = false;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') hasLower = hasLetter = true;
    if (c >= 'A' && c <= 'Z') hasLetter = true;
  }
  std::string result = extension;
  for (char& c : result) {
    // "ORDERS.DBF" gives ".DBT", while "orders" and "123" (which has no letters) both give ".dbt".
    if (hasLetter && !hasLower) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return result;
}
