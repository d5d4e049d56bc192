// Damaged index files raise an error naming the file: no out-of-bounds
// access, no endless walk, whatever the bytes.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "IndexTestSupport.h"
#include "dbf/EDbfFile.h"
#include "platform/Paths.h"

namespace {

class IndexDamageTest : public ::testing::Test {
 protected:
  // Root page 2 over leaves 3 (k01..k06), 4 (k07..k12) and 1 (k13..k15);
  // 50-byte keys, entries of 58 bytes, 8 to a page.
  Bytes SoundFile() {
    const std::string source = dir.File("sound.ndx");
    auto index = NewIndex(source, 50);
    std::vector<std::string> keys;
    for (int i = 1; i <= 15; ++i) keys.push_back((i < 10 ? "k0" : "k") + std::to_string(i));
    AddKeys(*index, keys, 50);
    return ReadBytes(source);
  }

  // Opens the file, walks it both ways, looks for a record that is not there
  // and changes keys: everything a damaged file could trip up.
  void Use(int32_t keyLength = 50) {
    TIndexFile index(path, false, false, false);
    index.SetKeyField(0, keyLength);
    WalkForwards(index);
    WalkBackwards(index);
    index.GotoRecNo(999);
    AddKeys(index, {"k055", "k99", "a"}, keyLength, 100);
    const std::string oldKey = Key("k07", keyLength), newKey = Key("k00", keyLength);
    index.ReplaceKey(7, reinterpret_cast<const uint8_t*>(oldKey.data()),
                     reinterpret_cast<const uint8_t*>(newKey.data()));
  }

  std::string UseError(int32_t keyLength = 50) {
    try {
      Use(keyLength);
    } catch (const EDbfFileError& e) {
      return e.message();
    }
    return "(no error)";
  }

  TempDir dir;
  std::string path = dir.File("damaged.ndx");
};

TEST_F(IndexDamageTest, SoundFileIsUsable) {
  WriteBytes(path, SoundFile());
  EXPECT_NO_THROW(Use());
}

TEST_F(IndexDamageTest, DamagedHeadersAndPagesRaiseErrorsNamingTheFile) {
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"entry size below key length + 8", [](Bytes& b) { PutLE16(b, 18, 57); }},
      {"entry size far too small", [](Bytes& b) { PutLE16(b, 18, 20); }},
      {"more keys than 504 bytes hold", [](Bytes& b) { PutLE16(b, 14, 40); }},
      {"too few keys per page to split", [](Bytes& b) { PutLE16(b, 14, 2); }},
      // 32769 * 65535 passes 2^31: a 32-bit product would wrap negative.
      {"keys per page times entry size beyond 32 bits",
       [](Bytes& b) { PutLE16(b, 14, 32769), PutLE16(b, 18, 65535); }},
      {"largest keys per page and entry size", [](Bytes& b) { PutLE16(b, 14, 65535), PutLE16(b, 18, 65535); }},
      {"largest key length", [](Bytes& b) { PutLE16(b, 12, 65535); }},
      {"key length 0", [](Bytes& b) { PutLE16(b, 12, 0); }},
      {"root page 0 (the header)", [](Bytes& b) { PutLE32(b, 0, 0); }},
      {"root page beyond the last allocated", [](Bytes& b) { PutLE32(b, 0, 9); }},
      {"last allocated page below the pages in the file", [](Bytes& b) { PutLE32(b, 4, 2); }},
      {"first leaf with more entries than a page holds", [](Bytes& b) { PutLE32(b, 3 * 512, 9); }},
      {"later leaf with a huge count", [](Bytes& b) { PutLE32(b, 1 * 512, 100000); }},
      {"later leaf with a negative count", [](Bytes& b) { PutLE32(b, 4 * 512, -3); }},
      {"root naming itself", [](Bytes& b) { PutLE32(b, 2 * 512 + 4, 2); }},
      {"leaf turned into a page naming the root", [](Bytes& b) { PutLE32(b, 3 * 512 + 4, 2); }},
      {"child page outside the file", [](Bytes& b) { PutLE32(b, 2 * 512 + 4 + 58, 77); }},
      {"negative child page", [](Bytes& b) { PutLE32(b, 2 * 512 + 4 + 116, -1); }},
      {"interior slot naming no page", [](Bytes& b) { PutLE32(b, 2 * 512 + 4 + 58, 0); }},
      {"leaf-level page naming a child", [](Bytes& b) { PutLE32(b, 4 * 512 + 4, 3); }},
  };
  const Bytes sound = SoundFile();
  for (const auto& c : cases) {
    Bytes damaged = sound;
    c.damage(damaged);
    WriteBytes(path, damaged);
    const std::string message = UseError();
    EXPECT_NE(message.find("damaged"), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(UpperCaseAscii(path)), std::string::npos) << c.what << ": " << message;
  }
}

