// Wrong use of the command line: the tool prints the message and exits with
// status 2.
#pragma once

#include "platform/Exception.h"

class EUsageError : public Exception {
 public:
  using Exception::Exception;
};
