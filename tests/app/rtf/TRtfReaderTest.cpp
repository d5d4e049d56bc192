#include "app/rtf/TRtfReader.h"

#include <QColor>
#include <QFont>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/rtf/RtfTestSupport.h"

namespace {

using rtftest::Cp874;
using rtftest::Hex;
using rtftest::ReadText;

// One text case: Rtf is handed to the reader, and Text is the UTF-8 expected back, with paragraphs
// joined by '\n'.
struct TextCase {
  const char* Name;
  std::string Rtf;
  std::string Text;
};

// Each case is read into its own document by ReadText. EXPECT_EQ does not stop the test, so one
// failing case is reported by name and the rest still run.
void ExpectTexts(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    EXPECT_EQ(ReadText(c.Rtf), c.Text) << c.Name;
  }
}

// IsRtf checks only the opening bytes, case-sensitively. The five characters "{\rtf" alone pass,
// while a leading space or "{\RTF" fails.
TEST(TRtfReader, RecognisesRtfByItsOpening) {
  EXPECT_TRUE(TRtfReader::IsRtf("{\\rtf1\\ansi x}"));
  EXPECT_TRUE(TRtfReader::IsRtf("{\\rtf"));
  EXPECT_FALSE(TRtfReader::IsRtf(""));
  EXPECT_FALSE(TRtfReader::IsRtf("{\\rt"));
  EXPECT_FALSE(TRtfReader::IsRtf(" {\\rtf1 x}"));
  EXPECT_FALSE(TRtfReader::IsRtf("{\\RTF1 x}"));
  EXPECT_FALSE(TRtfReader::IsRtf("plain text"));
}

TEST(TRtfReader, ReadsTextParagraphsAndBreaks) {
  // A final \par ends the last paragraph rather than opening an empty one, so "a\par b\par" gives
  // two lines. Only a second \par in a row makes an empty line.
  ExpectTexts({
      {"plain", "{\\rtf1\\ansi Hello, world}", "Hello, world"},
      {"paragraphs; the last mark makes no empty line", "{\\rtf1 a\\par b\\par}", "a\nb"},
      {"an empty paragraph between", "{\\rtf1 a\\par\\par b}", "a\n\nb"},
      {"line break", "{\\rtf1 a\\line b}", "a\u2028b"},
      {"tab", "{\\rtf1 a\\tab b}", "a\tb"},
      {"line ends in the source are no text", "{\\rtf1 a\r\nb\nc\rd}", "abcd"},
      {"backslash before a line end is a paragraph", "{\\rtf1 a\\\nb}", "a\nb"},
      {"the space after a word is its delimiter", "{\\rtf1\\b bold\\b0  x}", "bold x"},
      {"escaped braces and backslash", "{\\rtf1 \\{x\\} \\\\y}", "{x} \\y"},
      {"no-break space, optional and non-breaking hyphen", "{\\rtf1 a\\~b\\-c\\_d}",
       "a\u00A0b\u00ADc\u2011d"},
      {"typographic characters", "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
       "\u2014\u2013\u2022\u2018\u2019\u201C\u201D"},
      {"unknown words and their parameters are dropped", "{\\rtf1\\foo12 a\\barbaz-3 b\\x c}", "abc"},
      {"table cells and rows", "{\\rtf1\\trowd\\cellx100 a\\cell b\\cell\\row c}", "a\tb\t\nc"},
      {"hidden text", "{\\rtf1 a{\\v hidden}b\\v c\\v0 d}", "abd"},
      {"nothing after the outer group", "{\\rtf1 a}b{c}", "a"},
      {"empty document", "{\\rtf1}", ""},
      {"paragraph words reset nothing of the text", "{\\rtf1\\pard\\plain a\\pard b}", "ab"},
  });
}

