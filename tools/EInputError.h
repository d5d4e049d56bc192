// A line of import input that cannot be read: the tool reports it with its
// line number and writes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Exception.h"

class EInputError : public Exception {
 public:
  EInputError(int64_t line, const std::string& message) : Exception(message), line_(line) {}
  int64_t Line() const { return line_; }

 private:
  int64_t line_;
};
