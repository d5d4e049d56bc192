// Replays the RTF fuzz target's seeds and regression corpus through the same
// function the fuzzer calls, compiled normally.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

TEST(RtfFuzzRegressionTest, EveryStoredInputRunsThrough) {
  std::vector<fs::path> files;
  for (const char* corpus : {"seeds", "regression"}) {
    const fs::path dir = fs::path(SELV_FUZZ_DIR) / corpus / "rtf";
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NO_THROW(FuzzRtf(bytes.data(), bytes.size()));
  }
}

}  // namespace