TEST(TRtfReader, ReadsUnicodeCharactersAndSkipsTheirStandIns) {
  ExpectTexts({
      {"\\u with one stand-in", "{\\rtf1 \\u3585?\\u8364?}", "\u0E01\u20AC"},
      {"negative \\u", "{\\rtf1 \\u-223?}", "\uFF21"},
      {"\\uc2 skips two \\'hh", "{\\rtf1\\uc2 \\u3585\\'a1\\'a1 x}", "\u0E01 x"},
      {"\\uc0 skips nothing", "{\\rtf1\\uc0 \\u3585 x}", "\u0E01x"},
      {"a stand-in that is a control word", "{\\rtf1 \\u3585\\bullet x}", "\u0E01x"},
      {"\\uc is kept per group", "{\\rtf1\\uc2{\\uc1 \\u3585?}\\u3586??}", "\u0E01\u0E02"},
      {"a group ends the stand-ins", "{\\rtf1\\uc3 \\u3585?{b}}", "\u0E01b"},
      {"surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", "\U0001F600"},
      {"lone high surrogate", "{\\rtf1 \\u-10179?x}", "\uFFFDx"},
      {"lone low surrogate", "{\\rtf1 \\u-8704?x}", "\uFFFDx"},
      {"\\u0 and control characters are no text", "{\\rtf1 a\\u0?\\u7?b}", "ab"},
      {"Qt's frame markers never reach the document", "{\\rtf1 \\u-560?}", "\uFFFD"},
  });
}

TEST(TRtfReader, SkipsDestinationsThatAreNotText) {
  // Destinations that are not text are dropped together with their nested groups, and a field
  // keeps only its \fldrslt. \binN takes the next N bytes as data. In "\pict\bin4 }{}x}b" the
  // space ends the word, the four bytes }{}x are skipped, the next } closes \pict, and b is text.
  ExpectTexts({
      {"tables and document information",
       "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Tahoma;}}{\\colortbl;\\red255\\green0\\blue0;}"
       "{\\stylesheet{\\s0 Normal;}{\\s1 Heading 1;}}{\\info{\\title T}{\\author A}}"
       "{\\*\\generator Riched20;}text}",
       "text"},
      {"unknown \\* destination", "{\\rtf1 a{\\*\\foo hidden {nested} more}b}", "ab"},
      {"pictures and objects", "{\\rtf1 a{\\pict\\pngblip 89504e47}b{\\object{\\*\\objdata 01}{\\result c}}d}",
       "abd"},
      {"headers and footers", "{\\rtf1{\\header H}{\\footerl F}{\\footnote N}body}", "body"},
      {"theme data", "{\\rtf1{\\*\\themedata 504b}{\\*\\colorschememapping 3c}{\\*\\latentstyles x}t}", "t"},
      {"field: instruction out, result shown",
       "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt the link}} now}",
       "see the link now"},
      {"field instruction without \\*", "{\\rtf1 {\\field{\\fldinst PAGE}{\\fldrslt 3}}}", "3"},
      {"\\bin bytes are never read as RTF", "{\\rtf1 a{\\pict\\bin4 }{}x}b}", "ab"},
      {"\\bin in text", "{\\rtf1 a\\bin2 xyb}", "ab"},
      {"\\bin0 and negative \\bin skip nothing", "{\\rtf1 a\\bin0 b\\bin-5 c}", "abc"},
      {"list table", "{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext \\'02\\'00.;}}}}x}", "x"},
  });
}

// An item's marker may come from the writer's \pntext or \listtext group or be made from the \pn
// definition, and each item is expected to show exactly one marker followed by a space. Numbers
// restart after a paragraph without a list. \pnlcltr with \pnstart2 gives "b)", and \pnucrm with
// \pnstart4 and a "(" before it gives "(IV)".
TEST(TRtfReader, ShowsListMarkersOnce) {
  // Font 1 is declared with \fcharset2, and the \'B7 written under \f1 is expected to come out as
  // U+2022.
  const std::string fonts =
      "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}";
  ExpectTexts({
      {"bullets as a word processor writes them",
       "{\\rtf1\\ansi" + fonts +
           "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
           "\\fi-720\\li720 one\\par{\\pntext\\f1\\'B7\\tab}two\\par\\pard after\\par}",
       "\u2022 one\n\u2022 two\nafter"},
      {"numbers as a word processor writes them",
       "{\\rtf1\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}one\\par"
       "{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}two\\par}",
       "1. one\n2. two"},
      {"list text of newer writers", "{\\rtf1" + fonts + "{\\listtext\\pard\\plain\\f1 \\'b7\\tab}item}",
       "\u2022 item"},
      {"numbers made from the definition alone",
       "{\\rtf1{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}one\\par"
       "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}two\\par\\pard plain\\par"
       "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}again}",
       "1. one\n2. two\nplain\n1. again"},
      {"bullet made from the definition", "{\\rtf1{\\*\\pn\\pnlvlblt}x\\par{\\*\\pn\\pnlvlblt{\\pntxtb \\u9642?}}y}",
       "\u2022 x\n\u25AA y"},
      {"letters and roman numbers",
       "{\\rtf1{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart2{\\pntxta )}}x\\par\\pard z\\par"
       "{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart4{\\pntxtb (}{\\pntxta )}}y}",
       "b) x\nz\n(IV) y"},
      {"definition before the writer's marker: shown once",
       "{\\rtf1\\ansicpg874{\\*\\pn\\pnlvlblt}{\\pntext\\'b7\\tab}x}", "\u2022 x"},
  });
}

