// Attaching, creating and filling index files on a table, and the upkeep of
// attached indexes when records are appended or rewritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "IndexTestSupport.h"
#include "dbf/EDbfFile.h"
#include "dbf/TDbfFile.h"
#include "dbf/TIndexCursor.h"
#include "platform/Paths.h"

namespace {

// Each test starts from a new, empty table created in its own temporary directory; titles.ndx is
// only a path until a test attaches it.
class IndexAttachTest : public ::testing::Test {
 protected:
  // ID N(6) at 1, TTITLE C(50) at 7, NUM I(4) at 57, REMARK C(200) at 61.
  void SetUp() override {
    TDbfFieldDefs defs;
    defs.Add("ID", 'N', 6);
    defs.Add("TTITLE", 'C', 50);
    defs.Add("NUM", 'I', 4);
    defs.Add("REMARK", 'C', 200);
    table = std::make_unique<TDbfFile>(tablePath, false, true, false);
    table->CreateTable(defs);
  }

  // Starts from InitRecord so every field the test leaves alone keeps its initial bytes. Only the
  // title and NUM are written, so ID and REMARK stay as initialised.
  std::vector<uint8_t> Image(const std::string& title, int32_t num = 0) {
    std::vector<uint8_t> image(size_t(table->RecordSize()));
    table->InitRecord(image.data());
    // Titles longer than 50 bytes are cut to the field. Shorter ones overwrite only their own
    // bytes and keep the initial fill after them.
    std::memcpy(image.data() + 7, title.data(), std::min<size_t>(title.size(), 50));
    // NUM is stored big-endian with its sign bit flipped, so byte order matches numeric order: -2
    // gives 7F FF FF FE, 0 gives 80 00 00 00 and 256 gives 80 00 01 00.
    const uint32_t stored = static_cast<uint32_t>(num) ^ 0x80000000u;
    image[57] = uint8_t(stored >> 24);
    image[58] = uint8_t(stored >> 16);
    image[59] = uint8_t(stored >> 8);
    image[60] = uint8_t(stored);
    return image;
  }
  void Append(const std::string& title, int32_t num = 0) {
    table->AppendRecord(Image(title, num).data());
  }
  // EXPECT_NE rather than ASSERT, so a missing index is reported and the helper still returns an
  // empty list instead of dereferencing null.
  std::vector<int32_t> Walk(const std::string& indexPath) {
    TIndexFile* index = table->FindIndexFile(indexPath);
    EXPECT_NE(index, nullptr);
    return index ? WalkForwards(*index) : std::vector<int32_t>{};
  }
  // Returns the message of an EDbfFile thrown by the attach, or "(attached)" when nothing is
  // thrown. Any other exception type passes through to the test.
  std::string AttachError(const std::string& indexPath, const std::string& sortField) {
    try {
      table->AttachIndex(indexPath, sortField, false, true, false);
    } catch (const EDbfFile& e) {
      return e.message();
    }
    return "(attached)";
  }

