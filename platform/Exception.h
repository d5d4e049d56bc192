// Exceptions of the platform layer.
//
// Every failure in Selvoran is reported by throwing an exception that carries a
// message text; nothing is logged and no error codes are returned.  The engine
// and the framework derive their own classes from Exception.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  const std::string message() const { return what(); }
};

// A file could not be opened (missing rights, or another process writes it).
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

// A file could not be created.
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};

// The operating system refused or cut short a write, or a size change.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// An internal invariant of the index engine does not hold.  The message is
// "Assertion failure" followed by the source file and line.
class EAssertionFailed : public Exception {
 public:
  EAssertionFailed(const char* file, int line);
};

#define SELV_ASSERT(cond)                                  \
  do {                                                     \
    if (!(cond)) throw EAssertionFailed(__FILE__, __LINE__); \
  } while (0)
