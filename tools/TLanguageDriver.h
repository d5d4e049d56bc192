// The language-driver byte (header offset 29): the code page of a table's
// text as dBase programs record it.  The engine keeps the byte as read;
// import writes it for the code page it converts to, and dump reads the
// text in that code page unless --encoding says otherwise.
#pragma once

#include <cstdint>
#include <string>

class TDbfFile;

class TLanguageDriver {
 public:
  static constexpr int kOffset = 29;
  // The code page that dump assumes when the byte is 0 or unknown.
  static constexpr int kDefaultCodePage = 874;

  // The byte for a code page given by its iconv name ("CP874", "TIS-620",
  // "WINDOWS-1252"); 0 when no byte stands for it (UTF-8, for one).
  static uint8_t ByteFor(const std::string& codePageName);
  // The code page number a byte stands for; 0 when it is 0 or unknown.
  static int CodePageOf(uint8_t driver);
  // The code page of |table|'s text: the one its byte names, else the
  // default.
  static int CodePageOfTable(const TDbfFile& table);
};
