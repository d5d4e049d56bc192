// The standard error box's full stop and the caption of every box.
#include <gtest/gtest.h>

#include "app/TMessageBox.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Each case pairs the text given to Error with the text the box shows. A full stop is added only
// when the last character's code is above that of '.'. For example, 'n', '7' and a Thai letter get
// one, while '.', '!', '"' and ')' sit at or below it and do not. An empty text gets nothing.
TEST(TMessageBoxTest, FullStopIsAppendedOnlyAfterCharactersThatSortAfterIt) {
  const struct {
    const char* Text;
    const char* Shown;
  } cases[] = {
      {"File not found", "File not found."},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},
      {"Cannot open \"a.dbf\"", "Cannot open \"a.dbf\""},
      {"value (1)", "value (1)"},
      {"ends in a digit 7", "ends in a digit 7."},
      {"ไม่พบแฟ้ม", "ไม่พบแฟ้ม."},
      {"", ""},
  };
  TBoxRecorder boxes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // Clearing before each case leaves only that case's box in Boxes(), so the size check of one
    // holds for every case.
    boxes.Clear();
    TMessageBox::Error(nullptr, QString::fromUtf8(c.Text));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, QString::fromUtf8(c.Shown));
    // The error box's caption is the program's fixed title, whatever the text.
    EXPECT_EQ(boxes.Boxes()[0].Caption, QStringLiteral("Selvoran"));
  }
  boxes.Clear();
  // This text also ends in a closing quote, so under the same rule it is shown as given, with no
  // full stop.
  TMessageBox::Warning(nullptr, QStringLiteral("ไม่พบ \"x\""));
  EXPECT_EQ(boxes.Boxes()[0].Text, QStringLiteral("ไม่พบ \"x\""));
}

TEST(TMessageBoxTest, ExceptionTextsInCodePage874AndUtf8AreBothShownAsThai) {
  // "ไม่พบ" in code page 874 is no UTF-8.
  EXPECT_EQ(TMessageBox::MessageText(std::runtime_error("\xE4\xC1\xE8\xBE\xBA")), QStringLiteral("ไม่พบ"));
  // Text that is already valid UTF-8 is taken as it is, not reread as code page 874.
  EXPECT_EQ(TMessageBox::MessageText(std::runtime_error("แคช")), QStringLiteral("แคช"));
}

}  // namespace
