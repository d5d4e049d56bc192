/*
 * Implements the per-test temporary directory and the whole-file and little-endian byte helpers
 * declared beside it.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
  // The process id together with this shared atomic counter keeps names distinct between objects
  // in one process and between test processes running at once.
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          ("selv_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  // Anything left under the same name by an earlier process with the same pid is removed first, so
  // each test starts empty.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked after writing, so a failed open or a short write throws with the
  // path in the message.
  if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector rather than an error.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutLE16(Bytes& b, size_t at, uint16_t v) {
  // The Put helpers extend the vector with zeros so they can write past its end, while the Get
  // helpers use at() and throw out_of_range instead; for example, 0x1234 is stored as 0x34 and
  // then 0x12.
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

void PutLE32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

uint16_t GetLE16(const Bytes& b, size_t at) { return uint16_t(b.at(at) | b.at(at + 1) << 8); }

uint32_t GetLE32(const Bytes& b, size_t at) {
  return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
         uint32_t(b.at(at + 3)) << 24;
}
