/*
 * TDBRichEdit is checked here while bound to the TDETAIL memo of the generated dataset.
 * ViewerFixture sizes and shows the viewer with a Thai font, binds the field and source, and
 * usually opens the dataset. Odd records hold plain code page 874 text and even ones hold RTF with
 * a bold first word, so stepping through records covers both paths. BlobReads and GetRecordCalls
 * show how much each record change reads. The remaining tests cover closed, empty and unbound
 * states, read-only behaviour with copying still allowed, no line wrapping, resetting to the top,
 * and a damaged memo reported through DataError.
 */
#include "app/controls/TDBRichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "TGeneratedDataSet.h"
#include "framework/TDataSource.h"

namespace {

class ViewerFixture {
 public:
  explicit ViewerFixture(int recordCount, bool open = true) : dataSet(recordCount), source(&dataSet) {
    viewer.setFont(ThaiFont(16));
    viewer.SetDataField("TDETAIL");
    viewer.SetDataSource(&source);
    viewer.resize(393, 200);
    viewer.show();
    if (open) dataSet.Open();
  }

  TGeneratedDataSet dataSet;
  TDataSource source;
  TDBRichEdit viewer;
};

bool BoldAt(const QTextDocument& document, int position) {
  QTextCursor cursor(const_cast<QTextDocument*>(&document));
  // A cursor reports the format of the character before it. Position + 1 therefore reads character
  // position, so BoldAt(document, 0) gives the first character.
  cursor.setPosition(position + 1);  // the format of the character before
  return cursor.charFormat().fontWeight() >= QFont::Bold;
}

TEST(TDBRichEdit, ShowsTheCurrentMemoAsRichOrPlainText) {
  struct Case {
    int recNo;
    const char* text;
    bool boldStart;
  };
  const std::vector<Case> cases = {
      {1, "คำอธิบาย 1", false},  // plain text in code page 874
      {2, "คำ 2", true},         // RTF: the bold Thai word in \'hh under \ansicpg874
      {7, "คำอธิบาย 7", false},
  };
  ViewerFixture f(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recNo);
    f.dataSet.SetRecNo(c.recNo);
    EXPECT_EQ(f.viewer.toPlainText(), U(c.text));
    EXPECT_EQ(BoldAt(*f.viewer.document(), 0), c.boldStart);
    // Only the first word is bold in the RTF records, and the plain records have no bold at all,
    // so the last character is never bold.
    EXPECT_FALSE(BoldAt(*f.viewer.document(), static_cast<int>(f.viewer.toPlainText().size()) - 1));
    // For a person to look at: Thai shaping in the viewer's font.
    EXPECT_TRUE(f.viewer.grab().save(QString("controls_viewer_%1.png").arg(c.recNo)));
  }
}

TEST(TDBRichEdit, ReadsOneMemoPerRecordChange) {
  // A million records make a read of every memo or a wide fetch show up in the counts.
  ViewerFixture f(1000000);
  f.dataSet.ResetCounts();
  f.dataSet.Next();
  EXPECT_EQ(f.viewer.toPlainText(), U("คำ 2"));
  EXPECT_EQ(f.dataSet.BlobReads(), 1);
  f.dataSet.ResetCounts();
  f.dataSet.Last();
  EXPECT_EQ(f.viewer.toPlainText(), U("คำ 1000000"));
  EXPECT_EQ(f.dataSet.BlobReads(), 1);
  // A single-field control keeps the dataset's window small.
  EXPECT_LE(f.dataSet.GetRecordCalls(), 4);
}

