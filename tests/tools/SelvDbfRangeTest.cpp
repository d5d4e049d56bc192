// dump --index with --low/--high returns exactly the records whose key value
// lies within the bounds, whatever the signs of numbers, however the index
// orders them, and without a value for blank fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/TempDir.h"
#include "tools/ToolRun.h"

namespace {

// One record of the range table. An empty optional is written as JSON null, so the field is blank
// and no bound can take it.
struct Row {
  std::optional<double> price;  // N:8:2
  std::optional<double> rate;   // F:10:3
  std::string born;             // D, "" for blank
  std::string title;
};

// Twelve records; KEY is written as the position plus one, so the record numbers in Expected and
// in the dump match. Prices and rates take both signs, zero and blanks; records 4 and 11 have
// blank dates; titles mix upper and lower case.
const std::vector<Row> kRows = {
    {-3.75, 2.5, "2024-02-29", "apple"},      {0.0, -0.125, "1999-12-31", "Banana"},
    {5.5, -12.5, "2000-01-01", "bob"},        {-10.0, 0.0, "", "Cherry"},
    {12.0, 100.0, "0100-01-01", "avocado"},   {100.0, std::nullopt, "2024-03-01", "BANANA2"},
    {20.0, -1000.0, "2024-02-28", "cat"},     {-0.5, 7.0, "1970-01-01", "Apricot"},
    {std::nullopt, 1.0, "2030-06-15", "b"},   {123.45, -0.001, "2000-01-02", "c"},
    {-100.0, 0.001, "", "berry"},             {0.01, 999999.0, "2024-02-29", "Bz"},
};

// The stream's default of six significant digits keeps 123.45 as 123.45 and writes 999999.0 as
// 999999; a missing value becomes null.
std::string Number(const std::optional<double>& v) {
  if (!v) return "null";
  std::ostringstream out;
  out << *v;
  return out.str();
}

class SelvDbfRange : public ::testing::Test {
 protected:
  // Writes the rows as JSON Lines, imports them into t.dbf and builds one index per tested field,
  // named after it, such as PRICE.ndx; every test of this fixture reads these files.
  void SetUp() override {
    std::ofstream in(dir_.File("in.jsonl"), std::ios::binary);
    int key = 0;
    for (const Row& r : kRows)
      in << "{\"KEY\":" << ++key << ",\"PRICE\":" << Number(r.price) << ",\"RATE\":" << Number(r.rate)
         << ",\"BORN\":" << (r.born.empty() ? "null" : "\"" + r.born + "\"") << ",\"TITLE\":\"" << r.title
         << "\"}\n";
    in.close();
    ToolResult r = RunTool({"import", Table(), "--from", dir_.File("in.jsonl"), "--fields",
                            "KEY:N:3,PRICE:N:8:2,RATE:F:10:3,BORN:D,TITLE:C:20"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    for (const char* field : {"PRICE", "RATE", "BORN", "TITLE"}) {
      ToolResult index = RunTool({"index", Table(), dir_.File(std::string(field) + ".ndx"), "--field", field});
      ASSERT_EQ(index.ExitCode, 0) << index.Err;
    }
  }

  std::string Table() const { return dir_.File("t.dbf"); }

  // The record numbers (KEY) that dump gives in the range, in output order.
  std::vector<int> Dumped(const std::string& field, const std::optional<std::string>& low,
                          const std::optional<std::string>& high) {
    // Only KEY is dumped, as TSV, so each line after the header is one record number.
    std::vector<std::string> args = {"dump", Table(), "--index", dir_.File(field + ".ndx"), "--format", "tsv",
                                     "--fields", "KEY"};
    // A missing bound leaves out its option, so the range is open at that end.
    if (low) args.insert(args.end(), {"--low", *low});
    if (high) args.insert(args.end(), {"--high", *high});
    ToolResult r = RunTool(args);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    std::vector<int> keys;
    std::istringstream lines(r.Out);
    std::string line;
    std::getline(lines, line);  // header row
    while (std::getline(lines, line)) keys.push_back(std::stoi(line));
    return keys;
  }

  TempDir dir_;
};

struct NumberCase {
  const char* field;
  std::optional<std::string> low, high;
};

// Record numbers, in record order, of the rows the predicate accepts; callers compare them with
// the sorted dump, since the index gives its own order.
std::vector<int> Expected(const std::function<bool(const Row&)>& within) {
  std::vector<int> keys;
  for (size_t i = 0; i < kRows.size(); ++i)
    if (within(kRows[i])) keys.push_back(static_cast<int>(i) + 1);
  return keys;
}

std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(SelvDbfRange, NumberBoundsTakeExactlyTheValuesWithinThemWhateverTheSigns) {
  const NumberCase cases[] = {
      {"PRICE", "0", "100"},        {"PRICE", "-5", "20"},     {"PRICE", "-100", std::nullopt},
      {"PRICE", std::nullopt, "-1"}, {"PRICE", "5.5", std::nullopt}, {"PRICE", "0.001", "5.5"},
      {"PRICE", "20", "20"},        {"PRICE", std::nullopt, "0"}, {"PRICE", "12.001", "99.999"},
      {"PRICE", "-0.5", "-0.5"},    {"PRICE", "1000", std::nullopt}, {"PRICE", "-1e9", "1e9"},
      {"RATE", "-1", "1"},          {"RATE", "0", std::nullopt}, {"RATE", std::nullopt, "-0.001"},
      {"RATE", "-1000", "-12.5"},   {"RATE", "0.0005", "999999"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.low.value_or("-") + " .. " + c.high.value_or("-"));
    const bool price = std::string(c.field) == "PRICE";
    // A value counts only if it exists and lies within both bounds, ends included. For PRICE
    // 0..100 that is records 2, 3, 5, 6, 7 and 12 (0, 5.5, 12, 100, 20, 0.01); -3.75, -10, -0.5
    // and -100 fall below, 123.45 above, and record 9 is blank.
    const std::vector<int> expected = Expected([&](const Row& r) {
      const std::optional<double>& v = price ? r.price : r.rate;
      return v && (!c.low || *v >= std::stod(*c.low)) && (!c.high || *v <= std::stod(*c.high));
    });
    const std::vector<int> dumped = Dumped(c.field, c.low, c.high);
    EXPECT_EQ(Sorted(dumped), expected);
    // The sorted comparison already fails on a repeat; this check only says so plainly.
    EXPECT_EQ(dumped.size(), expected.size()) << "a record was given twice";
  }
}

// Dates order by value in the index; a blank date has no value.  Text keys
// compare their leading characters in the index's order, where ASCII letters
// compare without regard to case.
TEST_F(SelvDbfRange, DateAndTextBounds) {
  // Keys are listed in the order the index gives them. BORN up to 2000-01-01 gives 0100-01-01,
  // 1970-01-01, 1999-12-31 and 2000-01-01, records 5, 8, 2 and 3, leaving out the blank dates.
  // TITLE a..a takes apple, Apricot and avocado, as a bound compares only its own leading
  // characters.
  const struct {
    const char* field;
    std::optional<std::string> low, high;
    std::vector<int> keys;  // in index order
  } cases[] = {
      {"BORN", std::nullopt, "2000-01-01", {5, 8, 2, 3}},
      {"BORN", "2024-02-28", "2024-02-29", {7, 1, 12}},
      {"BORN", "2024-03-01", std::nullopt, {6, 9}},
      {"TITLE", "a", "a", {1, 8, 5}},
      {"TITLE", "A", "B", {1, 8, 5, 9, 2, 6, 11, 3, 12}},
      {"TITLE", "bA", "Ba", {2, 6}},
      {"TITLE", "c", std::nullopt, {10, 7, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.low.value_or("-") + " .. " + c.high.value_or("-"));
    EXPECT_EQ(Dumped(c.field, c.low, c.high), c.keys);
  }
}

TEST_F(SelvDbfRange, BoundsThatAreNotNumbersAreRefused) {
  // The empty string is refused too rather than read as an open bound; each refusal is a usage
  // error, exit code 2.
  for (const char* bound : {"x", "1,5", "12a", ""}) {
    SCOPED_TRACE(bound);
    ToolResult r = RunTool({"dump", Table(), "--index", dir_.File("PRICE.ndx"), "--low", bound});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Err.find("does not fit field PRICE"), std::string::npos) << r.Err;
  }
}

// Equal keys run over several leaves, and interior bounds equal to them: the
// walk that starts at the lower bound must still find the first of them.
TEST(SelvDbfRangeSeek, EqualKeysOverManyPagesAreAllFound) {
  // V is 5 for every fourth K and K mod 7 otherwise, so 5 recurs over many index pages. Worked:
  // 100 multiples of 4, plus the 57 values of K up to 400 with K mod 7 = 5, less the 14 of those
  // that are also multiples of 4, give 143 records of 5.
  TempDir dir;
  std::ofstream in(dir.File("in.csv"), std::ios::binary);
  in << "K,V\n";
  for (int i = 1; i <= 400; ++i) in << i << "," << (i % 4 == 0 ? 5 : i % 7) << "\n";
  in.close();
  const std::string table = dir.File("t.dbf");
  ASSERT_EQ(RunTool({"import", table, "--from", dir.File("in.csv"), "--fields", "K:N:3,V:N:3"}).ExitCode, 0);
  ASSERT_EQ(RunTool({"index", table, dir.File("v.ndx"), "--field", "V"}).ExitCode, 0);
  const struct {
    const char* low;
    const char* high;
    size_t count;
  } cases[] = {{"5", "5", 143}, {"4.5", "5.5", 143}, {"5", "6", 186}, {"0", "0", 43}, {"1", "4", 171}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.low) + " .. " + c.high);
    ToolResult r = RunTool({"dump", table, "--index", dir.File("v.ndx"), "--low", c.low, "--high", c.high,
                            "--format", "tsv", "--fields", "V"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // Lines of the TSV output less its header row.
    EXPECT_EQ(static_cast<size_t>(std::count(r.Out.begin(), r.Out.end(), '\n')) - 1, c.count);
  }
}

}  // namespace
