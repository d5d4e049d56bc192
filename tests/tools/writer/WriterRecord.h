// What the test writer puts into record n, so that a reader can tell a whole
// record from a damaged one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Sorts like n: the index on TEXT lists the records in physical order.
inline std::string WriterText(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "R%08d", static_cast<int>(n));
  return text;
}

// From 1 byte to a little over two 512-byte blocks, so that memos both fill
// and straddle blocks.
inline std::string WriterMemo(int32_t n) {
  const size_t length = static_cast<size_t>(n) * 37 % 1100 + 1;
  std::string memo = "memo " + std::to_string(n) + ":";
  while (memo.size() < length) memo += static_cast<char>('a' + (memo.size() + n) % 26);
  memo.resize(length);
  return memo;
}
