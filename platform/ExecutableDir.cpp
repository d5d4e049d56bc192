/*
 * Finds the running executable's directory by reading the /proc/self/exe link and keeping
 * everything up to its last '/'.
 */
#include "platform/ExecutableDir.h"

#include <unistd.h>

#include <vector>

std::string ExecutableDir() {
  std::vector<char> buffer(4096);
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  // An unreadable link yields "./".
  if (n <= 0) return "./";
  std::string path(buffer.data(), static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}
