/*
 * Builds the assertion message from the file and line that SELV_ASSERT passes.
 */
#include "platform/Exception.h"

EAssertionFailed::EAssertionFailed(const char* file, int line)
    : Exception("Assertion failure (" + std::string(file) + ", line " + std::to_string(line) + ")") {}
