/*
 * Checks the memo file class against files assembled byte by byte. Helpers build the header block,
 * with the next free block at offset 0 and a 16-bit block size at 20. They also build memo blocks
 * in two stored forms: a length header for levels other than 2, and a trailing end mark for level
 * 2. Each test writes a file into its own temporary directory, opens it with the flags, block size
 * and level the case needs, and compares both results and the exact bytes left on disk. Groups
 * cover opening, reading, the addressable block range, and writing or rewriting memos.
 */
#include "dbf/TDBTFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "dbf/EDbfFile.h"
#include "platform/Exception.h"

namespace {

namespace fs = std::filesystem;

// The two-byte end mark that closes a level 2 memo.
const std::string kMark = "\x1A\x1A";

// Little-endian bytes of v; LE32(13) gives 0D 00 00 00, as FirstMemoOfLevel3File expects.
std::string LE32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// Block 0 of a memo file: NextFreeBlock, BlockSize, zeros elsewhere.
std::string HeaderBlock(uint32_t nextFree, uint16_t blockSize, size_t size = 512) {
  // size is 512 unless a case wants block 0 longer than the header fields, as the opening test
  // does with 1024.
  std::string h(size, '\0');
  h.replace(0, 4, LE32(nextFree));
  // The block size is stored low byte first at offsets 20 and 21, so 512 becomes 00 02.
  h[20] = static_cast<char>(blockSize & 0xFF);
  h[21] = static_cast<char>(blockSize >> 8);
  return h;
}

// Pads |s| with |fill| to whole blocks.
std::string Pad(std::string s, size_t blockSize = 512, char fill = ' ') {
  // A 5-byte string gains 507 fill bytes; a string already a whole number of blocks is left
  // unchanged.
  if (s.size() % blockSize != 0) s.append(blockSize - s.size() % blockSize, fill);
  return s;
}

// A memo block as levels other than 2 store it: FF FF 08 00, |stored|, body.
std::string LengthBlock(uint32_t stored, const std::string& body) {
  // stored counts the 8 header bytes too, so "Hello" is stored with length 13.
  return std::string("\xFF\xFF\x08\x00", 4) + LE32(stored) + body;
}

// Bytes that are easy to misplace: every value, including 00 and 1A.
std::string Pattern(size_t n, int seed = 0) {
  std::string s(n, '\0');
  // Values step by 7 modulo 251, a prime, so each value 0 to 250 appears once in every 251 bytes;
  // seed shifts the sequence so that different memos differ.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed) % 251);
  return s;
}

// One read case: blocks is written after the header block, first is the block number passed to
// ReadMemo, and want is the memo expected back.
struct ReadCase {
  const char* name;
  std::string blocks;  // the file from block 1 on
  int32_t first;
  std::string want;
};

class TDBTFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id plus a counter keeps directories apart between test processes and between
    // tests within one process.
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("selv-dbt-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path() const { return (dir_ / "memo.dbt").string(); }

  void WriteFile(const std::string& bytes) {
    std::ofstream f(Path(), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string FileBytes() const {
    std::ifstream f(Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  // Runs each case on a file of 512-byte blocks and checks that the memo is
  // appended to what the caller's string already held.
  void ExpectReads(int level, const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
      SCOPED_TRACE(c.name);
      // The header's NextFreeBlock of 99 plays no part in what the cases expect.
      WriteFile(HeaderBlock(99, 512) + c.blocks);
      TDBTFile memo(Path(), false, false, true, 0, static_cast<uint8_t>(level));
      // Starting from a non-empty string shows that ReadMemo appends instead of replacing, also
      // where a case expects nothing.
      std::string out = "kept:";
      memo.ReadMemo(c.first, out);
      EXPECT_EQ(out, "kept:" + c.want);
    }
  }

  fs::path dir_;
};

// --- Opening ---------------------------------------------------------------

TEST_F(TDBTFileTest, BlockSizeInEffectAndWhereTheFirstMemoGoes) {
  struct Case {
    int level;
    uint16_t headerSize;
    int32_t wantBlock;
    uint16_t wantHeaderField;  // in memory after opening
  };
  // At levels 3 and 4 the header's size is used for 128, 1024, 2048, 8192 and 65408, while 0, 100
  // and 65535 become 512. The accepted values here are all multiples of 128 and the refused ones
  // are not. Level 2 always works in 512-byte blocks, yet it keeps a header value of 1024 in
  // memory, while 100 and 0 become 512.
  const Case cases[] = {
      {3, 0, 512, 512},       {3, 100, 512, 512},       {3, 512, 512, 512},
      {3, 128, 128, 128},     {3, 1024, 1024, 1024},    {3, 8192, 8192, 8192},
      {3, 65408, 65408, 65408}, {3, 65535, 512, 512},   {4, 2048, 2048, 2048},
      {2, 1024, 512, 1024},   {2, 100, 512, 512},       {2, 0, 512, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " header block size " +
                 std::to_string(c.headerSize));
    // Only the first 512 bytes of the header are on disk, plus a marker
    // inside a larger block 0.
    std::string file = HeaderBlock(0, c.headerSize, 1024);
    // A byte past the first 512 of block 0. When the block size exceeds 700 it must be loaded into
    // Header() and survive the write of the first memo.
    file[700] = 'M';
    WriteFile(file);
    TDBTFile memo(Path(), false, false, false, 0, static_cast<uint8_t>(c.level));
    EXPECT_EQ(memo.BlockSize(), c.wantBlock);
    EXPECT_EQ(memo.HeaderSize(), c.wantBlock);
    EXPECT_EQ(memo.Header()[20] | memo.Header()[21] << 8, c.wantHeaderField);
    if (c.wantBlock > 700) {
      EXPECT_EQ(memo.Header()[700], 'M');
    }

    int32_t block = 0;
    memo.WriteMemo(block, 0, "Hi");
    EXPECT_EQ(block, 1);
    std::string bytes = FileBytes();
    // The first memo takes block 1, so the file reaches two blocks. With 128-byte blocks the 1024
    // bytes already present are longer, so the size stays 1024.
    ASSERT_EQ(bytes.size(), std::max<size_t>(file.size(), 2u * c.wantBlock));
    std::string start = bytes.substr(c.wantBlock, 4);
    // Level 2 stores the text directly; other levels start with the length-header signature.
    EXPECT_EQ(start, c.level == 2 ? std::string("Hi\x1A\x1A") : std::string("\xFF\xFF\x08\x00", 4));
    if (c.wantBlock > 700) {
      EXPECT_EQ(bytes[700], 'M');
    }
  }
}

TEST_F(TDBTFileTest, CreateNewEmptiesTheFileAndWritesTheHeader) {
  struct Case {
    int32_t given;
    uint16_t onDisk;
    int32_t inEffect;
  };
  // 70000 does not fit the 16-bit header field and is stored as 0, while 100 is stored as given;
  // both work as 512.
  const Case cases[] = {{512, 512, 512}, {1024, 1024, 1024}, {100, 100, 512}, {70000, 0, 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE("given block size " + std::to_string(c.given));
    // The earlier 10000 bytes must be gone after creation, leaving only the header block.
    WriteFile(std::string(10000, 'x'));
    TDBTFile memo(Path(), true, false, false, c.given, 3);
    EXPECT_EQ(FileBytes(), HeaderBlock(1, c.onDisk));
    EXPECT_EQ(memo.NextFreeBlock(), 1);
    EXPECT_EQ(memo.BlockSize(), c.inEffect);

    int32_t block = 0;
    memo.WriteMemo(block, 0, "Hello");
    EXPECT_EQ(block, 1);
    EXPECT_EQ(memo.NextFreeBlock(), 2);
    std::string out;
    memo.ReadMemo(1, out);
    EXPECT_EQ(out, "Hello");
    // Header plus one memo block: the file is exactly two blocks of the size in effect.
    EXPECT_EQ(FileBytes().size(), 2u * c.inEffect);
  }
}

TEST_F(TDBTFileTest, AutoCreatedFileStaysEmptyUntilTheFirstMemo) {
  // Auto-create leaves an empty file with NextFreeBlock 0 until the first memo writes the header
  // with NextFreeBlock 2.
  TDBTFile memo(Path(), false, true, false, 0, 3);
  EXPECT_EQ(FileBytes().size(), 0u);
  EXPECT_EQ(memo.BlockSize(), 512);
  EXPECT_EQ(memo.NextFreeBlock(), 0);

  int32_t block = 0;
  memo.WriteMemo(block, 0, "Hi");
  EXPECT_EQ(block, 1);
  EXPECT_EQ(FileBytes().substr(0, 512), HeaderBlock(2, 512));
}

TEST_F(TDBTFileTest, MissingFileWithoutAutoCreateIsRefused) {
  try {
    TDBTFile memo(Path(), false, false, false, 0, 3);
    FAIL() << "opened a missing file";
  } catch (const Exception& e) {
    // The message names the file in upper case, although the path is memo.dbt.
    EXPECT_NE(e.message().find("Open: Table file not found : "), std::string::npos);
    EXPECT_NE(e.message().find("MEMO.DBT"), std::string::npos);
  }
}

// --- Reading ---------------------------------------------------------------

TEST_F(TDBTFileTest, ReadsMemosWithBlockHeader) {
  // junk is two 512-byte blocks, so junk + junk fills blocks 1 to 4 and the memo under test starts
  // at block 5.
  const std::string junk = std::string(512, 'j') + Pad("junk");  // two blocks
  const std::string a1000 = Pattern(1000);
  // The stored length includes the 8 header bytes. So 1008 gives 1000 bytes: 504 from the first
  // block after its header and 496 from the next, and the 16 q bytes are not read. A missing or
  // altered signature, a block past the file end, or a length of 8 or less gives nothing. A length
  // past the file end, even 0xFFFFFFFF, yields only the bytes the file holds.
  const std::vector<ReadCase> cases = {
      {"length 1008 gives 504 bytes from the first block and 496 from the next",
       junk + junk + LengthBlock(1008, a1000 + std::string(16, 'q')), 5, a1000},
      {"exactly one block", LengthBlock(512, Pattern(504)) + "after", 1, Pattern(504)},
      {"memo ends inside its first block", Pad(LengthBlock(13, "Hello")), 1, "Hello"},
      {"length 8 is empty", Pad(LengthBlock(8, "Hello")), 1, ""},
      {"length below 8 is empty", Pad(LengthBlock(3, "Hello")), 1, ""},
      {"no block header", Pad("Hello"), 1, ""},
      {"nearly a block header", Pad(std::string("\xFF\xFF\x08\x01", 4) + LE32(13) + "Hello"), 1,
       ""},
      {"block past the end of the file", Pad("x"), 7, ""},
      {"block header cut short by the end of the file", "\xFF\xFF\x08", 1, ""},
      {"length past the end of the file", LengthBlock(5000, Pattern(504) + Pattern(300, 3)), 1,
       Pattern(504) + Pattern(300, 3)},
      {"length near 4 GB", LengthBlock(0xFFFFFFFFu, Pattern(504) + Pattern(512, 1) + "tail"), 1,
       Pattern(504) + Pattern(512, 1) + "tail"},
  };
  ExpectReads(3, cases);
}

TEST_F(TDBTFileTest, ReadsMemosWithEndMark) {
  const std::string x511(511, 'x');
  // Level 2 reading stops at the first end mark or zero byte, but the last byte of a block never
  // ends the memo by itself. A 1A that closes a block ends the memo together with a 1A that opens
  // the next block. When the next block opens with a full end mark, that closing 1A stays text.
  // Without any mark, the file end ends the memo.
  const std::vector<ReadCase> cases = {
      {"end mark", Pad("Hello" + kMark), 1, "Hello"},
      {"zero byte ends the memo", Pad(std::string("Hel\0lo", 6) + kMark), 1, "Hel"},
      {"single 1A is kept", Pad("a\x1A" "b" + kMark), 1, "a\x1A" "b"},
      {"end mark at the very start", Pad(kMark), 1, ""},
      {"end mark straddling two blocks", x511 + "\x1A" + Pad("\x1Ajunk" + kMark), 1, x511},
      {"1A ending a block is text when the next block goes on",
       x511 + "\x1A" + Pad("y" + kMark), 1, x511 + "\x1A" "y"},
      {"full end mark after a block ending in 1A keeps the 1A", x511 + "\x1A" + Pad(kMark), 1,
       x511 + "\x1A"},
      {"the last byte of a block is never a terminator",
       x511 + std::string(1, '\0') + Pad("y" + kMark), 1, x511 + std::string(1, '\0') + "y"},
      {"second memo", Pad("first" + kMark) + Pad("second" + kMark), 2, "second"},
      {"no end mark: the file end ends the memo", Pad("x", 512, 'x') + "abc", 1,
       std::string(512, 'x') + "abc"},
      {"no end mark on a block boundary", std::string(1024, 'x'), 1, std::string(1024, 'x')},
      {"lone 1A as the last byte of the file", "ab\x1A", 1, "ab\x1A"},
      {"block past the end of the file", Pad("x" + kMark), 3, ""},
  };
  ExpectReads(2, cases);
}

TEST_F(TDBTFileTest, BlockZeroIsNoMemo) {
  // Block 0 is the header, so reading it leaves the caller's string unchanged at either level.
  WriteFile(HeaderBlock(2, 512) + Pad(LengthBlock(13, "Hello")));
  for (int level : {2, 3}) {
    TDBTFile memo(Path(), false, false, true, 0, static_cast<uint8_t>(level));
    std::string out = "kept";
    memo.ReadMemo(0, out);
    EXPECT_EQ(out, "kept");
  }
}

TEST_F(TDBTFileTest, UnaddressableBlocksAreRefusedNamingTheFile) {
  struct Case {
    int level;
    uint16_t blockSize;
    int32_t first;
    bool refused;
  };
  // Block n ends at (n+1) times the block size. Block 4194302 ends at 2147483136, below 2^31,
  // while 4194303 ends at 2147483648, one past the largest int32. With 8192-byte blocks the same
  // edge lies between 262142 and 262143.
  const Case cases[] = {
      {3, 512, -1, true},
      {2, 512, -1, true},
      {3, 512, std::numeric_limits<int32_t>::min(), true},
      {3, 512, std::numeric_limits<int32_t>::max(), true},
      {2, 512, std::numeric_limits<int32_t>::max(), true},
      // The last block whose end still has a 32-bit offset, and the first
      // that has none.
      {3, 512, 4194302, false},
      {2, 512, 4194302, false},
      {3, 512, 4194303, true},
      {2, 512, 4194303, true},
      {3, 8192, 262142, false},
      {3, 8192, 262143, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " block " + std::to_string(c.first));
    WriteFile(HeaderBlock(2, c.blockSize) + Pad("Hello" + kMark, c.blockSize));
    TDBTFile memo(Path(), false, false, true, 0, static_cast<uint8_t>(c.level));
    std::string out;
    if (!c.refused) {
      memo.ReadMemo(c.first, out);
      // Addressable but beyond the one-block file: the result is empty, not an error.
      EXPECT_EQ(out, "");
      continue;
    }
    try {
      memo.ReadMemo(c.first, out);
      ADD_FAILURE() << "no error";
    } catch (const EDbfFileError& e) {
      // The error message names the file in upper case.
      EXPECT_NE(e.message().find("MEMO.DBT"), std::string::npos) << e.message();
    }
  }
}

// --- Writing ---------------------------------------------------------------

TEST_F(TDBTFileTest, FirstMemoOfLevel3File) {
  WriteFile(HeaderBlock(1, 512));
  TDBTFile memo(Path(), false, false, false, 0, 3);
  int32_t block = 0;
  memo.WriteMemo(block, 0, "Hello");
  EXPECT_EQ(block, 1);
  EXPECT_EQ(memo.NextFreeBlock(), 2);
  // The 8-byte header holds length 13, followed by Hello and 499 spaces that fill the block: 8 + 5
  // + 499 = 512.
  EXPECT_EQ(FileBytes(), HeaderBlock(2, 512) + std::string("\xFF\xFF\x08\x00\x0D\x00\x00\x00", 8) +
                             "Hello" + std::string(499, ' '));
}

TEST_F(TDBTFileTest, Level3MemoFillsWholeBlocks) {
  struct Case {
    size_t length;
    int32_t blocks;
  };
  // Blocks needed = ceil((length + 8) / 512): 504 + 8 fills one block exactly, 505 needs two, 1016
  // + 8 = 1024 fills two, and 1017 needs three.
  const Case cases[] = {{1, 1}, {504, 1}, {505, 2}, {1016, 2}, {1017, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    WriteFile(HeaderBlock(1, 512));
    TDBTFile memo(Path(), false, false, false, 0, 3);
    const std::string data = Pattern(c.length);
    int32_t block = 0;
    memo.WriteMemo(block, 0, data);
    EXPECT_EQ(block, 1);
    EXPECT_EQ(memo.NextFreeBlock(), 1 + c.blocks);
    // Nothing is written beyond the memo's last block.
    std::string bytes = FileBytes();
    ASSERT_EQ(bytes.size(), 512u * (1 + c.blocks));
    // The memo's last block is filled with spaces, as Pad does, and nothing follows it.
    EXPECT_EQ(bytes.substr(512), Pad(LengthBlock(static_cast<uint32_t>(c.length + 8), data)));
    std::string out;
    memo.ReadMemo(1, out);
    EXPECT_EQ(out, data);
  }
}

TEST_F(TDBTFileTest, Level2EndMarkPlacement) {
  struct Case {
    size_t length;
    int32_t blocks;
    size_t markAt;       // file offset from block 1
    std::string extra;   // what reading back adds to the data
  };
  // The 2-byte mark follows the data unless it would straddle a block boundary; then a space fills
  // the data's block and the mark opens the next. At 510 the mark sits at 510-511 in block 1. At
  // 511 a pad byte takes it to 512 in a second block, and reading back returns that space. At 1022
  // the mark fits at 1022-1023, while 1023 pads to 1024 and takes three blocks.
  const Case cases[] = {
      {5, 1, 5, ""},
      {510, 1, 510, ""},
      {511, 2, 512, " "},  // the block of the last byte is filled up first
      {512, 2, 512, ""},
      {1021, 2, 1021, ""},
      {1023, 3, 1024, " "},
      {1022, 2, 1022, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    WriteFile(HeaderBlock(1, 512));
    TDBTFile memo(Path(), false, false, false, 0, 2);
    const std::string data(c.length, 'd');
    int32_t block = 0;
    memo.WriteMemo(block, 0, data);
    EXPECT_EQ(block, 1);
    EXPECT_EQ(memo.NextFreeBlock(), 1 + c.blocks);
    // want lays out the data, spaces up to markAt, then the mark, all padded to whole blocks.
    std::string want = data + std::string(c.markAt - c.length, ' ') + kMark;
    EXPECT_EQ(FileBytes().substr(512), Pad(want));
    std::string out;
    memo.ReadMemo(1, out);
    EXPECT_EQ(out, data + c.extra);
  }
}

TEST_F(TDBTFileTest, Level2MemoEndingIn1AOnABlockBoundaryReadsBack) {
  WriteFile(HeaderBlock(1, 512));
  TDBTFile memo(Path(), false, false, false, 0, 2);
  // This fills block 1 with 511 d and a 1A and puts the mark at the start of block 2, the layout
  // in which the end-mark reader keeps the 1A.
  const std::string data = std::string(511, 'd') + "\x1A";
  int32_t block = 0;
  memo.WriteMemo(block, 0, data);
  std::string out;
  memo.ReadMemo(block, out);
  EXPECT_EQ(out, data);
}

TEST_F(TDBTFileTest, MemosAreAppendedOneAfterAnother) {
  for (uint16_t size : {128, 512, 1024, 8192}) {
    SCOPED_TRACE("block size " + std::to_string(size));
    WriteFile(HeaderBlock(1, size));
    TDBTFile memo(Path(), false, false, false, 0, 3);
    const std::string a = Pattern(3000), b = Pattern(10, 5), c = Pattern(size - 8, 9);
    int32_t ba = 0, bb = 0, bc = 0;
    memo.WriteMemo(ba, 0, a);
    memo.WriteMemo(bb, 0, b);
    memo.WriteMemo(bc, 0, c);
    // The first memo needs 3008 bytes. With 128-byte blocks that is 24 blocks, so b starts at 25,
    // c at 26, and the file holds 27 blocks. b and c each take one block; c fills it exactly,
    // being 8 bytes short of the block size.
    const int32_t blocksA = static_cast<int32_t>((3000 + 8 + size - 1) / size);
    EXPECT_EQ(ba, 1);
    EXPECT_EQ(bb, 1 + blocksA);
    EXPECT_EQ(bc, bb + 1);
    EXPECT_EQ(memo.NextFreeBlock(), bc + 1);
    EXPECT_EQ(FileBytes().size(), static_cast<size_t>(size) * static_cast<size_t>(bc + 1));

    // A read-only reopen shows that the memos and header are on disk, not only in the open object.
    TDBTFile reopened(Path(), false, false, true, 0, 3);
    for (auto [first, want] : {std::pair{ba, a}, std::pair{bb, b}, std::pair{bc, c}}) {
      std::string out;
      reopened.ReadMemo(first, out);
      EXPECT_EQ(out, want);
    }
  }
}

TEST_F(TDBTFileTest, RewriteStaysInPlaceOnlyWhenTheHeldBlocksSuffice) {
  WriteFile(HeaderBlock(1, 512));
  TDBTFile memo(Path(), false, false, false, 0, 3);
  // 600 bytes become 608 stored, in blocks 1 and 2. Rewriting with 700 (708 bytes) against a
  // loaded length of 600 still fits two blocks and stays at block 1. 1100 (1108 bytes) needs three
  // blocks, so it moves to blocks 3 to 5 and NextFreeBlock becomes 6.
  const std::string m600 = Pattern(600), m700 = Pattern(700, 1), m1100 = Pattern(1100, 2);
  int32_t block = 0;
  memo.WriteMemo(block, 0, m600);
  ASSERT_EQ(block, 1);
  ASSERT_EQ(memo.NextFreeBlock(), 3);

  memo.WriteMemo(block, 600, m700);
  EXPECT_EQ(block, 1);
  EXPECT_EQ(memo.NextFreeBlock(), 3);
  // An in-place rewrite leaves the header's NextFreeBlock and the file size unchanged.
  EXPECT_EQ(FileBytes().substr(0, 4), LE32(3));
  EXPECT_EQ(FileBytes().size(), 3u * 512);

  memo.WriteMemo(block, 700, m1100);
  EXPECT_EQ(block, 3);
  EXPECT_EQ(memo.NextFreeBlock(), 6);
  EXPECT_EQ(FileBytes().substr(0, 4), LE32(6));
  std::string oldMemo, newMemo;
  memo.ReadMemo(1, oldMemo);
  memo.ReadMemo(3, newMemo);
  EXPECT_EQ(oldMemo, m700);  // old blocks are left as they were
  EXPECT_EQ(newMemo, m1100);
}

TEST_F(TDBTFileTest, Level2RewriteCountsTheEndMark) {
  WriteFile(HeaderBlock(1, 512));
  TDBTFile memo(Path(), false, false, false, 0, 2);
  int32_t block = 0;
  // 300 a plus the mark take one block. 510 b plus the 2-byte mark fill exactly 512 and stay in
  // place. 511 c need a pad byte and then the mark, two blocks, so they move to block 2 and
  // NextFreeBlock becomes 4.
  memo.WriteMemo(block, 0, std::string(300, 'a'));
  memo.WriteMemo(block, 300, std::string(510, 'b'));
  EXPECT_EQ(block, 1);
  EXPECT_EQ(memo.NextFreeBlock(), 2);
  memo.WriteMemo(block, 510, std::string(511, 'c'));
  EXPECT_EQ(block, 2);
  EXPECT_EQ(memo.NextFreeBlock(), 4);
}

TEST_F(TDBTFileTest, RewriteOfBlockZeroIsAppendedAndKeepsTheHeader) {
  WriteFile(HeaderBlock(1, 512));
  TDBTFile memo(Path(), false, false, false, 0, 3);
  int32_t block = 0;
  // Block 0 is never rewritten in place, whatever the loaded length; the memo goes to the next
  // free block and the header is only updated.
  memo.WriteMemo(block, 10000, "Hello");
  EXPECT_EQ(block, 1);
  EXPECT_EQ(FileBytes().substr(0, 512), HeaderBlock(2, 512));
}

TEST_F(TDBTFileTest, EmptyMemoWritesNothing) {
  const std::string file = HeaderBlock(2, 512) + Pad(LengthBlock(13, "Hello"));
  WriteFile(file);
  TDBTFile memo(Path(), false, false, false, 0, 3);
  int32_t block = 1;
  // An empty memo sets the caller's block number to 0 and leaves the file byte for byte as it was.
  memo.WriteMemo(block, 5, "");
  EXPECT_EQ(block, 0);
  EXPECT_EQ(FileBytes(), file);
}

TEST_F(TDBTFileTest, NextFreeBlockZeroMeansOne) {
  // NextFreeBlock 0 is taken as 1: a 600-byte memo takes blocks 1 and 2, and the header then holds
  // 3.
  WriteFile(HeaderBlock(0, 512));
  TDBTFile memo(Path(), false, false, false, 0, 3);
  int32_t block = 0;
  memo.WriteMemo(block, 0, Pattern(600));
  EXPECT_EQ(block, 1);
  EXPECT_EQ(memo.NextFreeBlock(), 3);
  EXPECT_EQ(FileBytes().substr(0, 4), LE32(3));
}

TEST_F(TDBTFileTest, AppendingWritesBackTheUninterpretedHeaderBytes) {
  std::string header = HeaderBlock(1, 100);
  // Bytes 4 to 19 and 22 to 511 hold values the class does not interpret; they must come back
  // unchanged when the header is written.
  for (int i = 4; i < 20; ++i) header[i] = '\xEE';
  for (int i = 22; i < 512; ++i) header[i] = static_cast<char>(i);
  WriteFile(header);
  TDBTFile memo(Path(), false, false, false, 0, 3);
  int32_t block = 0;
  memo.WriteMemo(block, 0, "Hello");
  std::string want = header;
  // Only NextFreeBlock and the block size may differ from what was on disk.
  want.replace(0, 4, LE32(2));
  want[20] = 0;  // the default block size reaches the file with the header
  want[21] = 2;
  EXPECT_EQ(FileBytes().substr(0, 512), want);
}

TEST_F(TDBTFileTest, DamagedNextFreeBlockIsRefusedBeforeAnythingIsWritten) {
  // As int32, 0x7FFFFFFF lies far past the addressable range, and 0xFFFFFFFF and 0x80000000 are
  // negative. 4194302 plus the two blocks a 600-byte memo needs would end at 4194304 * 512 = 2^31.
  for (uint32_t nextFree : {0x7FFFFFFFu, 4194302u, 0xFFFFFFFFu, 0x80000000u}) {
    SCOPED_TRACE("NextFreeBlock " + std::to_string(nextFree));
    const std::string file = HeaderBlock(nextFree, 512) + Pad(LengthBlock(13, "Hello"));
    WriteFile(file);
    TDBTFile memo(Path(), false, false, false, 0, 3);
    int32_t block = 0;
    // 4194302 still has room for one block, not for two.
    try {
      memo.WriteMemo(block, 0, Pattern(600));
      ADD_FAILURE() << "no error";
    } catch (const EDbfFileError& e) {
      EXPECT_NE(e.message().find("MEMO.DBT"), std::string::npos) << e.message();
    }
    // The error comes before any change: the block number and the file stay as they were.
    EXPECT_EQ(block, 0);
    EXPECT_EQ(FileBytes(), file);
  }
}

TEST_F(TDBTFileTest, WritesToAReadOnlyFileAreRefused) {
  const std::string file = HeaderBlock(2, 512) + Pad(LengthBlock(13, "Hello"));
  WriteFile(file);
  TDBTFile memo(Path(), false, false, true, 0, 3);
  // Both a new memo (loaded length 0) and a rewrite (loaded length 5) throw EInOutError, and
  // NextFreeBlock stays at 2.
  for (int32_t loaded : {0, 5}) {
    int32_t block = 1;
    EXPECT_THROW(memo.WriteMemo(block, loaded, "Hi"), EInOutError);
  }
  EXPECT_EQ(memo.NextFreeBlock(), 2);
  EXPECT_EQ(FileBytes(), file);
}

}  // namespace
