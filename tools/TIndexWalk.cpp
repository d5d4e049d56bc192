#include "tools/TIndexWalk.h"

#include "dbf/TVirtualCursor.h"
#include "platform/Exception.h"

TIndexWalk::TIndexWalk(TDbfFile& table, const std::string& path) : table_(table) {
  throw Exception(path + ": walking an index is not available yet");
}

TIndexWalk::~TIndexWalk() = default;

int32_t TIndexWalk::First() { return 0; }
int32_t TIndexWalk::Next() { return 0; }
