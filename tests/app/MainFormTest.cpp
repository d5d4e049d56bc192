// The main window on a small glossary: the term search, the copy action and
// the failures a user would see.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextEdit>
#include <QFrame>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>

#include "app/THelpForm.h"
#include "app/TMainForm.h"
#include "app/controls/TDBGrid.h"
#include "app/controls/TDBRichEdit.h"
#include "dataset/TDbfDataSet.h"
#include "framework/DbMessages.h"
#include "framework/TLargeintField.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Table order matters: searches find the first match in this order.
const std::vector<TGlossaryRecord> kGlossary = {
    {1, "กรอบงาน", "ชุดของโค้ดที่ใช้เป็นฐานในการสร้างโปรแกรม"},
    {2, "Ajax", "เทคนิคที่ให้หน้าเว็บติดต่อกับเซิร์ฟเวอร์อยู่เบื้องหลัง"},
    {3, "aBc ตัวอย่าง", "ชื่อที่ขึ้นต้นด้วยอักษรละตินผสมตัวพิมพ์"},
    {4, "ABD", "อีกชื่อหนึ่งที่ขึ้นต้นเหมือนกัน"},
    {5, "ดัชนี", "{\\rtf1\\ansi\\ansicpg874{\\fonttbl{\\f0\\fcharset222 Tahoma;}}\\f0 {\\b \\'b4\\'d1\\'aa\\'b9\\'d5} "
                 "\\'aa\\'e8\\'c7\\'c2\\'a4\\'e9\\'b9\\'cb\\'d2\\par}"},
    {6, "ดัชนีกลุ่ม", "ดัชนีที่จัดเก็บระเบียนเรียงตามคีย์"},
    {7, "แคช", "หน่วยความจำที่เก็บสำเนาข้อมูลที่ใช้บ่อย"},
    {8, "เว็บ", "ระบบเอกสารที่เชื่อมโยงกันบนอินเทอร์เน็ต"},
    {9, "เว็บไซต์", "กลุ่มของหน้าเว็บภายใต้ชื่อโดเมนเดียวกัน"},
};

// The two ways a search is started: a click on the button or Enter in the search box.
enum class TTrigger { Button, Enter };

const char* kHelp = "วิธีใช้โปรแกรม: พิมพ์ต้นคำแล้วกด Enter";

class MainFormTest : public ::testing::Test {
 protected:
  // The help form is attached to the main form before the main form is shown. No message box may
  // have appeared by the end of start-up.
  void SetUp() override {
    form_ = std::make_unique<TMainForm>(dir_.Path());
    help_ = std::make_unique<THelpForm>(dir_.Path());
    form_->SetHelpForm(help_.get());
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    ASSERT_TRUE(boxes_.Boxes().empty());
  }

  void TearDown() override {
    // The help form is destroyed first because the main form holds a plain pointer to it through
    // SetHelpForm.
    help_.reset();
    form_.reset();
  }

  int64_t CurrentKey() { return form_->Dbf1KEY->AsLargeInt(); }
  QWidget* Focused() { return form_->focusWidget(); }
  // Column 1 is the title; column 0 holds KEY, which is hidden. An unselected grid gives an empty
  // string.
  QString SelectedTitle() {
    const int row = form_->DBGrid1->SelectedRow();
    return row < 0 ? QString() : form_->DBGrid1->CellText(row, 1);
  }

  void Search(const QString& text, TTrigger trigger) {
    // Focus goes to the box first, so that the Enter key reaches the box.
    form_->SearchText->setFocus();
    form_->SearchText->setText(text);
    if (trigger == TTrigger::Button) {
      QTest::mouseClick(form_->SearchBtn, Qt::LeftButton);
    } else {
      QTest::keyClick(form_->SearchText, Qt::Key_Return);
    }
  }

  // Declared before the forms, so the hook is in place for any box raised while a form is built.
  // dir_ exists before SetUp passes its path to the forms.
  TBoxRecorder boxes_;
  TProgramDir dir_{kGlossary, kHelp};
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<THelpForm> help_;
};

