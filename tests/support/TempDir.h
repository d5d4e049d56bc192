// Test support: a fresh directory per test, and whole-file byte helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Owns a directory that the constructor creates fresh and the destructor removes with its
// contents; copying is deleted so that only one object removes it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Only joins |name| to the directory path and creates nothing on disk.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

using Bytes = std::vector<uint8_t>;

void WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);

// Put grows |b| when the bytes at |at| are missing, whereas Get throws.
void PutLE16(Bytes& b, size_t at, uint16_t v);
void PutLE32(Bytes& b, size_t at, uint32_t v);
uint16_t GetLE16(const Bytes& b, size_t at);
uint32_t GetLE32(const Bytes& b, size_t at);
