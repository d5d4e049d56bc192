// Thousands of random appends and key replacements, checked after every
// batch against a sorted model and by an independent reading of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "IndexTestSupport.h"
#include "dbf/TIndexCursor.h"

namespace {

class RandomKeys {
 public:
  RandomKeys(uint32_t seed, int32_t length) : rng_(seed), length_(length) {}

  // Short keys over a few letters in both cases, so that equal and
  // case-differing keys are common; now and then a Thai byte or a zero byte
  // (after which the stored key is padded).
  std::string Next() {
    static const char kLetters[] = "abcdABCD";
    const int size = 1 + int(rng_() % 5);
    std::string key;
    for (int i = 0; i < size; ++i) {
      const uint32_t r = rng_() % 40;
      key += r == 0 ? char(0xE0) : (r == 1 && i > 0 ? '\0' : kLetters[r % 8]);
    }
    key.resize(size_t(length_), ' ');
    return key;
  }
  uint32_t Below(uint32_t n) { return rng_() % n; }

 private:
  std::mt19937 rng_;
  int32_t length_;
};

// The key as the index stores it: up to the first zero byte, then padding.
std::string Stored(const std::string& key) {
  std::string stored = key.substr(0, key.find('\0'));
  stored.resize(key.size(), ' ');
  return stored;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

struct ModelCase {
  int32_t keyLength;
  int batches;
  int opsPerBatch;
  int minLevels;
};

class IndexModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(IndexModel, RandomAppendsAndReplacementsKeepTheTreeSound) {
  const ModelCase param = GetParam();
  TempDir dir;
  const std::string path = dir.File("model.ndx");
  auto index = NewIndex(path, param.keyLength);
  index->ResetToEmpty();
  RandomKeys keys(20261215u + uint32_t(param.keyLength), param.keyLength);
  std::map<int32_t, std::string> model;  // record number -> key as written
  int32_t nextRecNo = 1;
  int deepest = 0;

  for (int batch = 0; batch < param.batches; ++batch) {
    if (batch % 5 == 4) {
      // Everything was written through: a fresh open carries on.
      index.reset();
      index = std::make_unique<TIndexFile>(path, false, false, false);
      index->SetKeyField(0, param.keyLength);
    }
    for (int op = 0; op < param.opsPerBatch; ++op) {
      if (model.empty() || keys.Below(10) < 6) {
        const std::string key = keys.Next();
        index->AddKey(nextRecNo, Bytes(key));
        model[nextRecNo++] = key;
      } else {
        auto it = model.begin();
        std::advance(it, keys.Below(uint32_t(model.size())));
        const std::string key = keys.Next();
        index->ReplaceKey(it->first, Bytes(it->second), Bytes(key));
        it->second = key;
      }
    }

    // The file alone: a sound tree holding exactly the model's entries.
    const TreeReport report = CheckTree(ReadBytes(path));
    ASSERT_TRUE(report.problems.empty()) << "batch " << batch << ": " << report.problems.front();
    deepest = std::max(deepest, report.levels);
    std::vector<TreeEntry> expected;
    for (const auto& [recNo, key] : model) expected.push_back({Stored(key), recNo});
    std::stable_sort(expected.begin(), expected.end(), [](const TreeEntry& a, const TreeEntry& b) {
      return FoldCompare(a.key, b.key) < 0;
    });
    std::vector<TreeEntry> actual = report.entries;
    ASSERT_EQ(actual.size(), expected.size()) << "batch " << batch;
    for (size_t i = 0; i < actual.size(); ++i)
      ASSERT_EQ(FoldCompare(actual[i].key, expected[i].key), 0) << "batch " << batch << " at " << i;
    auto byKeyThenRecNo = [](const TreeEntry& a, const TreeEntry& b) {
      const int c = FoldCompare(a.key, b.key);
      return c != 0 ? c < 0 : (a.key != b.key ? a.key < b.key : a.recNo < b.recNo);
    };
    std::sort(actual.begin(), actual.end(), byKeyThenRecNo);
    std::sort(expected.begin(), expected.end(), byKeyThenRecNo);
    ASSERT_EQ(actual, expected) << "batch " << batch;

    // Walks through the engine visit the leaf order.
    std::vector<int32_t> leafOrder;
    for (const TreeEntry& e : report.entries) leafOrder.push_back(e.recNo);
    ASSERT_EQ(WalkForwards(*index), leafOrder) << "batch " << batch;
    std::vector<int32_t> reversed(leafOrder.rbegin(), leafOrder.rend());
    ASSERT_EQ(WalkBackwards(*index), reversed) << "batch " << batch;

    // A key range: from the first key at or above low through the first key
    // above high, the range check's own rule.
    std::string low = keys.Next(), high = keys.Next();
    low = Stored(low);
    high = Stored(high);
    if (FoldCompare(low, high) > 0) std::swap(low, high);
    std::vector<int32_t> inRange;
    for (size_t i = 0; i < report.entries.size(); ++i) {
      if (FoldCompare(report.entries[i].key, low) < 0) continue;
      if (i > 0 && FoldCompare(report.entries[i - 1].key, high) > 0) break;
      inRange.push_back(report.entries[i].recNo);
    }
    const TKeyFilterEvent filter = RangeFilter(low, high, param.keyLength);
    ASSERT_EQ(WalkForwards(*index, filter), inRange) << "batch " << batch << " [" << low << ", "
                                                     << high << "]";
    ASSERT_EQ(WalkBackwards(*index, filter),
              std::vector<int32_t>(inRange.rbegin(), inRange.rend()))
        << "batch " << batch;

    // Two cursors taking turns on the one chain, one each way.
    TIndexCursor forwards(index.get()), backwards(index.get());
    forwards.MoveToStart();
    backwards.MoveToEnd();
    for (size_t i = 0; i < leafOrder.size(); ++i) {
      ASSERT_TRUE(forwards.MoveNext());
      ASSERT_TRUE(backwards.MovePrev());
      ASSERT_EQ(forwards.GetPhysicalRecNo(), leafOrder[i]) << "batch " << batch << " at " << i;
      ASSERT_EQ(backwards.GetPhysicalRecNo(), reversed[i]) << "batch " << batch << " at " << i;
    }
    EXPECT_FALSE(forwards.MoveNext());
    EXPECT_FALSE(backwards.MovePrev());
  }
  EXPECT_GE(deepest, param.minLevels);
  EXPECT_EQ(index->LevelCount(), deepest);
}

INSTANTIATE_TEST_SUITE_P(KeyLengths, IndexModel,
                         ::testing::Values(ModelCase{10, 20, 250, 3}, ModelCase{50, 20, 200, 4}),
                         [](const auto& info) {
                           return "Key" + std::to_string(info.param.keyLength);
                         });

}  // namespace
