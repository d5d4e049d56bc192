// The engine's exception classes.  They carry only their message text.
#pragma once

#include "platform/Exception.h"

class EDbfFile : public Exception {
 public:
  using Exception::Exception;
};

class EDbfFileError : public EDbfFile {
 public:
  using EDbfFile::EDbfFile;
};
