/*
 * Tests TRichTextLoader::Load, which fills a QTextDocument from bytes. Input that starts exactly
 * with the RTF opening is read as rich text. Anything else, including RTF after a leading space,
 * becomes plain text decoded from code page 874, with an undefined byte shown as U+FFFD. A load
 * replaces the earlier contents and leaves no undo step and no modified flag.
 */
#include "app/rtf/TRichTextLoader.h"

#include <QFont>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>

#include "app/rtf/RtfTestSupport.h"

namespace {

using rtftest::Cp874;

// Copies exactly s.size() bytes, so the string's length, not a terminating NUL, decides how much
// is loaded, and high bytes of code page 874 text are kept.
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

TEST(TRichTextLoader, ReadsRtfAsRichText) {
  QTextDocument document;
  TRichTextLoader::Load(Bytes("{\\rtf1\\ansi\\ansicpg874 {\\b " + Cp874("ตัวหนา") + "}\\par x}"), document);
  EXPECT_EQ(rtftest::Text(document), "ตัวหนา\nx");
  EXPECT_EQ(rtftest::CharFormatOf(document, "ตัวหนา").fontWeight(), QFont::Bold);
}

TEST(TRichTextLoader, ReadsEverythingElseAsPlainTextInCodePage874) {
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Text;
  } cases[] = {
      {"Thai lines with CR LF", Cp874("บรรทัดแรก\r\nบรรทัดที่สอง\n"), "บรรทัดแรก\nบรรทัดที่สอง\n"},
      {"markup is text", "<b>x</b> {\\b y}", "<b>x</b> {\\b y}"},
      {"RTF not at the very start", " {\\rtf1 x}", " {\\rtf1 x}"},
      {"a byte code page 874 does not define", "a\xDB" "b", "a\uFFFDb"},
      {"empty", "", ""},
  };
  // Each case loads into a fresh document, so no earlier case's text or format can carry over.
  for (const auto& c : cases) {
    QTextDocument document;
    TRichTextLoader::Load(Bytes(c.Bytes), document);
    EXPECT_EQ(rtftest::Text(document), c.Text) << c.Name;
  }
}

TEST(TRichTextLoader, ReplacesTheContentsAndLeavesNoUndoHistoryNorChange) {
  QTextDocument document;
  document.setPlainText("old text");
  TRichTextLoader::Load(Bytes("{\\rtf1 {\\b new}}"), document);
  EXPECT_EQ(rtftest::Text(document), "new");
  // Undo must stay enabled after a load; only the load itself must leave nothing to undo.
  EXPECT_TRUE(document.isUndoRedoEnabled());
  EXPECT_FALSE(document.isUndoAvailable());
  EXPECT_FALSE(document.isModified());

  // A plain-text load after a rich one must also drop the bold format of "new", and again leave no
  // undo step and no modification.
  TRichTextLoader::Load(Bytes("plain"), document);
  EXPECT_EQ(rtftest::Text(document), "plain");
  EXPECT_NE(rtftest::CharFormatOf(document, "plain").fontWeight(), QFont::Bold);
  EXPECT_FALSE(document.isUndoAvailable());
  EXPECT_FALSE(document.isModified());
}

}  // namespace
