// The directory of the running executable, with a trailing '/'.
#pragma once

#include <string>

std::string ExecutableDir();
