// Damaged table, memo and index files, one case per kind of damage, each with
// the exact outcome it must have: the error raised (file names shown as
// <DIR>/NAME), or, where the engine reads around the damage by design, what
// it reads.  Nothing here may crash, read out of bounds or run unbounded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "dbf/EDbfFile.h"
#include "dbf/TDBTFile.h"
#include "dbf/TDbfFile.h"
#include "dbf/TIndexCursor.h"
#include "dbf/TIndexFile.h"
#include "platform/Paths.h"
#include "support/DbfBytes.h"

namespace {

// --- Tables ------------------------------------------------------------------

// Opens the table read-only and reads every record.
std::string OpenTable(const std::string& path) {
  // Reads every record, so a damaged layout fails here rather than later, and then describes the
  // fields, record length and count.
  TDbfFile table(path, false, false, true);
  const int32_t count = table.GetRecordCount();
  for (int32_t n = 1; n <= count; ++n) table.ReadRecord(n, table.RecordBuffer());
  std::string fields;
  for (int i = 0; i < table.DbfFieldDefs().Count(); ++i) {
    const TDbfFieldDef* def = table.DbfFieldDefs().Items(i);
    fields += (i ? "," : "") + def->FieldName() + ":" + std::to_string(def->Size());
  }
  return "opens: " + std::to_string(table.DbfFieldDefs().Count()) + " fields (" + fields +
         "), record length " + std::to_string(table.RecordSize()) + ", " + std::to_string(count) +
         " records";
}

// The two fields give 16-byte records (flag, 10, 5) and a 97-byte header (32 + 2 × 32 + 1). Each
// row is a blank flag followed by ten 'a' and five 'b'.
Bytes Table(std::vector<FieldSpec> fields = {{"A", 'C', 10}, {"B", 'C', 5}}, int records = 2) {
  return MakeDbf(0x03, fields, std::vector<std::string>(size_t(records), " aaaaaaaaaabbbbb"));
}

Bytes Cut(Bytes b, size_t size) {
  b.resize(size);
  return b;
}

// Overwrites a little-endian 16-bit value; the cases use offset 8 for the header length and offset
// 10 for the record length.
Bytes With16(Bytes b, size_t at, uint16_t v) {
  PutLE16(b, at, v);
  return b;
}

// --- Memo files --------------------------------------------------------------

Bytes MemoHeader(uint32_t nextFree, uint16_t blockSize) {
  // A 512-byte memo header with the next free block at offset 0 and the block size at offset 20.
  Bytes b(512, 0);
  PutLE32(b, 0, nextFree);
  PutLE16(b, 20, blockSize);
  return b;
}

Bytes operator+(Bytes a, const std::string& s) {
  a.insert(a.end(), s.begin(), s.end());
  return a;
}

std::string Padded(std::string s, size_t block = 512) {
  // Rounds the text up to a whole number of blocks with blanks; for example, 13 bytes become 512.
  s.resize((s.size() + block - 1) / block * block, ' ');
  return s;
}

std::string LengthBlock(uint32_t stored, const std::string& body) {
  std::string s("\xFF\xFF\x08\x00", 4);
  // After the four marker bytes comes the stored length, as 32 little-endian bits.
  for (int i = 0; i < 4; ++i) s += char(stored >> (8 * i));
  return s + body;
}

// Reads memo |block| of the file at |level| and says what came back.
std::function<std::string(const std::string&)> ReadMemo(int level, int32_t block) {
  return [level, block](const std::string& path) {
    TDBTFile memo(path, false, false, true, 0, uint8_t(level));
    std::string out;
    memo.ReadMemo(block, out);
    // The block size is the one in effect after opening, and only the first 12 bytes of the memo
    // are shown.
    return "reads: block size " + std::to_string(memo.BlockSize()) + ", memo of " +
           std::to_string(out.size()) + " bytes \"" + out.substr(0, 12) + "\"";
  };
}

// --- Index files -------------------------------------------------------------

// Root page 2 over leaves 3 (k01..k06), 4 (k07..k12) and 1 (k13..k15); 50-byte
// keys, entries of 58 bytes, 8 to a page.
Bytes SoundIndex() {
  // The source file lives in a temporary directory; only its bytes are returned. 58-byte entries
  // fit 8 to a page, since 8 × 58 = 464 ≤ 504 while 9 × 58 = 522 would not.
  TempDir dir;
  const std::string source = dir.File("sound.ndx");
  auto index = NewIndex(source, 50);
  std::vector<std::string> keys;
  for (int i = 1; i <= 15; ++i) keys.push_back((i < 10 ? "k0" : "k") + std::to_string(i));
  AddKeys(*index, keys, 50);
  return ReadBytes(source);
}

Bytes IndexWith32(size_t at, int32_t v) {
  Bytes b = SoundIndex();
  PutLE32(b, at, uint32_t(v));
  return b;
}

Bytes IndexWith16(size_t at, uint16_t v) {
  Bytes b = SoundIndex();
  PutLE16(b, at, v);
  return b;
}

// Every slot of each of six interior pages names the next page, down to a
// leaf: each leaf entry lies at the end of 9^6 paths.
Bytes SharedPages() {
  const int32_t depth = 7;
  const Bytes sound = SoundIndex();
  Bytes file = sound;
  file.resize(size_t(depth + 1) * 512, 0);
  PutLE32(file, 0, 1);
  // Offset 0 gets root page 1 and offset 4 the value 7, for pages 1 to 7.
  PutLE32(file, 4, depth);
  for (int32_t p = 1; p < depth; ++p) {
    PutLE32(file, size_t(p) * 512, 8);
    for (int32_t slot = 0; slot <= 8; ++slot) {
      // Slot 8 holds only the page's trailing child pointer, so only slots 0 to 7 get 'z' keys.
      // All nine pointers name page p + 1.
      if (slot < 8) std::fill_n(file.begin() + p * 512 + 4 + slot * 58 + 8, 50, 'z');
      PutLE32(file, size_t(p) * 512 + 4 + size_t(slot) * 58, p + 1);
    }
  }
  // Page 7 is a copy of the sound index's leaf page 3.
  std::copy(sound.begin() + 3 * 512, sound.begin() + 4 * 512, file.begin() + depth * 512);
  return file;
}

// Opens the index with a key of |keyLength| bytes, walks it both ways, looks
// for a record it does not hold and adds a key.
std::function<std::string(const std::string&)> UseIndex(int32_t keyLength = 50) {
  return [keyLength](const std::string& path) {
    TIndexFile index(path, false, false, false);
    index.SetKeyField(0, keyLength);
    const size_t forwards = WalkForwards(index).size();
    const size_t backwards = WalkBackwards(index).size();
    TIndexCursor cursor(&index);
    // Positions a cursor on record 999, which the index does not hold, before adding key "k055"
    // for record 100.
    cursor.SetPhysicalRecNo(999);
    AddKeys(index, {"k055"}, keyLength, 100);
    return "usable: " + std::to_string(forwards) + " entries forwards, " +
           std::to_string(backwards) + " backwards";
  };
}

// An index on field K of a table whose records are 11 bytes (K is 10), with
// |keyLength| in its header and entries to match; attached to the table
// beside it (k.dbf) and walked.
Bytes IndexOnK(uint16_t keyLength) {
  TempDir dir;
  const std::string source = dir.File("k.ndx");
  {
    TIndexFile index(source, true, false, false);
    // An empty index on field K with a 10-byte key; its header is then patched.
    index.InitHeader('C', 1, 10, "K");
    index.ResetToEmpty();
  }
  Bytes b = ReadBytes(source);
  PutLE16(b, 12, keyLength);
  PutLE16(b, 18, uint16_t(keyLength + 8));
  // Key length at 12, entry size at 18 and keys per page at 14. With a key of 100, entries are 108
  // bytes and 504 / 108 = 4 fit a page; with 10, entries are 18 bytes and 28 fit.
  PutLE16(b, 14, uint16_t(504 / (keyLength + 8)));
  return b;
}

std::string AttachToK(const std::string& path) {
  const std::string tablePath = ChangeFileExt(path, ".dbf");
  // Writes k.dbf beside the index: field K, 11-byte records, two rows.
  WriteBytes(tablePath, MakeDbf(0x03, {{"K", 'C', 10}}, {" aaaaaaaaaa", " bbbbbbbbbb"}));
  TDbfFile table(tablePath, false, false, false);
  table.AttachIndex(path, "", false, false, false);
  TIndexFile& index = *table.IndexFiles().back();
  const size_t forwards = WalkForwards(index).size();
  table.ReadRecord(1, table.RecordBuffer());
  // Adds record 1's key, which is taken from field K's 10 bytes.
  index.AddKey(1, table.RecordBuffer());
  return "usable: " + std::to_string(forwards) + " entries forwards, key length " +
         std::to_string(index.KeyLength()) + " in entries of " + std::to_string(index.EntrySize());
}

struct DamageCase {
  const char* what;
  const char* file;  // the damaged file's name in the test directory
  std::function<Bytes()> bytes;
  std::function<std::string(const std::string&)> use;
  std::string outcome;
  uintmax_t sparseSize = 0;  // the file is extended to this size, with a hole
};

// The error's message, or what the use returned; the directory as <DIR>.
std::string Outcome(const DamageCase& c, const TempDir& dir) {
  // Every case writes the same directory; cases with the same file name replace each other's
  // bytes.
  const std::string path = dir.File(c.file);
  WriteBytes(path, c.bytes());
  // Extending the file leaves a hole, so the size is reached without writing gigabytes.
  if (c.sparseSize) std::filesystem::resize_file(path, c.sparseSize);
  std::string result;
  try {
    result = c.use(path);
  } catch (const Exception& e) {
    result = "error: " + e.message();
  }
  // The message carries the directory upper-cased, so that is the form replaced by <DIR>, at every
  // occurrence.
  const std::string shown = UpperCaseAscii(dir.Path().string());
  for (size_t at; (at = result.find(shown)) != std::string::npos;)
    result.replace(at, shown.size(), "<DIR>");
  return result;
}

TEST(DamagedFileTest, EachDamageHasItsExactOutcome) {
  // 300 fields of 255 bytes plus the flag byte give 76501 bytes.
  const std::vector<FieldSpec> wide(300, FieldSpec{"W", 'C', 255});
  // In the outcomes the record count never exceeds what the file holds: a stored 0x7FFFFFFF reads
  // 2 records, and a 65-byte header in a 130-byte file leaves (130 − 65) / 11 = 5 records of 11
  // bytes.
  const DamageCase cases[] = {
      // Table headers.
      {"truncated header: 20 bytes", "t.dbf", [] { return Cut(Table(), 20); }, OpenTable,
       "error: The header of table <DIR>/T.DBF is cut short: it claims 97 bytes, the file holds 20"},
      {"truncated header: cut in the descriptors", "t.dbf", [] { return Cut(Table(), 40); },
       OpenTable,
       "error: The header of table <DIR>/T.DBF is cut short: it claims 97 bytes, the file holds 40"},
      {"header length beyond the file", "t.dbf", [] { return With16(Table(), 8, 65535); },
       OpenTable,
       "error: The header of table <DIR>/T.DBF is cut short: it claims 65535 bytes, the file holds 130"},
      {"header length shorter than one descriptor", "t.dbf",
       [] { return With16(Table(), 8, 33); }, OpenTable,
       "error: Invalid field count : 0 (must be between 1 and 4095)"},
      {"header length below the header prefix", "t.dbf", [] { return With16(Table(), 8, 10); },
       OpenTable,
       "error: Invalid field count : 0 (must be between 1 and 4095)"},
      {"header length covering one of two descriptors", "t.dbf",
       [] { return With16(Table(), 8, 65); }, OpenTable,
       "opens: 1 fields (A:10), record length 11, 5 records"},
      {"long-form header below its 68-byte prefix", "t.dbf",
       [] { return With16(MakeDbf(0x04, {{"A", 'C', 10}}), 8, 60); }, OpenTable,
       "error: Invalid field count : 0 (must be between 1 and 4095)"},
      {"record length zero", "t.dbf", [] { return With16(Table(), 10, 0); }, OpenTable,
       "opens: 0 fields (), record length 0, 0 records"},
      {"record length longer than the fields", "t.dbf", [] { return With16(Table(), 10, 100); },
       OpenTable,
       "opens: 2 fields (A:10,B:5), record length 16, 2 records"},
      {"record length shorter than the fields", "t.dbf", [] { return With16(Table(), 10, 3); },
       OpenTable,
       "opens: 2 fields (A:10,B:5), record length 16, 2 records"},
      {"stored record count far beyond the file", "t.dbf",
       [] { return MakeDbf(0x03, {{"A", 'C', 1}}, {" x", " y"}, 0x7FFFFFFF); }, OpenTable,
       "opens: 1 fields (A:1), record length 2, 2 records"},
      {"records ending beyond 2 GiB", "t.dbf", [] { return Table({{"A", 'C', 255}}, 0); },
       OpenTable,
       "error: Table <DIR>/T.DBF is too large: its records end at byte 2147487553, beyond the "
       "2147483647 bytes (2 GiB) a table can address",
       (uintmax_t{1} << 31) + 4096},
      {"field of width 0", "t.dbf",
       [] { return Table({{"A", 'C', 0}, {"B", 'C', 15}}); }, OpenTable,
       "opens: 2 fields (A:0,B:15), record length 16, 2 records"},
      {"byte-coded field of width 0", "t.dbf",
       [] { return Table({{"I", 'I', 0}, {"B", 'C', 15}}); }, OpenTable,
       "opens: 2 fields (I:4,B:15), record length 16, 2 records"},
      {"fields adding up to more than 65535 bytes", "t.dbf",
       [&wide] { return MakeDbf(0x03, wide); }, OpenTable,
       "error: The fields of table <DIR>/T.DBF add up to 76501 bytes, more than a record can hold"},
      {"date field cut by the record's end", "t.dbf",
       [] { return Table({{"A", 'C', 12}, {"D", 'D', 3}}); }, OpenTable,
       "error: Field D of table <DIR>/T.DBF does not fit its record: type 'D' needs 8 bytes"},
      // Memo files.
      {"memo block beyond the file", "m.dbt",
       [] { return MemoHeader(2, 512) + Padded(LengthBlock(13, "Hello")); }, ReadMemo(3, 40),
       "reads: block size 512, memo of 0 bytes \"\""},
      {"memo block beyond the file, level 2", "m.dbt",
       [] { return MemoHeader(2, 512) + Padded("Hello\x1A\x1A"); }, ReadMemo(2, 40),
       "reads: block size 512, memo of 0 bytes \"\""},
      {"memo block whose offset passes 2 GiB", "m.dbt",
       [] { return MemoHeader(2, 512) + Padded(LengthBlock(13, "Hello")); },
       ReadMemo(3, 4194303),
       "error: Memo block 4194303 lies outside the addressable range of file <DIR>/M.DBT"},
      {"negative memo block", "m.dbt",
       [] { return MemoHeader(2, 512) + Padded(LengthBlock(13, "Hello")); }, ReadMemo(3, -5),
       "error: Invalid memo block -5 in file <DIR>/M.DBT"},
      {"memo block size 0", "m.dbt",
       [] { return MemoHeader(2, 0) + Padded(LengthBlock(13, "Hello")); }, ReadMemo(3, 1),
       "reads: block size 512, memo of 5 bytes \"Hello\""},
      {"memo block size 100", "m.dbt",
       [] { return MemoHeader(2, 100) + Padded(LengthBlock(13, "Hello")); }, ReadMemo(3, 1),
       "reads: block size 512, memo of 5 bytes \"Hello\""},
      {"memo block size 65535", "m.dbt",
       [] { return MemoHeader(2, 65535) + Padded(LengthBlock(13, "Hello")); }, ReadMemo(3, 1),
       "reads: block size 512, memo of 5 bytes \"Hello\""},
      {"memo length beyond the file", "m.dbt",
       [] { return MemoHeader(2, 512) + LengthBlock(100000, "Hello"); }, ReadMemo(3, 1),
       "reads: block size 512, memo of 5 bytes \"Hello\""},
      {"level-2 memo without end mark", "m.dbt",
       [] { return MemoHeader(2, 512) + std::string(700, 'x'); }, ReadMemo(2, 1),
       "reads: block size 512, memo of 700 bytes \"xxxxxxxxxxxx\""},
      // Index files.
      {"sound index", "i.ndx", SoundIndex, UseIndex(),
       "usable: 15 entries forwards, 15 backwards"},
      {"page count beyond the page's capacity", "i.ndx", [] { return IndexWith32(3 * 512, 9); },
       UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: page 3 claims 9 entries; a page holds 0 to 8"},
      {"page count far beyond the page", "i.ndx", [] { return IndexWith32(1 * 512, 100000); },
       UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: page 1 claims 100000 entries; a page holds 0 to 8"},
      {"negative page count", "i.ndx", [] { return IndexWith32(4 * 512, -3); }, UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: page 4 claims -3 entries; a page holds 0 to 8"},
      {"root page naming itself", "i.ndx", [] { return IndexWith32(2 * 512 + 4, 2); },
       UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: its child pages form a cycle through page 2"},
      {"child naming the root: a cycle", "i.ndx", [] { return IndexWith32(3 * 512 + 4, 2); },
       UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: its child pages form a cycle through page 2"},
      {"child page shared by two slots of the root", "i.ndx",
       [] { return IndexWith32(2 * 512 + 4 + 58, 3); }, UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: a page is reached along more than one path"},
      {"every slot of every interior page naming the same page", "i.ndx", SharedPages,
       UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: a page is reached along more than one path"},
      {"root page beyond the file", "i.ndx", [] { return IndexWith32(0, 9); }, UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: its root page 9 lies outside the allocated pages 1 to 4"},
      {"root page 0", "i.ndx", [] { return IndexWith32(0, 0); }, UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: its root page 0 lies outside the allocated pages 1 to 4"},
      {"child page beyond the file", "i.ndx", [] { return IndexWith32(2 * 512 + 4 + 58, 77); },
       UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: page 2 names child page 77, which is not in the file"},
      {"key longer than the index's entries", "i.ndx", SoundIndex, UseIndex(60),
       "error: Index file <DIR>/I.NDX is damaged: entries of 58 bytes cannot hold the key field's 60 bytes"},
      // Keys are taken from the field's bytes alone and padded to the header's
      // length, so a longer header key never reads beyond the record.
      {"index key length beyond the record", "k.ndx", [] { return IndexOnK(100); }, AttachToK,
       "usable: 0 entries forwards, key length 10 in entries of 108"},
      {"index key length the field's", "k.ndx", [] { return IndexOnK(10); }, AttachToK,
       "usable: 0 entries forwards, key length 10 in entries of 18"},
      {"key length 0", "i.ndx", [] { return IndexWith16(12, 0); }, UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: its key length is 0"},
      {"keys per page times entry size passing 2^31", "i.ndx",
       [] {
         Bytes b = SoundIndex();
         // 65535 keys per page times 65535-byte entries exceeds 2^31, and the outcome is an error
         // rather than a usable index.
         PutLE16(b, 14, 65535);
         PutLE16(b, 18, 65535);
         return b;
       },
       UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: 65535 entries of 65535 bytes per page do not fit a page"},
      {"more keys per page than 504 bytes hold", "i.ndx", [] { return IndexWith16(14, 40); },
       UseIndex(),
       "error: Index file <DIR>/I.NDX is damaged: 40 entries of 58 bytes per page do not fit a page"},
  };
  // One directory serves every case.
  TempDir dir;
  // The case's description names the case that failed.
  for (const DamageCase& c : cases) EXPECT_EQ(Outcome(c, dir), c.outcome) << c.what;
}

}  // namespace