// A format check on the first character of |At|; unset fields are not checked.
struct FormatCheck {
  // The text looked up. Character checks apply to its first character, and paragraph checks to the
  // block that holds it.
  const char* At;
  std::optional<bool> Bold = {};
  std::optional<bool> Italic = {};
  std::optional<bool> Underline = {};
  std::optional<double> PointSize = {};  // 0: not set by the document
  std::optional<QRgb> Color = {};        // 0: not set by the document
  // Compared through ColorOf like Color, so 0 again means no background was set.
  std::optional<QRgb> Background = {};
  std::optional<Qt::Alignment> Align = {};
  // The cases expect twips divided by 15: \li720 gives 48 and \fi-360 gives -24.
  std::optional<double> LeftMargin = {};
  std::optional<double> TextIndent = {};
};

struct FormatCase {
  const char* Name;
  std::string Rtf;
  std::string Text;
  std::vector<FormatCheck> Checks;
};

// A brush with no style counts as 0. qRgb values carry an alpha of 0xFF, so even black is never 0,
// and 0 can only mean that no colour was set.
QRgb ColorOf(const QBrush& brush) { return brush.style() == Qt::NoBrush ? 0 : brush.color().rgb(); }

TEST(TRtfReader, AppliesCharacterAndParagraphFormats) {
  const std::string colors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
  // \fs counts half-points, so \fs28 is 14 pt and \fs40 is 20 pt. \fs0 and \plain leave the size
  // unset (0), \fs1 is expected as 1 pt, and an oversized value as 1638 pt. \cf9 lies past the
  // three-entry table, and like \cf0 and \cf2147483647 it gives no colour. \highlight and \cb
  // index the same table for the background.
  const std::vector<FormatCase> cases = {
      {"bold, italic, underline",
       "{\\rtf1 n{\\b B}{\\i I}{\\ul U}\\ul X\\ulnone Y\\b Z\\b0 W\\uldb D\\ul0 E}",
       "nBIUXYZWDE",
       {{.At = "n", .Bold = false, .Italic = false, .Underline = false},
        {.At = "B", .Bold = true, .Italic = false, .Underline = false},
        {.At = "I", .Bold = false, .Italic = true, .Underline = false},
        {.At = "U", .Bold = false, .Italic = false, .Underline = true},
        {.At = "X", .Underline = true},
        {.At = "Y", .Underline = false},
        {.At = "Z", .Bold = true},
        {.At = "W", .Bold = false},
        {.At = "D", .Underline = true},
        {.At = "E", .Underline = false}}},
      {"groups restore the format", "{\\rtf1 a{\\b b{\\i c}d}e}", "abcde",
       {{.At = "c", .Bold = true, .Italic = true}, {.At = "d", .Bold = true, .Italic = false}, {.At = "e", .Bold = false, .Italic = false}}},
      {"font sizes in half-points",
       "{\\rtf1 a\\fs28 b\\fs0 c{\\fs99999999999999 d}{\\fs1 f}\\fs40 g\\plain h}", "abcdfgh",
       {{.At = "a", .PointSize = 0}, {.At = "b", .PointSize = 14}, {.At = "c", .PointSize = 0}, {.At = "d", .PointSize = 1638},
        {.At = "f", .PointSize = 1}, {.At = "g", .PointSize = 20}, {.At = "h", .PointSize = 0}}},
      {"colours from the colour table",
       "{\\rtf1" + colors + "a\\cf1 r\\cf2 u\\cf9 x\\cf0 y{\\highlight1 h}{\\cb2 g}\\cf2147483647 z}",
       "aruxyhgz",
       {{.At = "a", .Color = 0}, {.At = "r", .Color = qRgb(255, 0, 0)}, {.At = "u", .Color = qRgb(0, 0, 255)},
        {.At = "x", .Color = 0}, {.At = "y", .Color = 0}, {.At = "h", .Background = qRgb(255, 0, 0)},
        {.At = "g", .Background = qRgb(0, 0, 255)}, {.At = "z", .Color = 0}}},
      {"a second colour table replaces the first",
       "{\\rtf1{\\colortbl;\\red1\\green1\\blue1;}" + colors + "\\cf1 r}", "r",
       {{.At = "r", .Color = qRgb(255, 0, 0)}}},
      {"\\plain ends every character format",
       "{\\rtf1" + colors + "\\b\\i\\ul\\fs40\\cf1\\highlight2 a\\plain b}", "ab",
       {{.At = "a", .Bold = true, .Italic = true, .Underline = true, .PointSize = 20, .Color = qRgb(255, 0, 0), .Background = qRgb(0, 0, 255)},
        {.At = "b", .Bold = false, .Italic = false, .Underline = false, .PointSize = 0, .Color = 0, .Background = 0}}},
      {"alignment per paragraph",
       "{\\rtf1\\qc C\\par\\qr R\\par\\qj J\\par\\pard L\\par\\ql M\\par{\\qc N\\par}O}",
       "C\nR\nJ\nL\nM\nN\nO",
       {{.At = "C", .Align = Qt::AlignHCenter}, {.At = "R", .Align = Qt::AlignRight},
        {.At = "J", .Align = Qt::AlignJustify}, {.At = "L", .Align = Qt::AlignLeft},
        {.At = "M", .Align = Qt::AlignLeft}, {.At = "N", .Align = Qt::AlignHCenter},
        {.At = "O", .Align = Qt::AlignLeft}}},
      {"the last paragraph keeps its alignment", "{\\rtf1\\qr right}", "right",
       {{.At = "right", .Align = Qt::AlignRight}}},
      {"indents in twips",
       "{\\rtf1\\li720\\fi-360 hang\\par\\pard\\fi-720 none\\par\\li300 in}", "hang\nnone\nin",
       {{.At = "hang", .LeftMargin = 48, .TextIndent = -24},
        {.At = "none", .LeftMargin = 0, .TextIndent = 0},
        {.At = "in", .LeftMargin = 20}}},
      {"list markers take the item's format",
       "{\\rtf1\\b{\\*\\pn\\pnlvlblt}x}", "\u2022 x", {{.At = "\u2022", .Bold = true}}},
  };
  for (const FormatCase& c : cases) {
    QTextDocument document;
    rtftest::Read(c.Rtf, document);
    // ASSERT_EQ ends the whole test on a wrong text, so the format checks only run where the
    // positions they look up are right.
    ASSERT_EQ(rtftest::Text(document), c.Text) << c.Name;
    for (const FormatCheck& check : c.Checks) {
      // Both lookups run for every check even when only one kind of field is set, and each one
      // fails the test if At is missing.
      const QTextCharFormat format = rtftest::CharFormatOf(document, check.At);
      const QTextBlockFormat block = rtftest::BlockFormatOf(document, check.At);
      const std::string where = std::string(c.Name) + ", at \"" + check.At + "\"";
      if (check.Bold) {
        // Bold means a weight of exactly QFont::Bold, so any other weight counts as not bold.
        EXPECT_EQ(format.fontWeight() == QFont::Bold, *check.Bold) << where;
      }
      if (check.Italic) {
        EXPECT_EQ(format.fontItalic(), *check.Italic) << where;
      }
      if (check.Underline) {
        EXPECT_EQ(format.fontUnderline(), *check.Underline) << where;
      }
      if (check.PointSize) {
        // fontPointSize() is 0 when the document set no size, which is what a PointSize of 0
        // expects.
        EXPECT_DOUBLE_EQ(format.fontPointSize(), *check.PointSize) << where;
      }
      if (check.Color) {
        EXPECT_EQ(ColorOf(format.foreground()), *check.Color) << where;
      }
      if (check.Background) {
        EXPECT_EQ(ColorOf(format.background()), *check.Background) << where;
      }
      if (check.Align) {
        EXPECT_EQ(block.alignment(), *check.Align) << where;
      }
      if (check.LeftMargin) {
        EXPECT_DOUBLE_EQ(block.leftMargin(), *check.LeftMargin) << where;
      }
      if (check.TextIndent) {
        EXPECT_DOUBLE_EQ(block.textIndent(), *check.TextIndent) << where;
      }
    }
  }
}

