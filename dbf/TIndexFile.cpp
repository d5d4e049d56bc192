#include "dbf/TIndexFile.h"

void TIndexFile::AddKey(int32_t, const uint8_t*) {}
void TIndexFile::ReplaceKey(int32_t, const uint8_t*, const uint8_t*) {}
