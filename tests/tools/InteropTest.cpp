// Interoperability with independent dBase readers: Debian's python3-dbfread
// run by the system Python (/usr/bin/python3), and Perl's XBase
// (libdbd-xbase-perl).  Tables written by import must read the same in them,
// code page included (taken from the header, not given), and a table written
// by another program (made here byte by byte, in the dBase III+ layout with a
// memo file, and confirmed by dbfread) must dump correctly.  Neither reader
// writes Thai tables with memos for us, so the second direction rests on
// those hand-written bytes.
#include <gtest/gtest.h>

#include <fstream>

#include "support/DbfBytes.h"
#include "support/TempDir.h"
#include "tools/ToolRun.h"

namespace {

const char kPython[] = "/usr/bin/python3";

// Prints every record, live ones first, as one JSON object per line in field
// order with "_deleted"; dates as ISO text.  With "strip" memo values lose
// trailing spaces: dbfread takes the length in a memo's block header as the
// length of the text alone, while it counts the 8 header bytes too, so it
// returns up to 8 bytes of the block's space padding after the text.
// With "header" as the third argument the code page is left to dbfread,
// which takes it from the header's language-driver byte, and printed first.
const char kReader[] = R"(
import json, sys, datetime, dbfread
if sys.argv[3] == 'header':
    table = dbfread.DBF(sys.argv[1], load=True)
    print('encoding', table.encoding)
else:
    table = dbfread.DBF(sys.argv[1], encoding=sys.argv[3], load=True)
memo = [f.name for f in table.fields if f.type == 'M']
for deleted, records in ((False, table.records), (True, table.deleted)):
    for r in records:
        r = dict(r)
        for k, v in r.items():
            if isinstance(v, datetime.date): r[k] = v.isoformat()
            if k in memo and v is not None and sys.argv[2] == 'strip': r[k] = v.rstrip(' ')
        r['_deleted'] = deleted
        print(json.dumps(r, ensure_ascii=False))
)";

bool ReaderAvailable() {
  return RunProgram(kPython, {"-c", "import dbfread"}).ExitCode == 0;
}

std::string ReadWithDbfread(const std::string& table, bool strip, const std::string& encoding = "cp874") {
  ToolResult r = RunProgram(kPython, {"-c", kReader, table, strip ? "strip" : "keep", encoding});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  return r.Out;
}

// Perl's XBase returns the stored bytes; they are decoded here as code page
// 874.  One line per record: NAME=<value> or NAME=null, line breaks and
// backslashes escaped as dump escapes them in JSON, then _deleted=0/1.
const char kPerlReader[] = R"(
use strict; use warnings; use XBase; use Encode;
my $t = XBase->new($ARGV[0]) or die XBase->errstr;
my @names = $t->field_names;
binmode STDOUT, ':raw';
for my $i (0 .. $t->last_record) {
  my ($deleted, @values) = $t->get_record($i);
  my @out;
  for my $k (0 .. $#names) {
    my $v = $values[$k];
    if (defined $v) {
      $v = encode('UTF-8', decode('cp874', $v));
      $v =~ s/\\/\\\\/g; $v =~ s/\r/\\r/g; $v =~ s/\n/\\n/g;
      $v = "<$v>";
    } else {
      $v = 'null';
    }
    push @out, "$names[$k]=$v";
  }
  print join(' ', @out, '_deleted=' . ($deleted ? 1 : 0)), "\n";
}
)";

bool PerlReaderAvailable() { return RunProgram("/usr/bin/perl", {"-MXBase", "-e", "1"}).ExitCode == 0; }

std::string ReadWithPerl(const std::string& table) {
  ToolResult r = RunProgram("/usr/bin/perl", {"-e", kPerlReader, table});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  return r.Out;
}

// Thai text: "คำศัพท์" (vocabulary) and a longer explanation.
const std::string kWord = "\xE0\xB8\x84\xE0\xB8\xB3\xE0\xB8\xA8\xE0\xB8\xB1\xE0\xB8\x9E\xE0\xB8\x97\xE0\xB9\x8C";

std::string Explanation(int lines) {
  // "ความหมาย" (meaning) with a line number, CRLF between lines.
  std::string text;
  for (int i = 1; i <= lines; ++i)
    text += "\xE0\xB8\x84\xE0\xB8\xA7\xE0\xB8\xB2\xE0\xB8\xA1\xE0\xB8\xAB\xE0\xB8\xA1\xE0\xB8\xB2\xE0\xB8\xA2 " +
            std::to_string(i) + (i < lines ? "\\r\\n" : "");
  return text;
}