  TempDir dir;
  std::string tablePath = dir.File("table.dbf");
  std::string indexPath = dir.File("titles.ndx");
  std::unique_ptr<TDbfFile> table;
};

TEST_F(IndexAttachTest, MissingIndexIsCreatedAndFilledWithEveryRecord) {
  std::vector<std::string> titles;
  // Because 7 and 20 share no factor, (i * 7) % 20 + 10 visits every value 10..29 once. The twenty
  // titles are therefore distinct, and being all two-digit they sort as numbers do.
  for (int i = 0; i < 20; ++i) titles.push_back("title " + std::to_string((i * 7) % 20 + 10));
  for (const std::string& t : titles) Append(t);
  // A deleted record keeps its key.
  std::vector<uint8_t> deleted = Image(titles[3]);
  deleted[0] = '*';
  table->WriteRecord(4, deleted.data());

  // The sort field is given in mixed case. The header records it as TTITLE, as KeyFieldName shows.
  table->AttachIndex(indexPath, "tTitle", false, true, false);
  ASSERT_EQ(table->IndexFiles().size(), 1u);
  TIndexFile* index = table->IndexFiles()[0].get();
  EXPECT_EQ(index->KeyFieldName(), "TTITLE");
  // Twenty 50-byte keys cannot fit in one page, so filling the index must have split the root.
  EXPECT_GT(index->LevelCount(), 1);
  std::vector<int32_t> expected(20);
  for (int32_t i = 0; i < 20; ++i) expected[size_t(i)] = i + 1;
  // Sorts the record numbers 1..20 by their titles. The titles are distinct, so this gives exactly
  // one expected order.
  std::stable_sort(expected.begin(), expected.end(),
                   [&](int32_t a, int32_t b) { return titles[size_t(a - 1)] < titles[size_t(b - 1)]; });
  EXPECT_EQ(WalkForwards(*index), expected);
  // CheckTree reads the raw file bytes on its own, so the tree's shape is checked apart from the
  // cursor walk.
  const TreeReport report = CheckTree(ReadBytes(indexPath));
  EXPECT_TRUE(report.problems.empty());
  EXPECT_EQ(report.entries.size(), 20u);
}

TEST_F(IndexAttachTest, IndexOnAnEmptyTableIsHeaderAndOneEmptyPage) {
  table->AttachIndex(indexPath, "TTITLE", false, true, false);
  const Bytes file = ReadBytes(indexPath);
  // A header page plus one 512-byte page of zeros. Both header words name page 1, as root and as
  // last allocated page.
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_EQ(GetLE32(file, 0), 1u);
  EXPECT_EQ(GetLE32(file, 4), 1u);
  EXPECT_EQ(Bytes(file.begin() + 512, file.end()), Bytes(512, 0));
}

TEST_F(IndexAttachTest, AttachingTheSameNameAgainInOtherCaseFindsTheAttachedFile) {
  Append("b");
  table->AttachIndex(indexPath, "TTITLE", false, true, false);
  std::string other = indexPath;
  // Upper-cases the last ten characters, exactly "titles.ndx", so the two paths differ only in
  // case.
  std::transform(other.end() - 10, other.end(), other.end() - 10, ::toupper);
  // A different sort field on the already attached name neither fails nor adds a second index
  // file.
  table->AttachIndex(other, "ID", false, true, false);
  ASSERT_EQ(table->IndexFiles().size(), 1u);
  EXPECT_EQ(table->FindIndexFile(other), table->IndexFiles()[0].get());
  EXPECT_EQ(table->FindIndexFile(dir.File("other.ndx")), nullptr);
}

TEST_F(IndexAttachTest, FieldsAreFoundWithoutRegardToCase) {
  // Items is zero-based here: TTITLE is the second field defined and NUM the third.
  EXPECT_EQ(table->FindFieldDef("ttitle"), table->DbfFieldDefs().Items(1));
  EXPECT_EQ(table->FindFieldDef("Num"), table->DbfFieldDefs().Items(2));
  EXPECT_EQ(table->FindFieldDef("nothing"), nullptr);
}

TEST_F(IndexAttachTest, UnknownSortFieldIsRefusedBeforeAnyFileIsMade) {
  // The message quotes the field name exactly as the caller spelled it.
  EXPECT_EQ(AttachError(indexPath, "NoSuchField"), "Index based on unknown field \"NoSuchField\"");
  EXPECT_TRUE(table->IndexFiles().empty());
  EXPECT_FALSE(std::filesystem::exists(indexPath));
}

TEST_F(IndexAttachTest, ExistingIndexOnAFieldTheTableLacksIsRefusedAndClosed) {
  {
    TIndexFile index(indexPath, true, false, false);
    // The header names a field the table lacks. The refusal quotes the header's name upper-cased,
    // not the sort field passed in.
    index.InitHeader('C', 7, 50, "subject");
    index.ResetToEmpty();
  }
  EXPECT_EQ(AttachError(indexPath, "TTITLE"), "Index based on unknown field \"SUBJECT\"");
  EXPECT_TRUE(table->IndexFiles().empty());
  // Closed again: it can be opened for writing.
  EXPECT_NO_THROW(TIndexFile(indexPath, false, false, false));
}

TEST_F(IndexAttachTest, ExistingIndexKeepsTheKeyFieldOfItsHeader) {
  Append("b", 3);
  Append("a", 1);
  Append("c", 2);
  table->AttachIndex(indexPath, "TTITLE", false, true, false);
  // Resetting closes the table and its attached index. The table is then reopened without the
  // creation arguments used in SetUp.
  table.reset();
  table = std::make_unique<TDbfFile>(tablePath, false, false, false);
  // The index file already exists, so the key field stored in its header (TTITLE at offset 7) wins
  // over the "ID" asked for. The walk comes out a, b, c.
  table->AttachIndex(indexPath, "ID", false, true, false);
  EXPECT_EQ(table->IndexFiles()[0]->KeyOffset(), 7);
  EXPECT_EQ(Walk(indexPath), (std::vector<int32_t>{2, 1, 3}));
}

TEST_F(IndexAttachTest, KeyFieldsLongerThan160BytesAreRefused) {
  // Three bytes that are no valid index. They show that the refusal happens before the file is
  // touched.
  WriteBytes(indexPath, Bytes{1, 2, 3});
  EXPECT_EQ(AttachError(dir.File("missing.ndx"), "remark"),
            "Index key field \"REMARK\" is 200 bytes long (an index key can't be more than 160 "
            "bytes).");
  table->IndexFiles().clear();
  // Even with the rebuild argument set, the over-long field is refused before the junk file is
  // read or emptied.
  EXPECT_THROW(table->AttachIndex(indexPath, "REMARK", false, true, true), EDbfFile);
  EXPECT_EQ(ReadBytes(indexPath), (Bytes{1, 2, 3}));  // not emptied
  EXPECT_TRUE(table->IndexFiles().empty());
}

TEST_F(IndexAttachTest, ExistingIndexWhoseEntriesCannotHoldTheFieldIsRefused) {
  {
    TIndexFile index(indexPath, true, false, false);
    // The header claims 10-byte keys for a 50-byte field. The error names the file's path in upper
    // case and calls it damaged.
    index.InitHeader('C', 7, 10, "TTITLE");
    index.ResetToEmpty();
  }
  const std::string message = AttachError(indexPath, "TTITLE");
  EXPECT_NE(message.find(UpperCaseAscii(indexPath)), std::string::npos) << message;
  EXPECT_NE(message.find("damaged"), std::string::npos) << message;
  EXPECT_TRUE(table->IndexFiles().empty());
}

TEST_F(IndexAttachTest, AppendAndUpdateKeepEveryAttachedIndexCurrent) {
  const std::string numbers = dir.File("numbers.ndx");
  table->AttachIndex(indexPath, "TTITLE", false, true, false);
  table->AttachIndex(numbers, "NUM", false, true, false);
  // Byte-coded numbers sort by value, negatives first.
  const std::pair<std::string, int32_t> rows[] = {
      {"pear", 256}, {"Apple", -2}, {"fig", 0}, {"apple", 65536}, {"kiwi", -300}};
  // Appends go through upkeep of both attached indexes.
  for (const auto& [title, num] : rows) Append(title, num);
  // Titles compare without case: Apple(2) and apple(4) tie and keep record order, then fig(3),
  // kiwi(5), pear(1).
  EXPECT_EQ(Walk(indexPath), (std::vector<int32_t>{2, 4, 3, 5, 1}));
  // Numeric order: -300(5), -2(2), 0(3), 256(1), 65536(4).
  EXPECT_EQ(Walk(numbers), (std::vector<int32_t>{5, 2, 3, 1, 4}));

  // Record 3 moves to the end of the title order. In the number index -1 still falls between -2
  // and 256, so that order stays the same.
  table->UpdateRecord(3, Image("zucchini", -1).data());
  EXPECT_EQ(Walk(indexPath), (std::vector<int32_t>{2, 4, 5, 1, 3}));
  EXPECT_EQ(Walk(numbers), (std::vector<int32_t>{5, 2, 3, 1, 4}));
  table->UpdateRecord(1, Image("pear", -1000).data());  // title unchanged
  EXPECT_EQ(Walk(indexPath), (std::vector<int32_t>{2, 4, 5, 1, 3}));
  // -1000 now sorts first, so record 1 leads the number index.
  EXPECT_EQ(Walk(numbers), (std::vector<int32_t>{1, 5, 2, 3, 4}));
  for (const std::string& path : {indexPath, numbers}) {
    const TreeReport report = CheckTree(ReadBytes(path));
    EXPECT_TRUE(report.problems.empty()) << path;
    // Five entries in each file show that updates replaced keys rather than adding them.
    EXPECT_EQ(report.entries.size(), 5u) << path;
  }
}

TEST_F(IndexAttachTest, RebuildRefillsAnAttachedIndex) {
  Append("b");
  table->AttachIndex(indexPath, "TTITLE", false, true, false);
  // Rewritten behind the index's back, then rebuilt.
  table->WriteRecord(1, Image("z").data());
  Append("c");
  // Attaching the already attached path with the rebuild argument refills it from the table: c(2),
  // z(1). The stale "b" is gone, so two entries remain.
  table->AttachIndex(indexPath, "TTITLE", false, true, true);
  EXPECT_EQ(Walk(indexPath), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(CheckTree(ReadBytes(indexPath)).entries.size(), 2u);
}

}  // namespace
