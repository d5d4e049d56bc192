// Replays the fuzz targets' seeds and regression corpora: every input that
// once crashed, hung or tripped a sanitizer must now run through quietly.
// The targets are the same functions the fuzzers call, compiled normally.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};

constexpr Target kTargets[] = {
    {"table", FuzzTable}, {"memo", FuzzMemo},       {"index", FuzzIndex},
    {"import", FuzzImport}, {"dataset", FuzzDataSet}};

class FuzzRegressionTest : public ::testing::TestWithParam<Target> {};

std::vector<fs::path> Inputs(const std::string& target) {
  std::vector<fs::path> files;
  for (const char* corpus : {"seeds", "regression"}) {
    const fs::path dir = fs::path(SELV_FUZZ_DIR) / corpus / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

TEST_P(FuzzRegressionTest, EveryStoredInputRunsThrough) {
  const Target target = GetParam();
  const std::vector<fs::path> files = Inputs(target.name);
  ASSERT_FALSE(files.empty()) << "no seeds for " << target.name;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NO_THROW(target.run(bytes.data(), bytes.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