// Thai is written in two ways: Hex puts the code page 874 bytes in as \'hh escapes, and Cp874
// alone puts the raw bytes in the source. Both must decode to the same UTF-8. A document that
// names no code page is read as Thai. Under \ansicpg1252, Thai is expected only where a
// \fcharset222 font, \cpg874 or a \deff naming such a font is in effect, and \f0 or \plain returns
// to the default font.
TEST(TRtfReader, ReadsThaiInCodePage874) {
  // Font 0 is \fcharset0 and font 1 is \fcharset222, and the cases switch between them with \f0
  // and \f1. After \f0, \'e9 is expected as é again.
  const std::string thaiFonts =
      "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset222 Tahoma;}}";
  ExpectTexts({
      {"\\'hh under \\ansicpg874", "{\\rtf1\\ansi\\ansicpg874 " + Hex(Cp874("ภาษาไทย")) + "}", "ภาษาไทย"},
      {"raw bytes under \\ansicpg874", "{\\rtf1\\ansi\\ansicpg874 " + Cp874("แป้นพิมพ์ คือ") + "}",
       "แป้นพิมพ์ คือ"},
      {"a document that names no code page is Thai",
       "{\\rtf1\\ansi " + Hex(Cp874("ไฟล์")) + " " + Cp874("ข้อมูล") + "}", "ไฟล์ ข้อมูล"},
      {"\\fcharset222 font in a code page 1252 document",
       "{\\rtf1\\ansi\\ansicpg1252\\deff0" + thaiFonts + "caf\\'e9 \\f1 " + Hex(Cp874("คำ")) + "\\f0 \\'e9}",
       "café คำé"},
      {"raw bytes under the Thai font",
       "{\\rtf1\\ansicpg1252" + thaiFonts + "{\\f1 " + Cp874("ข้อมูล") + "}\\f0  \\'e9}", "ข้อมูล é"},
      {"Thai default font, and \\plain returns to it",
       "{\\rtf1\\ansicpg1252\\deff1" + thaiFonts + Hex(Cp874("ก")) + "\\f0\\'e9\\plain " + Hex(Cp874("ข")) + "}",
       "กéข"},
      {"\\fcharset1 follows the document's code page",
       "{\\rtf1\\ansicpg874{\\fonttbl{\\f0\\fcharset1 X;}}\\f0 " + Hex(Cp874("ค")) + "}", "ค"},
      {"\\cpg of a font", "{\\rtf1\\ansicpg1252{\\fonttbl{\\f0\\cpg874 X;}}\\f0 " + Hex(Cp874("ง")) + "}", "ง"},
      {"\\u with code page 874 stand-ins",
       "{\\rtf1\\ansicpg874\\uc1\\u3588\\'a4\\u3629\\'cd\\u3617\\'c1}", "คอม"},
      {"Thai in font names is not text",
       "{\\rtf1\\ansicpg874{\\fonttbl{\\f0\\fcharset222 " + Hex(Cp874("อังสนา")) + ";}}x}", "x"},
      {"a byte code page 874 does not define", "{\\rtf1\\ansicpg874 a\\'dbb}", "a\uFFFDb"},
  });
}

// Under 932 and 936, bytes are decoded in pairs, so \'82\'a0 is a single character. An unknown
// \ansicpg number is expected to read as 1252, and \mac and \pc are expected to map their own
// bytes, \'8e and \'82, to é.
TEST(TRtfReader, ReadsOtherCodePages) {
  ExpectTexts({
      {"Cyrillic font", "{\\rtf1{\\fonttbl{\\f0\\fcharset204 X;}}\\f0 \\'cf\\'f0\\'e8}", "При"},
      {"Greek document", "{\\rtf1\\ansicpg1253 \\'e1\\'e2}", "αβ"},
      {"Shift JIS: byte pairs decoded together", "{\\rtf1\\ansicpg932 \\'82\\'a0\\'82\\'a2}", "あい"},
      {"GB 2312 font", "{\\rtf1{\\fonttbl{\\f0\\fcharset134 X;}}\\f0 \\'c4\\'e3}", "你"},
      {"a code page iconv does not know reads as 1252", "{\\rtf1\\ansicpg99999 \\'e9}", "é"},
      {"\\mac", "{\\rtf1\\mac \\'8e}", "é"},
      {"\\pc", "{\\rtf1\\pc \\'82}", "é"},
  });
}

}  // namespace
