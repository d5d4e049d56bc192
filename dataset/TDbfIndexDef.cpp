#include "dataset/TDbfIndexDef.h"

#include "platform/Paths.h"

void TDbfIndexDef::SetIndexFile(const std::string& name) { indexFile_ = UpperCaseAscii(name); }