TEST_F(MainFormTest, OpensOnTheFirstTermWithItsExplanation) {
  EXPECT_TRUE(form_->Dbf1->Active());
  EXPECT_EQ(CurrentKey(), 1);
  EXPECT_EQ(SelectedTitle(), QStringLiteral("กรอบงาน"));
  EXPECT_EQ(form_->DBRichEdit1->toPlainText(), QString::fromUtf8(kGlossary[0].Detail));
  EXPECT_EQ(Focused(), form_->SearchText);
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Selvoran"));
}

TEST_F(MainFormTest, ControlsAreWhereTheWindowWasDesigned) {
  const struct {
    QWidget* Control;
    QRect Geometry;
  } placed[] = {
      {form_->SearchText, QRect(16, 11, 147, 28)},
      {form_->SearchBtn, QRect(170, 12, 57, 29)},
      {form_->HelpBtn, QRect(332, 2, 51, 47)},
  };
  for (const auto& p : placed) {
    SCOPED_TRACE(p.Control->objectName().toStdString());
    EXPECT_EQ(p.Control->geometry(), p.Geometry);
  }
  // The frame geometry includes the window frame, not only the client area.
  EXPECT_EQ(form_->frameGeometry().size(), QSize(393, 507));
  EXPECT_EQ(form_->Panel1->height(), 51);
  EXPECT_EQ(form_->Panel2->height(), 190);
  EXPECT_EQ(form_->Panel2->minimumHeight(), 100);
  EXPECT_EQ(form_->Panel2->maximumHeight(), 300);
  // Only a lower bound is checked, because Panel3's height depends on what is left over.
  EXPECT_GE(form_->Panel3->minimumHeight(), 100);
  EXPECT_EQ(form_->Splitter2->handleWidth(), 6);
  EXPECT_FALSE(form_->Splitter2->opaqueResize());
  // Handle 0 of a QSplitter is never shown, so handle 1 is the one between the list and the
  // explanation.
  QSplitterHandle* handle = form_->Splitter2->handle(1);
  EXPECT_EQ(handle->palette().color(QPalette::Window), QColor(255, 192, 0));
  EXPECT_EQ(handle->cursor().shape(), Qt::SizeVerCursor);

  EXPECT_EQ(form_->font().pixelSize(), 11);
  // The form itself uses 11-pixel text, while these four controls use 16 pixels.
  for (QWidget* control : {static_cast<QWidget*>(form_->SearchText), static_cast<QWidget*>(form_->SearchBtn),
                           static_cast<QWidget*>(form_->DBGrid1), static_cast<QWidget*>(form_->DBRichEdit1)}) {
    EXPECT_EQ(control->font().pixelSize(), 16) << control->objectName().toStdString();
  }
  EXPECT_EQ(form_->SearchBtn->text(), QStringLiteral("ค้น"));
  EXPECT_EQ(form_->HelpBtn->toolTip(), QStringLiteral("คำแนะนำ"));
  EXPECT_EQ(form_->SearchBtn->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(form_->HelpBtn->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(form_->DBGrid1->CellRect(-1, 1).width(), 356);
  EXPECT_EQ(form_->DBGrid1->CellRect(-1, 0), QRect());  // KEY is hidden

  // Tab order: search box, list, explanation.
  EXPECT_EQ(Focused(), form_->SearchText);
  // Tab moves from the search box to the grid and then to the viewer; the buttons have NoFocus and
  // are skipped.
  QTest::keyClick(form_->SearchText, Qt::Key_Tab);
  EXPECT_EQ(Focused(), form_->DBGrid1);
  QTest::keyClick(form_->DBGrid1, Qt::Key_Tab);
  EXPECT_EQ(Focused(), form_->DBRichEdit1);

  EXPECT_EQ(help_->windowTitle(), QStringLiteral("คำแนะนำ"));
  EXPECT_FALSE(help_->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(help_->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(help_->CloseBtn->geometry(), QRect(256, 5, 89, 21));
  EXPECT_EQ(help_->CloseBtn->text(), QStringLiteral("ปิด"));
  EXPECT_EQ(help_->Panel1->height(), 31);
  EXPECT_TRUE(help_->HelpContent->isReadOnly());
  EXPECT_EQ(help_->HelpContent->lineWrapMode(), QTextEdit::NoWrap);
}

// Panel2 starts at 190 pixels and is kept between 100 and 300. Worked: 190-40=150, 150+60=210,
// 210+200=410 is held at 300, and 300-400 is held at 100.
TEST_F(MainFormTest, DraggingTheSplitterResizesTheListOnReleaseWithinItsBounds) {
  QSplitterHandle* handle = form_->Splitter2->handle(1);
  const QPoint grip(handle->width() / 2, handle->height() / 2);
  const struct {
    int Drag;
    int Height;
  } drags[] = {{-40, 150}, {60, 210}, {200, 300}, {-400, 100}};
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.Drag);
    const int before = form_->Panel2->height();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(0, drag.Drag));
    // A line shows where the edge will go; the list keeps its height until
    // the button is released.
    EXPECT_EQ(form_->Panel2->height(), before);
    // The release point matches the move, so the new height is taken from where the drag ended.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, drag.Drag));
    EXPECT_EQ(form_->Panel2->height(), drag.Height);
  }
}

struct TSearchCase {
  const char* Name;
  const char* Text;
  int Found;  // key of the record found; 0: not found
};

// Matching is case-insensitive for Latin letters, and the first title in table order wins. "ab"
// finds 3 before 4, "abD" only matches 4, and "เว็บไ" skips 8 for 9. A trailing blank, a text
// longer than every title, or a character outside code page 874 finds nothing.
const TSearchCase kSearches[] = {
    {"ascii lower case", "ab", 3},
    {"ascii upper case", "AB", 3},
    {"ascii mixed case, longer", "abD", 4},
    {"title equal to the text", "ajax", 2},
    {"empty box finds the first record", "", 1},
    {"thai equal", "ดัชนี", 5},
    {"thai prefix", "ดัชนีก", 6},
    {"thai prefix with a leading vowel", "เว็บไ", 9},
    {"trailing blank", "ดัชนี ", 0},
    {"longer than any title", "แคชแคช", 0},
    {"character outside code page 874", "แคช😀", 0},
};

class MainFormSearchTest : public MainFormTest,
                           public ::testing::WithParamInterface<std::tuple<TSearchCase, TTrigger>> {};

// Each search case is run with both triggers.
TEST_P(MainFormSearchTest, FindsTheFirstTitleThatBeginsWithTheText) {
  const auto& [search, trigger] = GetParam();
  const QString text = QString::fromUtf8(search.Text);
  // Start elsewhere, so that "unchanged" and "moved" can be told apart.
  form_->Dbf1->Last();
  // The title of the last record, 9, which a failed search must leave selected.
  const QString before = SelectedTitle();
  Search(text, trigger);
  if (search.Found != 0) {
    EXPECT_TRUE(boxes_.Boxes().empty());
    EXPECT_EQ(CurrentKey(), search.Found);
    EXPECT_EQ(SelectedTitle(), QString::fromUtf8(kGlossary[search.Found - 1].Title));
    // A hit moves focus to the list.
    EXPECT_EQ(Focused(), form_->DBGrid1);
  } else {
    // A miss gives exactly one warning that quotes the text; the record stays at 9 and focus stays
    // in the box.
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    const auto& box = boxes_.Boxes()[0];
    EXPECT_EQ(box.Kind, TMessageBox::TKind::Warning);
    EXPECT_EQ(box.Caption, QStringLiteral("Selvoran"));
    EXPECT_EQ(box.Text, QStringLiteral("ไม่พบ \"") + text + QStringLiteral("\""));
    EXPECT_EQ(CurrentKey(), 9);
    EXPECT_EQ(SelectedTitle(), before);
    EXPECT_EQ(Focused(), form_->SearchText);
  }
  // The box keeps the typed text in both outcomes.
  EXPECT_EQ(form_->SearchText->text(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Searches, MainFormSearchTest,
    ::testing::Combine(::testing::ValuesIn(kSearches), ::testing::Values(TTrigger::Button, TTrigger::Enter)),
    [](const auto& info) {
      std::string name = std::get<0>(info.param).Name;
      for (char& c : name) {
        // Test names may only hold letters, digits and underscores, so "ascii lower case" with the
        // button becomes ascii_lower_case_button.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name + (std::get<1>(info.param) == TTrigger::Button ? "_button" : "_enter");
    });

TEST_F(MainFormTest, SelectingARowShowsItsExplanation) {
  form_->DBGrid1->setFocus();
  // The form opens on key 1, so Down selects key 2 and its plain-text explanation.
  QTest::keyClick(form_->DBGrid1, Qt::Key_Down);
  EXPECT_EQ(CurrentKey(), 2);
  EXPECT_EQ(form_->DBRichEdit1->toPlainText(), QString::fromUtf8(kGlossary[1].Detail));
  // Key 5 is the record whose explanation is RTF.
  Search(QStringLiteral("ดัชนี"), TTrigger::Enter);
  // The RTF explanation is shown formatted, not as its source.
  EXPECT_EQ(form_->DBRichEdit1->toPlainText().trimmed(), QStringLiteral("ดัชนี ช่วยค้นหา"));
}

TEST_F(MainFormTest, CopyIsEnabledOnlyWithASelectionAndCopiesIt) {
  QAction* copy = form_->EditCopy1;
  EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
  QApplication::clipboard()->setText(QStringLiteral("before"));

  form_->SearchText->setFocus();
  form_->SearchText->setText(QStringLiteral("เว็บไซต์"));
  // Makes sure there is no selection, so the action must start disabled.
  form_->SearchText->deselect();
  EXPECT_FALSE(copy->isEnabled());
  // Selects the first four UTF-16 units of the title: เ, ว, the tone mark ็ and บ, which together
  // make "เว็บ".
  form_->SearchText->setSelection(0, 4);
  EXPECT_TRUE(copy->isEnabled());
  copy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("เว็บ"));

  // The viewer: Ctrl+C and its pop-up menu share the action.
  form_->DBRichEdit1->setFocus();
  // Moving focus to the viewer, where nothing is selected yet, disables the action again.
  EXPECT_FALSE(copy->isEnabled());
  form_->DBRichEdit1->selectAll();
  EXPECT_TRUE(copy->isEnabled());
  QTest::keyClick(form_->DBRichEdit1, Qt::Key_C, Qt::ControlModifier);
  // Record 1's explanation is plain text, so the copied text equals the stored detail.
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(kGlossary[0].Detail));
  EXPECT_TRUE(form_->PopupMenu1->actions().contains(copy));

  // The grid is no edit control: nothing to copy there.
  form_->DBGrid1->setFocus();
  EXPECT_FALSE(copy->isEnabled());
}

// The help text is loaded once and kept. After the file is deleted, the window still shows it, the
// load count stays 1, and no error box appears.
TEST_F(MainFormTest, HelpWindowShowsTheSameTextAgainWithoutReadingTheFile) {
  QTest::mouseClick(form_->HelpBtn, Qt::LeftButton);
  ASSERT_TRUE(help_->isVisible());
  EXPECT_EQ(help_->HelpContent->toPlainText(), QString::fromUtf8(kHelp));
  QTest::mouseClick(help_->CloseBtn, Qt::LeftButton);
  EXPECT_FALSE(help_->isVisible());

  // The file is deleted before the second open.
  std::filesystem::remove(dir_.File("SelvHelp.txt"));
  QTest::mouseClick(form_->HelpBtn, Qt::LeftButton);
  EXPECT_TRUE(help_->isVisible());
  EXPECT_EQ(help_->HelpContent->toPlainText(), QString::fromUtf8(kHelp));
  EXPECT_EQ(help_->LoadCount(), 1);
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(MainFormTest, ClosingTheWindowClosesTheTable) {
  form_->close();
  // Closing the window deactivates the dataset.
  EXPECT_FALSE(form_->Dbf1->Active());
}

// ---- Failures at start-up

class MainFormFailureTest : public ::testing::Test {
 protected:
  TBoxRecorder boxes_;
  TProgramDir dir_{kGlossary, kHelp};
};

// Each damaged table still gives a shown window with an empty grid and viewer, after one error box
// that names the file.
TEST_F(MainFormFailureTest, UnusableTableOpensAnEmptyWindowAndSearchReportsTheClosedTable) {
  struct TDamage {
    const char* Name;
    std::function<void(const std::string& table)> Apply;
  };
  // The cases are: the file removed; its contents replaced by five bytes of text; and the file
  // truncated to 40 bytes.
  const TDamage damages[] = {
      {"missing", [](const std::string& table) { std::filesystem::remove(table); }},
      {"not a table", [](const std::string& table) { std::ofstream(table, std::ios::trunc) << "hello"; }},
      {"cut short", [](const std::string& table) { std::filesystem::resize_file(table, 40); }},
  };
  for (const TDamage& damage : damages) {
    SCOPED_TRACE(damage.Name);
    // Each damage case gets a fresh directory, so each one starts from an intact table.
    TProgramDir dir(kGlossary, kHelp);
    damage.Apply(dir.File("selvdata.dbf"));
    // Cleared just before the form is built, so only this form's start-up box is counted.
    boxes_.Clear();
    TMainForm form(dir.Path());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].Kind, TMessageBox::TKind::Error);
    EXPECT_EQ(boxes_.Boxes()[0].Caption, QStringLiteral("Selvoran"));
    EXPECT_TRUE(boxes_.Boxes()[0].Text.contains(QStringLiteral("selvdata.dbf"), Qt::CaseInsensitive))
        << boxes_.Boxes()[0].Text.toStdString();
    EXPECT_FALSE(form.Dbf1->Active());
    EXPECT_EQ(form.DBGrid1->RowCount(), 0);
    EXPECT_TRUE(form.DBRichEdit1->toPlainText().isEmpty());

    // A plain Latin text and one with a character outside code page 874 both report the closed
    // dataset, not a failed search. Focus stays in the box.
    for (const char* text : {"ab", "แคช😀"}) {
      boxes_.Clear();
      form.SearchText->setFocus();
      form.SearchText->setText(QString::fromUtf8(text));
      QTest::mouseClick(form.SearchBtn, Qt::LeftButton);
      ASSERT_EQ(boxes_.Boxes().size(), 1u);
      EXPECT_EQ(boxes_.Boxes()[0].Kind, TMessageBox::TKind::Error);
      EXPECT_EQ(boxes_.Boxes()[0].Text, QStringLiteral("Dbf1: ") + QString::fromStdString(DbMessages::DataSetClosed()) + ".");
      EXPECT_EQ(form.focusWidget(), form.SearchText);
    }
  }
}

TEST_F(MainFormFailureTest, MissingHelpFileShowsTheErrorAndAnEmptyHelpWindow) {
  std::filesystem::remove(dir_.File("SelvHelp.txt"));
  // Constructing the form reads the file and reports the failure at once, without showing the
  // window.
  THelpForm help(dir_.Path());
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].Kind, TMessageBox::TKind::Error);
  EXPECT_TRUE(boxes_.Boxes()[0].Text.contains(QStringLiteral("SelvHelp.txt")));
  EXPECT_TRUE(help.HelpContent->toPlainText().isEmpty());
}

TEST_F(MainFormFailureTest, LongHelpTextOpensAtItsBeginning) {
  std::string help;
  // 200 lines, each a short word plus a space and 100 'x' characters, ended by CRLF. That is more
  // than fits in either direction.
  for (int line = 0; line < 200; ++line) help += "\xA4\xD3\xE1\xB9\xD0\xB9\xD3 " + std::string(100, 'x') + "\r\n";
  std::ofstream(dir_.File("SelvHelp.txt"), std::ios::binary | std::ios::trunc) << help;
  THelpForm form(dir_.Path());
  form.ShowHelp();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_TRUE(boxes_.Boxes().empty());
  EXPECT_TRUE(form.HelpContent->toPlainText().startsWith(QStringLiteral("คำแนะนำ x")));
  // With no wrapping, both scroll bars get a range, and each must start at 0.
  EXPECT_GT(form.HelpContent->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(form.HelpContent->verticalScrollBar()->value(), 0);
  EXPECT_GT(form.HelpContent->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(form.HelpContent->horizontalScrollBar()->value(), 0);
}

}  // namespace
