/*
 * Reports on a table by reading its header bytes, scanning every record for deletion marks,
 * listing its field definitions in aligned columns, describing its memo file and checking each
 * .ndx file in its directory. All of the text is gathered in one string and written at the end. An
 * Exception from an index file becomes that file's line, so the remaining files are still listed.
 */
#include "tools/TInfoCommand.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

#include "dbf/TDBTFile.h"
#include "dbf/TDbfFile.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/TFieldType.h"
#include "tools/TArguments.h"
#include "tools/TIndexChecker.h"
#include "tools/TLanguageDriver.h"
#include "tools/TTableFormat.h"
#include "tools/TTableHandle.h"

namespace {

// Two upper-case hex digits after "0x"; 3 gives "0x03".
std::string Hex(uint8_t value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", value);
  return buf;
}

// Pads on the right only; longer text is kept whole, so a long field name pushes the later columns
// of its row to the right.
std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// Pads on the left to right-align numbers; text at or over the width is returned unchanged.
std::string RightAligned(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

}  // namespace

std::string TInfoCommand::Help() const {
  return "Usage: selvdbf info TABLE\n"
         "\n"
         "Shows the table's format level, version byte and format, the code page its\n"
         "header records, the date of its last update,\n"
         "its record count (live and deleted), its fields (name, type letter, width,\n"
         "decimals, dataset type), its memo file (format, block size, next free block)\n"
         "and the index files beside it with their key field, levels and key count.\n";
}

std::vector<std::string> TInfoCommand::IndexFilesBeside(const std::string& tablePath) {
  // "data/t.dbf" gives directory "data" and prefix "data/"; a bare "t.dbf" scans "." and returns
  // bare file names.
  const size_t slash = tablePath.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : tablePath.substr(0, slash);
  const std::string prefix = slash == std::string::npos ? "" : tablePath.substr(0, slash + 1);
  std::vector<std::string> found;
  // A table at "/t.dbf" leaves an empty directory string, which is read as the root.
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return found;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    // More than four characters are required, so a file named only ".ndx" is skipped; the
    // extension is upper-cased so any letter case matches.
    if (name.size() > 4 && UpperCaseAscii(name.substr(name.size() - 4)) == ".NDX")
      found.push_back(prefix + name);
  }
  ::closedir(d);
  // readdir returns names in no set order; sorting keeps the listing stable from run to run.
  std::sort(found.begin(), found.end());
  return found;
}

int TInfoCommand::Run(const std::vector<std::string>& args) {
  TArguments a(args, {});
  if (a.HelpRequested()) {
    std::cout << Help() << std::flush;
    return 0;
  }
  a.RequirePositional(1, 1, "TABLE");
  TTableHandle handle(a.Positional()[0], true);
  TDbfFile& table = handle.Table();
  const uint8_t* header = table.Header();
  std::string out;
  out += "Table:        " + handle.Path() + "\n";
  const std::string format = TTableFormat::Name(header[0]);
  out += "Format:       level " + std::to_string(table.FormatLevel()) + " (version byte " +
         Hex(header[0]) + ")" + (format.empty() ? "" : ", " + format) + "\n";
  const uint8_t driver = header[TLanguageDriver::kOffset];
  const int codePage = TLanguageDriver::CodePageOf(driver);
  // CodePageOf returns 0 for a byte it does not know; then the default code page is named as the
  // one used, and "unknown" is added unless the byte itself is 0.
  out += "Code page:    " +
         (codePage ? std::to_string(codePage) : "not recorded, read as " +
                                                    std::to_string(TLanguageDriver::kDefaultCodePage)) +
         " (language driver byte " + Hex(driver) + (codePage || driver == 0 ? "" : ", unknown") + ")\n";
  char date[32];
  // Byte 1 counts years from 1900, bytes 2 and 3 are month and day, printed zero-padded.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1900 + header[1], header[2], header[3]);
  out += std::string("Last update:  ") + date + "\n";

  const int32_t count = table.GetRecordCount();
  int32_t deleted = 0;
  std::vector<uint8_t> record(static_cast<size_t>(table.RecordSize()));
  // Records are numbered from 1; any first byte other than a space counts as deleted, not only the
  // usual deletion mark.
  for (int32_t r = 1; r <= count; ++r) {
    table.ReadRecord(r, record.data());
    if (record[0] != 0x20) ++deleted;
  }
  out += "Records:      " + std::to_string(count) + " (" + std::to_string(count - deleted) + " live, " +
         std::to_string(deleted) + " deleted)\n";
  out += "Header:       " + std::to_string(table.HeaderSize()) + " bytes, record length " +
         std::to_string(table.RecordSize()) + "\n";
  out += "Fields:       " + std::to_string(table.DbfFieldDefs().Count()) + "\n";
  out += "  NAME        TYPE  WIDTH  DEC  DATASET TYPE\n";
  for (int i = 0; i < table.DbfFieldDefs().Count(); ++i) {
    const TDbfFieldDef& def = *table.DbfFieldDefs().Items(i);
    const char letter = def.NativeFieldType();
    // A zero type letter prints as '?' so the column never holds a NUL.
    out += "  " + Padded(def.FieldName(), 12) + Padded(std::string(1, letter ? letter : '?'), 4) +
           RightAligned(std::to_string(def.Size()), 7) + RightAligned(std::to_string(def.Prec()), 5) +
           "  " + FieldTypeName(def.FieldType()) + "\n";
  }
  if (TDBTFile* memo = table.MemoFile()) {
    out += "Memo file:    " + memo->PathName() + "\n";
    out += std::string("  format:     ") +
           (memo->FormatLevel() == 2 ? "level 2, memos end with 1A 1A"
                                     : "length-prefixed blocks (FF FF 08 00)") +
           "\n";
    out += "  block size: " + std::to_string(memo->BlockSize()) + "\n";
    out += "  next free:  block " + std::to_string(memo->NextFreeBlock()) + "\n";
  } else {
    out += "Memo file:    none\n";
  }
  const std::vector<std::string> indexes = IndexFilesBeside(handle.Path());
  out += "Index files:  " + std::string(indexes.empty() ? "none" : std::to_string(indexes.size())) + "\n";
  for (const std::string& path : indexes) {
    try {
      // Each index file is opened and checked on its own inside the try, so one that cannot be
      // read still lets the rest be reported.
      TIndexChecker index(path);
      std::vector<std::string> problems;
      // Matching the key field against this table only adds a note; the index is checked either
      // way.
      const bool known = TTableHandle::FieldIndex(table, index.KeyFieldName()) >= 0;
      index.Check(nullptr, -1, problems);
      // Only whether any problem was found is shown here, with a pointer to the check command for
      // details.
      out += "  " + path + ": key " + (index.KeyFieldName().empty() ? "(none)" : index.KeyFieldName()) +
             (known ? "" : " (not a field of this table)") + ", " + std::to_string(index.Levels()) +
             (index.Levels() == 1 ? " level, " : " levels, ") + std::to_string(index.KeyCount()) + " keys" +
             (problems.empty() ? "" : " (damaged: see selvdbf check)") + "\n";
    } catch (const Exception& e) {
      out += "  " + path + ": " + e.what() + "\n";
    }
  }
  std::cout << out << std::flush;
  return 0;
}
