// A file opened with the sharing rules of the engine.
//
// Sharing between processes is done with POSIX open-file-description locks on
// the whole file: a stream opened for writing (or created) holds a write lock,
// so a second writer anywhere is refused; read-only streams take no lock and
// never block anyone.  Reads and writes go straight to the file with one
// pread/pwrite call each, at an explicit offset or at the stream's position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TFileStream {
 public:
  enum class Mode {
    kOpenRead,       // existing file, read only, no lock
    kOpenReadWrite,  // existing file, read and write, write lock
    kCreate,         // create (or open) for read and write, write lock
  };

  // Opens |path| as spelled.  Throws EFOpenError or EFCreateError with a
  // message that names the file.
  TFileStream(const std::string& path, Mode mode);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  const std::string& Path() const { return path_; }
  bool Writable() const { return writable_; }

  int64_t Size() const;
  // Whether |path| names the file this stream has open (and not another file
  // renamed into its place since, or nothing).
  bool IsNamedBy(const std::string& path) const;
  // Truncates or extends the file.  Throws EInOutError when refused.
  void SetSize(int64_t size);

  int64_t Position() const { return position_; }
  void Seek(int64_t position) { position_ = position; }

  // Reads up to |count| bytes; returns how many arrived.  A short read leaves
  // the rest of |buffer| untouched and is not an error.
  size_t ReadAt(int64_t offset, void* buffer, size_t count);
  size_t Read(void* buffer, size_t count);

  // Writes all |count| bytes or throws EInOutError naming the file.
  void WriteAt(int64_t offset, const void* buffer, size_t count);
  void Write(const void* buffer, size_t count);

 private:
  std::string path_;
  int fd_ = -1;
  bool writable_ = false;
  int64_t position_ = 0;
};
