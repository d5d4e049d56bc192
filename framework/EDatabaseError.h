// The framework's error: a misuse of a dataset or a field (closed dataset,
// unknown field, wrong state, impossible conversion ...).
#pragma once

#include "platform/Exception.h"

class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};
