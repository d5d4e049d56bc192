// The main window: the search box and buttons on top, the list of terms, a
// splitter, and the explanation of the current term.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

class QAction;
class QFrame;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolButton;
class TDBGrid;
class TDBRichEdit;
class TDataSource;
class TDbfDataSet;
class THelpForm;
class TLargeintField;
class TMemoField;
class TStringField;

class TMainForm : public QWidget {
  Q_OBJECT

 public:
  // |exeDir| is the directory of the glossary table (with a trailing '/').
  // A table that cannot be opened is reported in the standard error box; the
  // window then shows an empty list and viewer.
  explicit TMainForm(const std::string& exeDir, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The help window that the help button shows (not owned).
  void SetHelpForm(THelpForm* helpForm) { helpForm_ = helpForm; }

  // The term search of the button and of Enter in the search box.
  void SearchBtnClick();

  QFrame* Panel1 = nullptr;
  QLineEdit* SearchText = nullptr;
  QToolButton* SearchBtn = nullptr;
  QToolButton* HelpBtn = nullptr;
  QSplitter* Splitter2 = nullptr;
  QFrame* Panel2 = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  QFrame* Panel3 = nullptr;
  TDBRichEdit* DBRichEdit1 = nullptr;
  QAction* EditCopy1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

  // The glossary table and its persistent fields (owned by the table).
  std::unique_ptr<TDbfDataSet> Dbf1;
  TLargeintField* Dbf1KEY = nullptr;
  TStringField* Dbf1TTITLE = nullptr;
  TMemoField* Dbf1TDETAIL = nullptr;
  std::unique_ptr<TDataSource> DataSource1;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateDataSet();
  void CreatePanel1();
  void CreateLists();
  void CreateCopyAction();
  void FormCreate(const std::string& exeDir);
  void FormClose();
  void Search();
  void HelpBtnClick();
  void UpdateCopyAction();
  void EditCopy1Execute();

  THelpForm* helpForm_ = nullptr;
  bool placed_ = false;
};
