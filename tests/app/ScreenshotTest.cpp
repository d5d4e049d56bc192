// The main window as a user sees it, on the glossary that the build puts
// beside the program: a Thai term found and its RTF explanation shown.  The
// picture is written for the README (docs/screenshot.png is a copy of it).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include "app/THelpForm.h"
#include "app/TMainForm.h"
#include "app/controls/TDBGrid.h"
#include "app/controls/TDBRichEdit.h"
#include "tests/app/AppTestSupport.h"

namespace {

TEST(ScreenshotTest, MainWindowWithAThaiTermAndItsFormattedExplanation) {
  TBoxRecorder boxes;
  const std::string programDir = std::filesystem::path(SELVORAN_PATH).parent_path().string() + "/";
  TMainForm form(programDir);
  THelpForm help(programDir);
  form.SetHelpForm(&help);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  const QString term = QStringLiteral("กองซ้อน");
  form.SearchText->setText(term);
  QTest::mouseClick(form.SearchBtn, Qt::LeftButton);
  ASSERT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].Text.toStdString();
  ASSERT_EQ(form.DBGrid1->CellText(form.DBGrid1->SelectedRow(), 1), term);
  // Formatted: the viewer shows the text, not the RTF source.
  const QString shown = form.DBRichEdit1->toPlainText();
  EXPECT_FALSE(shown.contains(QStringLiteral("\\rtf")));
  EXPECT_TRUE(shown.contains(term));
  QTest::qWait(50);

  const QPixmap picture = form.grab();
  EXPECT_EQ(picture.size(), form.size());
  ASSERT_TRUE(picture.save(QStringLiteral(SELV_SCREENSHOT_PATH), "PNG"));
}

}  // namespace