TEST(TDBRichEdit, EmptyWhenClosedOrEmpty) {
  {
    ViewerFixture f(10, false);
    EXPECT_TRUE(f.viewer.toPlainText().isEmpty());
    f.dataSet.Open();
    EXPECT_EQ(f.viewer.toPlainText(), U("คำอธิบาย 1"));
    f.dataSet.Close();
    EXPECT_TRUE(f.viewer.toPlainText().isEmpty());
    // Closing also drops the viewer's field.
    EXPECT_EQ(f.viewer.Field(), nullptr);
  }
  {
    ViewerFixture f(0);
    EXPECT_TRUE(f.viewer.toPlainText().isEmpty());
  }
  {
    // Bound to a field the dataset lacks: nothing to show, nothing read.
    ViewerFixture f(10, false);
    f.viewer.SetDataField("NOSUCH");
    f.dataSet.Open();
    EXPECT_TRUE(f.viewer.toPlainText().isEmpty());
    // With no field bound, no memo stream is ever opened.
    EXPECT_EQ(f.dataSet.BlobReads(), 0);
  }
}

TEST(TDBRichEdit, RefusesEditingButLetsTextBeSelectedAndCopied) {
  ViewerFixture f(10);
  const QString shown = f.viewer.toPlainText();
  f.viewer.setFocus();
  QTest::keyClicks(&f.viewer, "abc");
  QTest::keyClick(&f.viewer, Qt::Key_Delete);
  QTest::keyClick(&f.viewer, Qt::Key_Backspace);
  QTest::keyClick(&f.viewer, Qt::Key_Return);
  QApplication::clipboard()->setText("pasted");
  // Typing, deleting and pasting must all leave the shown text unchanged.
  f.viewer.paste();
  EXPECT_FALSE(f.viewer.acceptDrops());
  EXPECT_EQ(f.viewer.toPlainText(), shown);
  EXPECT_TRUE(f.viewer.isReadOnly());

  f.viewer.selectAll();
  f.viewer.copy();
  EXPECT_EQ(QApplication::clipboard()->text(), shown);

  // Keyboard selection works as well.
  f.viewer.moveCursor(QTextCursor::Start);
  // Record 1's memo is one plain line, so Shift+End from the start selects all of it.
  QTest::keyClick(&f.viewer, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(f.viewer.textCursor().selectedText(), shown);
}

TEST(TDBRichEdit, LongLinesAreNotWrapped) {
  ViewerFixture f(10);
  EXPECT_EQ(f.viewer.lineWrapMode(), QTextEdit::NoWrap);
  f.dataSet.SetRecNo(3);
  EXPECT_EQ(f.viewer.document()->blockCount(), 1);
  // The text is replaced directly, bypassing the dataset, to get one very long line.
  f.viewer.setPlainText(QString(400, QChar(0x0E01)));  // a line far wider than the viewer
  QApplication::processEvents();
  EXPECT_GT(f.viewer.horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(f.viewer.document()->firstBlock().layout()->lineCount(), 1);
}

TEST(TDBRichEdit, EachRecordStartsAtTheTop) {
  ViewerFixture f(10);
  f.viewer.moveCursor(QTextCursor::End);
  // The cursor and the horizontal bar are put at the far end so that the next record must bring
  // them back to 0.
  f.viewer.horizontalScrollBar()->setValue(f.viewer.horizontalScrollBar()->maximum());
  f.dataSet.Next();
  EXPECT_EQ(f.viewer.textCursor().position(), 0);
  EXPECT_EQ(f.viewer.horizontalScrollBar()->value(), 0);
  EXPECT_EQ(f.viewer.verticalScrollBar()->value(), 0);
}

TEST(TDBRichEdit, AMemoThatCannotBeReadIsReportedAndLeftEmpty) {
  ViewerFixture f(10);
  QSignalSpy errors(&f.viewer, &TDBRichEdit::DataError);
  // Reading record 3's memo raises an error. The viewer must report it once, by substring of the
  // message, and show nothing.
  f.dataSet.SetDamagedMemo(3);
  f.dataSet.SetRecNo(3);
  ASSERT_EQ(errors.count(), 1);
  EXPECT_TRUE(errors.at(0).at(0).toString().contains("record 3 is damaged"));
  EXPECT_TRUE(f.viewer.toPlainText().isEmpty());
  // The error does not stick: the next record reads normally.
  f.dataSet.Next();
  EXPECT_EQ(f.viewer.toPlainText(), U("คำ 4"));
}

}  // namespace
