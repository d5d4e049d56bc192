#include "tools/TOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Exception.h"

TOutput::~TOutput() {
  try {
    Flush();
  } catch (const Exception&) {
    // Reported by the explicit Flush at the end of a command; a destructor
    // running during an error must not throw again.
  }
}

void TOutput::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      buffer_.clear();
      throw Exception(std::string("cannot write the output: ") + std::strerror(err));
    }
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
}
