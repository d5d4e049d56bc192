// The glossary program keeps working while selvdbf import --force replaces
// its table again and again: every term it shows comes with its own
// explanation, from one whole table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/TMainForm.h"
#include "app/controls/TDBGrid.h"
#include "app/controls/TDBRichEdit.h"
#include "dataset/TDbfDataSet.h"
#include "framework/TLargeintField.h"
#include "tests/app/AppTestSupport.h"
#include "tools/ToolRun.h"

namespace {

// One version of the glossary: titles "A0001", "A0002" ... and explanations
// that repeat the title, of lengths that differ between versions so that the
// memo blocks do too.
class TVersion {
 public:
  TVersion(char letter, int count, int stride) {
    for (int k = 1; k <= count; ++k) {
      titles_.push_back(Title(letter, k));
      std::string detail = titles_.back() + " คือคำอธิบายของรุ่นนี้";
      for (int i = 0; i < k * stride % 400; ++i) detail += "ข";
      details_.push_back(detail);
    }
    for (int k = 1; k <= count; ++k)
      records_.push_back({k, titles_[k - 1].c_str(), details_[k - 1].c_str()});
  }
  static std::string Title(char letter, int key) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%04d", letter, key);
    return text;
  }
  const std::vector<TGlossaryRecord>& Records() const { return records_; }

 private:
  std::vector<std::string> titles_, details_;
  std::vector<TGlossaryRecord> records_;
};

class ProgramDuringImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TMainForm>(program_.Path());
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    count_ = form_->Dbf1->RecordCount();
  }

  // The selected row's term, its key and the explanation shown belong
  // together, and to a table of the size first seen.
  void ExpectConsistent(const char* after) {
    SCOPED_TRACE(after);
    QApplication::processEvents();
    const int row = form_->DBGrid1->SelectedRow();
    ASSERT_GE(row, 0);
    const QString title = form_->DBGrid1->CellText(row, 1);
    const int key = static_cast<int>(form_->Dbf1KEY->AsLargeInt());
    ASSERT_FALSE(title.isEmpty());
    EXPECT_EQ(title.toStdString(), TVersion::Title(title.at(0).toLatin1(), key));
    EXPECT_TRUE(form_->DBRichEdit1->toPlainText().startsWith(title + QStringLiteral(" คือคำอธิบาย")))
        << form_->DBRichEdit1->toPlainText().left(30).toStdString() << " under " << title.toStdString();
    EXPECT_EQ(form_->Dbf1->RecordCount(), count_);
  }

  const TVersion old_{'A', 30, 37};
  const TVersion new_{'B', 45, 53};
  TBoxRecorder boxes_;
  TProgramDir program_{old_.Records(), "คำแนะนำ"};
  TProgramDir replacement_{new_.Records(), nullptr};
  std::unique_ptr<TMainForm> form_;
  int count_ = 0;
};

TEST_F(ProgramDuringImportTest, KeepsShowingOneWholeTableWhileItIsReplaced) {
  std::atomic<bool> done{false};
  std::atomic<int> failedImports{0};
  std::thread importer([&] {
    for (int i = 0; i < 12; ++i) {
      const std::string from = (i % 2 ? program_ : replacement_).File("glossary.jsonl");
      const ToolResult r = RunTool({"import", program_.File("selvdata.dbf"), "--from", from,
                                    "--fields", "KEY:N:10:0,TTITLE:C:50,TDETAIL:M", "--force"});
      if (r.ExitCode != 0) ++failedImports;
    }
    done = true;
  });
  // Bounded, so that imports that never end fail the test instead of
  // hanging it.
  constexpr int kMaxRounds = 5000;
  int rounds = 0;
  while ((!done || rounds < 2) && rounds < kMaxRounds) {
    ++rounds;
    form_->DBGrid1->setFocus();
    for (int i = 0; i < 8; ++i) {
      QTest::keyClick(form_->DBGrid1, Qt::Key_Down);
      ExpectConsistent("Down");
    }
    QTest::keyClick(form_->DBGrid1, Qt::Key_End);
    ExpectConsistent("End");
    QTest::keyClick(form_->DBGrid1, Qt::Key_PageUp);
    ExpectConsistent("PageUp");
    QTest::keyClick(form_->DBGrid1, Qt::Key_Home);
    ExpectConsistent("Home");
    form_->SearchText->setFocus();
    form_->SearchText->setText(QString::fromStdString(TVersion::Title('A', 1 + rounds % 30)).left(4));
    QTest::keyClick(form_->SearchText, Qt::Key_Return);
    ExpectConsistent("search");
    if (HasFailure()) break;
  }
  importer.join();
  EXPECT_LT(rounds, kMaxRounds) << "the imports did not end";
  RecordProperty("rounds", rounds);
  EXPECT_EQ(failedImports, 0) << "a running reader must not stop the import";
  EXPECT_TRUE(boxes_.Boxes().empty()) << boxes_.Boxes().front().Text.toStdString();
}

}  // namespace