TEST_F(IndexDamageTest, KeyFieldLongerThanTheEntriesIsRefused) {
  WriteBytes(path, SoundFile());
  EXPECT_NE(UseError(60).find("cannot hold the key field's 60 bytes"), std::string::npos);
}

// Interior pages with one slot each, every one naming the next page.
TEST_F(IndexDamageTest, ChainDeeperThanAnyTreeIsRefused) {
  const int32_t pages = 40;
  Bytes file = SoundFile();
  file.resize(size_t(pages + 1) * 512, 0);
  PutLE32(file, 0, 1);
  PutLE32(file, 4, pages);
  for (int32_t p = 1; p < pages; ++p) PutLE32(file, size_t(p) * 512 + 4, p + 1);
  WriteBytes(path, file);
  EXPECT_NE(UseError().find("deeper than 32 levels"), std::string::npos);
}

// Every slot of every interior page names the same page below: each leaf
// entry is reached along thousands of paths.
TEST_F(IndexDamageTest, PagesSharedBetweenParentsDoNotMakeAWalkEndless) {
  const int32_t depth = 7;
  Bytes file = SoundFile();
  file.resize(size_t(depth + 1) * 512, 0);
  PutLE32(file, 0, 1);
  PutLE32(file, 4, depth);
  for (int32_t p = 1; p < depth; ++p) {
    PutLE32(file, size_t(p) * 512, 8);
    for (int32_t slot = 0; slot <= 8; ++slot) {
      if (slot < 8) std::fill_n(file.begin() + p * 512 + 4 + slot * 58 + 8, 50, 'z');
      PutLE32(file, size_t(p) * 512 + 4 + size_t(slot) * 58, p + 1);
    }
  }
  const Bytes leaf = SoundFile();  // its page 3 is a full-ish leaf
  std::copy(leaf.begin() + 3 * 512, leaf.begin() + 4 * 512, file.begin() + depth * 512);
  WriteBytes(path, file);
  TIndexFile index(path, false, false, false);
  index.SetKeyField(0, 50);
  try {
    index.GotoRecNo(999);
    FAIL() << "walked " << 9 * 9 * 9 * 9 * 9 * 9 * 6 << " entries";
  } catch (const EDbfFileError& e) {
    EXPECT_NE(e.message().find("more than one path"), std::string::npos) << e.message();
  }
}

// Random bytes anywhere: an error or a usable index, never anything else.
TEST_F(IndexDamageTest, RandomCorruptionIsContained) {
  const Bytes sound = SoundFile();
  std::mt19937 rng(1215);
  int errors = 0;
  for (int round = 0; round < 400; ++round) {
    Bytes damaged = sound;
    const int flips = 1 + int(rng() % 6);
    for (int i = 0; i < flips; ++i) {
      // Mostly the header's layout fields and the page heads.
      const size_t page = rng() % (sound.size() / 512);
      const size_t offset = rng() % 3 == 0 ? rng() % 512 : rng() % 72;
      damaged[page * 512 + offset] = uint8_t(rng());
    }
    WriteBytes(path, damaged);
    try {
      Use();
    } catch (const EDbfFileError&) {
      ++errors;
    }
  }
  EXPECT_GT(errors, 0);
}

}  // namespace
