// Which kind of table a file is, from its version byte and descriptor
// layout, for the commands that read tables: info, dump, index and check
// accept the same tables and refuse the others with the same message.
//
// The engine reads any version byte (unknown ones as dBase III), and reads
// 0x30 and 0xF5 with 68-byte headers.  FoxPro writes those two bytes with a
// 32-byte header and 32-byte descriptors, so read the engine's way its
// tables come out as field garbage; they are named and refused instead, as
// are version bytes no dBase program is known to write.
#pragma once

#include <cstdint>
#include <string>

class TTableFormat {
 public:
  // The format in words ("dBase IV with memo"); empty for unknown bytes.
  static std::string Name(uint8_t version);

  // Empty when the tools read the table at |path|; otherwise the reason,
  // naming the format ("a FoxPro table (version byte 0xF5): ...").  Files
  // shorter than a header prefix, missing or empty, are left to the engine.
  static std::string Refusal(const std::string& path);

 private:
  static bool FoxProLayout(const uint8_t* header, int64_t size);
};
