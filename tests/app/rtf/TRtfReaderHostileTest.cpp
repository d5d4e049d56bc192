// Malformed and hostile input: the reader shows what it can and never fails.
#include "app/rtf/TRtfReader.h"

#include <QFont>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/rtf/RtfTestSupport.h"

namespace {

using rtftest::Cp874;
using rtftest::Hex;
using rtftest::ReadText;

// Everything the reader knows, in one document.
std::string SampleDocument() {
  return "{\\rtf1\\ansi\\ansicpg874\\deff0{\\fonttbl{\\f0\\fnil\\fcharset222 Tahoma;}"
         "{\\f1\\fnil\\fcharset2 Symbol;}{\\f2\\fcharset128 MS Gothic;}}"
         "{\\colortbl ;\\red192\\green0\\blue0;\\red0\\green0\\blue255;}"
         "{\\*\\generator Riched20 10.0;}{\\info{\\title x}}\\viewkind4\\uc1"
         "\\pard\\qc\\cf1\\b\\fs32 " + Hex(Cp874("คอมพิวเตอร์")) + "\\cf0\\b0\\fs24\\par"
         "\\pard\\li720\\fi-360 " + Cp874("เครื่อง") + "\\u3588\\'a4 {\\i \\{x\\}\\\\}\\tab y\\line z\\par"
         "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}item\\par"
         "{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}n\\par\\pard"
         "{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt\\ul link}}"
         "{\\pict\\wmetafile8\\bin6 {}{}\\}0102}\\f2 \\'82\\'a0\\f0"
         "\\trowd a\\cell b\\cell\\row\\u-10179?\\u-8704?\\~\\-\\_\\emdash\\par}";
}

TEST(TRtfReaderHostile, TheSampleDocumentReadsInFull) {
  EXPECT_EQ(ReadText(SampleDocument()),
            "คอมพิวเตอร์\n"
            "เครื่องค {x}\\\ty\u2028z\n"
            "\u2022 item\n"
            "1. n\n"
            "linkあa\tb\t\n"
            "\U0001F600\u00A0\u00AD\u2011\u2014");
}

TEST(TRtfReaderHostile, EveryTruncationOfTheSampleShowsItsBeginning) {
  const std::string sample = SampleDocument();
  const std::string full = ReadText(sample);
  for (size_t length = 0; length <= sample.size(); ++length) {
    const std::string text = ReadText(sample.substr(0, length));
    // What a cut-off document shows never exceeds what the whole one shows:
    // compare the first line, which has no pending list or paragraph marks.
    const std::string firstLine = text.substr(0, text.find('\n'));
    EXPECT_EQ(full.compare(0, firstLine.size(), firstLine), 0) << "length " << length << ": " << text;
  }
}

TEST(TRtfReaderHostile, DeepNestingIsReadWithoutLimitOnTheInput) {
  const size_t depth = 100000;
  EXPECT_EQ(ReadText("{\\rtf1 a" + std::string(depth, '{') + "b" + std::string(depth, '}') + "c}"), "abc");

  // Beyond the depth limit groups share the deepest state: formats set there
  // end with it, and the text after it has the outer format again.
  QTextDocument document;
  rtftest::Read("{\\rtf1 a" + std::string(300, '{') + "\\b b" + std::string(300, '}') + "c}", document);
  ASSERT_EQ(rtftest::Text(document), "abc");
  EXPECT_EQ(rtftest::CharFormatOf(document, "b").fontWeight(), QFont::Bold);
  EXPECT_NE(rtftest::CharFormatOf(document, "c").fontWeight(), QFont::Bold);

  // Only opening braces: everything is still read.
  EXPECT_EQ(ReadText("{\\rtf1 " + std::string(depth, '{') + "x"), "x");
}

TEST(TRtfReaderHostile, MalformedInputShowsWhatItCan) {
  const std::string longWord(10000, 'x');
  std::string manyCodePages;
  std::string manyAcutes;  // é for each, and for the code page 1251 one (which would be й)
  for (int number = 90001; number <= 90040; ++number) {
    manyCodePages += "\\ansicpg" + std::to_string(number) + " \\'e9";
    manyAcutes += "é";
  }
  const std::string digits(10000, '9');
  const struct {
    const char* Name;
    std::string Rtf;
    std::string Text;
  } cases[] = {
      {"unclosed groups", "{\\rtf1 a{\\b b{\\i c", "abc"},
      {"extra closing braces end the document", "{\\rtf1 a}}}}b", "a"},
      {"a closing brace before any group", "}a{\\rtf1 b}", "ab"},
      {"no RTF opening at all", "just text", "just text"},
      {"cut inside \\'hh", "{\\rtf1 a\\'4", "a"},
      {"invalid \\'hh", "{\\rtf1 a\\'4gb\\'zz}", "agbzz"},
      {"lone backslash at the end", "{\\rtf1 a\\", "a"},
      {"control word longer than 32 letters", "{\\rtf1 a\\" + longWord + "5 b\\b" + longWord + " c}", "abc"},
      {"huge parameter", "{\\rtf1\\fs" + digits + " a\\li-" + digits + " b}", "ab"},
      {"huge \\u", "{\\rtf1 \\u" + digits + "?b\\u-" + digits + "?c}", "\uFFFDb\uFFFDc"},
      {"huge \\uc ends with its group", "{\\rtf1{\\uc" + digits + " \\u65 skipped \\par}x}", "Ax"},
      {"huge \\bin stops at the end", "{\\rtf1 a\\bin" + digits + " bc}", "a"},
      {"\\bin at the very end", "{\\rtf1 a\\bin5", "a"},
      {"\\* without a word", "{\\rtf1 a{\\*}b{\\* c}d}", "ab cd"},
      {"NUL and control bytes", std::string("{\\rtf1 a\0\x01\x1f\x7f", 12) + "b\\u128?\\u159?}", "ab"},
      {"list definition without a paragraph", "{\\rtf1{\\*\\pn\\pnlvlbody\\pnstart2147483647", ""},
      {"list text outside a list", "{\\rtf1 {\\pntxtb x}{\\pntxta y}z}", "z"},
      {"colour table without entries", "{\\rtf1{\\colortbl\\red300\\green-1}\\cf1 a}", "a"},
      {"code pages beyond the first 32 a document names read as 1252",
       "{\\rtf1 " + manyCodePages + "\\ansicpg1251 \\'e9}", manyAcutes + "é"},
      {"font table without a font number", "{\\rtf1{\\fonttbl\\fcharset222 X;}" + Hex(Cp874("ก")) + "}", "ก"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadText(c.Rtf), c.Text) << c.Name;
  }
}

TEST(TRtfReaderHostile, GarbageNeverBreaksTheReader) {
  // Random documents over an alphabet that makes RTF tokens likely, and
  // random bytes; a fixed seed, so that a failure can be repeated.
  const std::string alphabet =
      "{}{}\\\\\\\\''abcdefiluvnprstx0123456789-*; \r\n\x80\xa1\xb7\xff";
  const char* words[] = {"\\rtf1", "\\bin3 ", "\\u-10179", "\\uc9", "\\pntext", "\\*\\pn", "\\pnlvlblt",
                         "\\fonttbl", "\\colortbl", "\\f1", "\\fcharset128", "\\fcharset222", "\\par",
                         "\\pard", "\\plain", "\\ansicpg932", "\\ansicpg65001", "\\'82", "\\cf3",
                         "\\red9;", "\\fldinst", "\\pntxtb"};
  uint64_t seed = 0x5e1f0a4aULL;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(seed >> 33);
  };
  for (int round = 0; round < 3000; ++round) {
    std::string input = round % 2 ? "{\\rtf1 " : "";
    const uint32_t length = next() % 400;
    for (uint32_t i = 0; i < length; ++i) {
      const uint32_t pick = next() % 10;
      if (round % 7 == 0) {
        input += static_cast<char>(next() & 0xFF);
      } else if (pick < 2) {
        input += words[next() % (sizeof words / sizeof words[0])];
      } else {
        input += alphabet[next() % alphabet.size()];
      }
    }
    QTextDocument document;
    rtftest::Read(input, document);
    // No character comes from nothing: each needs at least one input byte.
    EXPECT_LE(document.characterCount(), static_cast<int>(input.size()) + 1) << round;
  }
}

}  // namespace