TEST(Interop, ImportedThaiTablesReadTheSameInDbfreadAndPerlXBase) {
  TempDir dir;
  // Memos of 1 to 3 blocks, each ending at least 8 bytes before its last
  // block ends (see kReader).
  const std::string records =
      "{\"KEY\":1,\"TTITLE\":\"" + kWord + "\",\"TDETAIL\":\"" + Explanation(3) +
      "\",\"PRICE\":-3.14,\"RATE\":2.5,\"BORN\":\"2024-02-29\",\"OK\":true}\n"
      "{\"KEY\":2,\"TTITLE\":\"plain\",\"TDETAIL\":\"" + Explanation(40) +
      "\",\"PRICE\":0.00,\"RATE\":null,\"BORN\":null,\"OK\":false}\n"
      "{\"KEY\":3,\"TTITLE\":null,\"TDETAIL\":null,\"PRICE\":null,\"RATE\":-0.125,\"BORN\":\"1999-12-31\","
      "\"OK\":null,\"_deleted\":true}\n"
      "{\"KEY\":1234567890,\"TTITLE\":\"" + kWord + kWord + "\",\"TDETAIL\":\"" + Explanation(20) +
      "\",\"PRICE\":12345.67,\"RATE\":1e2,\"BORN\":\"0100-01-01\",\"OK\":true}\n";
  std::ofstream(dir.File("in.jsonl"), std::ios::binary) << records;
  ToolResult r = RunTool({"import", dir.File("glossary.dbf"), "--from", dir.File("in.jsonl"), "--fields",
                          "KEY:N:10:0,TTITLE:C:50,TDETAIL:M,PRICE:N:8:2,RATE:F:10:3,BORN:D,OK:L"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // Python's json module writes ", " and ": ", and the text converted back
  // from code page 874; control characters it escapes like we do.
  const auto row = [](const std::string& fields, bool deleted) {
    return "{" + fields + ", \"_deleted\": " + (deleted ? "true" : "false") + "}\n";
  };
  const std::string expected =
      row("\"KEY\": 1, \"TTITLE\": \"" + kWord + "\", \"TDETAIL\": \"" + Explanation(3) +
              "\", \"PRICE\": -3.14, \"RATE\": 2.5, \"BORN\": \"2024-02-29\", \"OK\": true",
          false) +
      row("\"KEY\": 2, \"TTITLE\": \"plain\", \"TDETAIL\": \"" + Explanation(40) +
              "\", \"PRICE\": 0.0, \"RATE\": null, \"BORN\": null, \"OK\": false",
          false) +
      row("\"KEY\": 1234567890, \"TTITLE\": \"" + kWord + kWord + "\", \"TDETAIL\": \"" + Explanation(20) +
              "\", \"PRICE\": 12345.67, \"RATE\": 100.0, \"BORN\": \"0100-01-01\", \"OK\": true",
          false) +
      row("\"KEY\": 3, \"TTITLE\": \"\", \"TDETAIL\": null, \"PRICE\": null, \"RATE\": -0.125, "
          "\"BORN\": \"1999-12-31\", \"OK\": null",
          true);
  if (ReaderAvailable())
    EXPECT_EQ(ReadWithDbfread(dir.File("glossary.dbf"), true, "header"), "encoding cp874\n" + expected);
  else
    ADD_FAILURE() << "python3-dbfread is not installed for " << kPython;

  // XBase gives numbers as numbers (0.00 as 0), dates as YYYYMMDD read as a
  // number (01000101 as 1000101), logicals as 1 and 0, the records in file
  // order, and every memo exactly.
  const std::string perlExpected =
      "KEY=<1> TTITLE=<" + kWord + "> TDETAIL=<" + Explanation(3) +
      "> PRICE=<-3.14> RATE=<2.5> BORN=<20240229> OK=<1> _deleted=0\n"
      "KEY=<2> TTITLE=<plain> TDETAIL=<" + Explanation(40) + "> PRICE=<0> RATE=null BORN=null OK=<0> _deleted=0\n"
      "KEY=<3> TTITLE=<> TDETAIL=null PRICE=null RATE=<-0.125> BORN=<19991231> OK=null _deleted=1\n"
      "KEY=<1234567890> TTITLE=<" + kWord + kWord + "> TDETAIL=<" + Explanation(20) +
      "> PRICE=<12345.67> RATE=<100> BORN=<1000101> OK=<1> _deleted=0\n";
  if (PerlReaderAvailable())
    EXPECT_EQ(ReadWithPerl(dir.File("glossary.dbf")), perlExpected);
  else
    ADD_FAILURE() << "Perl XBase (libdbd-xbase-perl) is not installed";
}

// A dBase III+ table with memo (version 0x83) as another program writes it:
// 512-byte memo blocks, each memo ended by 1A 1A, the header block holding
// only the next free block.
TEST(Interop, TablesWrittenByOthersDumpCorrectly) {
  TempDir dir;
  const std::string thai = "\xA4\xD3\xC8\xD1\xBE\xB7\xEC";  // "คำศัพท์" in code page 874
  std::string longMemo;
  for (int i = 0; i < 70; ++i) longMemo += thai + "\r\n";  // 630 bytes: two blocks
  const auto rec = [](char flag, const std::string& name, const std::string& price, const std::string& date,
                      char ok, const std::string& memo) {
    std::string r(1, flag);
    r += name + std::string(20 - name.size(), ' ');
    r += std::string(8 - price.size(), ' ') + price;
    r += date;
    r += ok;
    r += std::string(10 - memo.size(), ' ') + memo;
    return r;
  };
  const Bytes dbf = MakeDbf(0x83, {{"NAME", 'C', 20}, {"PRICE", 'N', 8, 2}, {"SINCE", 'D', 8}, {"OK", 'L', 1},
                                   {"NOTE", 'M', 10}},
                            {rec(' ', thai, "12.50", "20240229", 'T', "1"),
                             rec('*', "gone", "-1.00", "19991231", 'F', "2"),
                             rec(' ', "blank", "", "        ", ' ', ""),
                             rec(' ', "two blocks", "0.05", "20000101", 'f', "3")});
  Bytes dbt(512 * 5, ' ');
  std::fill(dbt.begin(), dbt.begin() + 512, 0);
  PutLE32(dbt, 0, 5);
  dbt[16] = 0x03;
  const auto putMemo = [&dbt](size_t block, const std::string& text) {
    std::string stored = text + "\x1A\x1A";
    std::copy(stored.begin(), stored.end(), dbt.begin() + static_cast<long>(block * 512));
  };
  putMemo(1, thai + " memo");
  putMemo(2, "deleted memo");
  putMemo(3, longMemo);
  WriteBytes(dir.File("other.dbf"), dbf);
  WriteBytes(dir.File("other.dbt"), dbt);

  const std::string word = "\xE0\xB8\x84\xE0\xB8\xB3\xE0\xB8\xA8\xE0\xB8\xB1\xE0\xB8\x9E\xE0\xB8\x97\xE0\xB9\x8C";
  std::string longJson;
  for (int i = 0; i < 70; ++i) longJson += word + "\\r\\n";
  ToolResult r = RunTool({"dump", dir.File("other.dbf"), "--deleted"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "{\"NAME\":\"" + word + "\",\"PRICE\":12.50,\"SINCE\":\"2024-02-29\",\"OK\":true,\"NOTE\":\"" + word +
                " memo\",\"_deleted\":false}\n"
                "{\"NAME\":\"gone\",\"PRICE\":-1.00,\"SINCE\":\"1999-12-31\",\"OK\":false,\"NOTE\":\"deleted memo\","
                "\"_deleted\":true}\n"
                "{\"NAME\":\"blank\",\"PRICE\":null,\"SINCE\":null,\"OK\":null,\"NOTE\":null,\"_deleted\":false}\n"
                "{\"NAME\":\"two blocks\",\"PRICE\":0.05,\"SINCE\":\"2000-01-01\",\"OK\":false,\"NOTE\":\"" +
                longJson + "\",\"_deleted\":false}\n");
  ToolResult check = RunTool({"check", dir.File("other.dbf")});
  EXPECT_EQ(check.ExitCode, 0) << check.Out;

  // The independent reader sees the same table in these bytes (it reads
  // lower-case 'f' as false too).
  if (!ReaderAvailable()) GTEST_SKIP() << "python3-dbfread is not installed for " << kPython;
  EXPECT_EQ(ReadWithDbfread(dir.File("other.dbf"), false),
            "{\"NAME\": \"" + word + "\", \"PRICE\": 12.5, \"SINCE\": \"2024-02-29\", \"OK\": true, \"NOTE\": \"" +
                word + " memo\", \"_deleted\": false}\n"
                "{\"NAME\": \"blank\", \"PRICE\": null, \"SINCE\": null, \"OK\": null, \"NOTE\": null, "
                "\"_deleted\": false}\n"
                "{\"NAME\": \"two blocks\", \"PRICE\": 0.05, \"SINCE\": \"2000-01-01\", \"OK\": false, \"NOTE\": \"" +
                longJson + "\", \"_deleted\": false}\n"
                "{\"NAME\": \"gone\", \"PRICE\": -1.0, \"SINCE\": \"1999-12-31\", \"OK\": false, \"NOTE\": "
                "\"deleted memo\", \"_deleted\": true}\n");
}

}  // namespace
