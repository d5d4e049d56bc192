/*
 * Creates a private temporary directory on the first call to FuzzDirectory, under /dev/shm when
 * that exists and else under /tmp, and writes each input into it as a named file. A function-local
 * static owns the directory and deletes it, with everything in it, when the process exits.
 * WriteFuzzTable splits one input at the first kMemoSeparator into a table file and a memo file.
 * It removes the earlier memo file first, so a table without a memo part never meets a stale one.
 */
#include "fuzz/FuzzFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "fuzz/FuzzTargets.h"

namespace {

std::string MakeDirectory() {
  // Memory-backed when the system has it: the targets write every input.
  std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/selv-fuzz-XXXXXX";
  // mkdtemp replaces the six X's in place, so on success pattern already holds the path of the new
  // directory.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a directory in " + base);
  return pattern;
}

struct Directory {
  std::string path = MakeDirectory();
  ~Directory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& FuzzDirectory() {
  static Directory directory;
  return directory.path;
}

std::string WriteFuzzFile(const std::string& name, const void* data, size_t size) {
  const std::string path = FuzzDirectory() + "/" + name;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + path);
  const auto* p = static_cast<const char*>(data);
  // A single write may take fewer bytes than asked, so the loop repeats until all are written; a
  // return of zero or less counts as failure rather than looping forever.
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0) {
      close(fd);
      throw std::runtime_error("cannot write " + path);
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  close(fd);
  return path;
}

std::string WriteFuzzTable(const std::string& name, const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Only the first separator counts. For "abcSELVMEMOxyz" the table is "abc" and the memo is
  // "xyz"; with no separator, split is npos and the whole input becomes the table.
  const size_t split = input.find(kMemoSeparator);
  const std::string_view table = input.substr(0, split);
  // Removed before writing, so an input without a memo part leaves no .dbt file behind.
  RemoveFuzzFile(name + ".dbt");
  const std::string path = WriteFuzzFile(name + ".dbf", table.data(), table.size());
  if (split != std::string_view::npos) {
    const std::string_view memo = input.substr(split + std::string_view(kMemoSeparator).size());
    WriteFuzzFile(name + ".dbt", memo.data(), memo.size());
  }
  return path;
}

// std::remove's result is ignored, so a missing file is not an error.
void RemoveFuzzFile(const std::string& name) { std::remove((FuzzDirectory() + "/" + name).c_str()); }
