// The silent exception: it ends an operation without an error to show.
// Raised when an error event answers daAbort, and by Abort() in event
// handlers that want to cancel (for example a BeforePost that refuses).
#pragma once

#include "platform/Exception.h"

class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

[[noreturn]] inline void Abort() { throw EAbort(); }
