/*
 * The main window of a read-only glossary. An in-memory DBF table with a key, a 50-character title
 * and a memo field feeds one data source, and both the title grid and the rich-text viewer are
 * linked to it. The constructor builds the data set, the top panel, the lists and the copy action
 * in that order, then opens the table under Guarded. A search converts the box text to code page
 * 874 and asks the table for a case-insensitive partial match on the title. Closing the window
 * closes the table and quits the application.
 */
#include "app/TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AppIdentity.h"
#include "app/TFormFonts.h"
#include "app/TFormPlacement.h"
#include "app/THelpForm.h"
#include "app/TMessageBox.h"
#include "app/TTextCodec.h"
#include "app/controls/TDBGrid.h"
#include "app/controls/TDBRichEdit.h"
#include "dataset/TDbfDataSet.h"
#include "framework/TDataSource.h"
#include "framework/TLargeintField.h"
#include "framework/TMemoField.h"
#include "framework/TStringField.h"
#include "framework/TVariant.h"

namespace {

const QSize kOuterSize(393, 507);
// The splitter's colour value 49407 is 0x00C0FF in blue-green-red order.
const QColor kSplitterColour(255, 192, 0);

// The help button's picture: a question mark on a blue disc.
QIcon HelpPicture() {
  // Drawn into a transparent 32 by 32 pixmap, the icon size the help button sets.
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(20, 60, 140), 1.5));
  painter.setBrush(QColor(50, 110, 210));
  painter.drawEllipse(QRectF(2.5, 2.5, 27, 27));
  QFont font(QStringLiteral("Sans Serif"));
  font.setPixelSize(21);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
  return QIcon(picture);
}

// Runs |handler| and shows any exception in the standard error box instead of letting it leave. It
// covers the table opening in the constructor and handlers called directly, such as the search,
// the copy action and the table closing in closeEvent.
template <typename Handler>
void Guarded(Handler handler) {
  try {
    handler();
  } catch (...) {
    TMessageBox::ShowCurrentException();
  }
}

}  // namespace

TMainForm::TMainForm(const std::string& exeDir, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QString::fromLatin1(kMainWindowCaption));
  setFont(TFormFonts::Font(11));
  TFormFonts::UseButtonFace(this);

  // The order matters: CreateLists links the grid and viewer to DataSource1, and CreateCopyAction
  // connects to SearchText and DBRichEdit1, so each step needs the objects made before it.
  CreateDataSet();
  CreatePanel1();
  CreateLists();
  CreateCopyAction();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addWidget(Splitter2, 1);

  // Tab moves from the search box to the grid to the viewer; both buttons stay out of the chain
  // through their NoFocus policy.
  setTabOrder(SearchText, DBGrid1);
  setTabOrder(DBGrid1, DBRichEdit1);
  SearchText->setFocus();

  TFormPlacement::SizeAndCentre(this, kOuterSize);
  Guarded([&] { FormCreate(exeDir); });
}

TMainForm::~TMainForm() {
  // Qt destroys the children only after this object's own parts are gone,
  // and the controls signal as they go: stop listening, and let the controls
  // go while the data source they are linked to still exists.
  disconnect(qApp, nullptr, this, nullptr);
  // The unique_ptr members are destroyed after this body, in reverse order of declaration:
  // DataSource1 first, then Dbf1. So the table outlives its data source.
  delete Splitter2;
  delete Panel1;
}

void TMainForm::CreateDataSet() {
  Dbf1 = std::make_unique<TDbfDataSet>();
  Dbf1->SetName("Dbf1");
  Dbf1->SetVersion("TDbfDataSet V5.002");
  Dbf1->SetOpenMode(omNormal);
  Dbf1->SetStorage(stoMemory);
  Dbf1->SetTableName("selvdata.dbf");
  Dbf1->SetReadOnly(true);
  Dbf1->SetShowDeleted(false);

  // These field names must match the names the grid columns (KEY, TTITLE) and the viewer's data
  // field (TDETAIL) ask for.
  Dbf1KEY = new TLargeintField(Dbf1.get());
  Dbf1KEY->SetFieldName("KEY");
  Dbf1TTITLE = new TStringField(Dbf1.get(), 50);
  Dbf1TTITLE->SetFieldName("TTITLE");
  Dbf1TDETAIL = new TMemoField(Dbf1.get());
  Dbf1TDETAIL->SetFieldName("TDETAIL");

  // One data source serves both the grid and the viewer.
  DataSource1 = std::make_unique<TDataSource>(Dbf1.get());
}

void TMainForm::CreatePanel1() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setFixedHeight(51);

  SearchText = new QLineEdit(Panel1);
  SearchText->setObjectName(QStringLiteral("SearchText"));
  // The controls get fixed geometries inside a fixed-height panel with no layout, so widening the
  // window does not move them.
  SearchText->setGeometry(16, 11, 147, 28);
  SearchText->setFont(TFormFonts::Font(16));
  // Enter searches; the key is not taken away from the edit box.
  connect(SearchText, &QLineEdit::returnPressed, this, &TMainForm::SearchBtnClick);

  SearchBtn = new QToolButton(Panel1);
  SearchBtn->setObjectName(QStringLiteral("SearchBtn"));
  SearchBtn->setText(QStringLiteral("ค้น"));
  SearchBtn->setGeometry(170, 12, 57, 29);
  SearchBtn->setFont(TFormFonts::Font(16));
  // Clicking the button leaves focus where it was, so Search alone decides where focus goes
  // afterwards.
  SearchBtn->setFocusPolicy(Qt::NoFocus);
  SearchBtn->setAutoRaise(false);
  connect(SearchBtn, &QToolButton::clicked, this, &TMainForm::SearchBtnClick);

  HelpBtn = new QToolButton(Panel1);
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  HelpBtn->setGeometry(332, 2, 51, 47);
  HelpBtn->setAutoRaise(true);
  HelpBtn->setFocusPolicy(Qt::NoFocus);
  HelpBtn->setIcon(HelpPicture());
  HelpBtn->setIconSize(QSize(32, 32));
  HelpBtn->setToolTip(QStringLiteral("คำแนะนำ"));
  connect(HelpBtn, &QToolButton::clicked, this, &TMainForm::HelpBtnClick);
}

void TMainForm::CreateLists() {
  Splitter2 = new QSplitter(Qt::Vertical, this);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));
  Splitter2->setHandleWidth(6);
  Splitter2->setChildrenCollapsible(false);
  // A line follows the mouse while dragging; the panels resize on release.
  Splitter2->setOpaqueResize(false);

  Panel2 = new QFrame(Splitter2);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  // Panel2 is held between 100 and 300 pixels high; with stretch factor 0 it keeps its height when
  // the window grows, and Panel3 takes the rest.
  Panel2->setMinimumHeight(100);
  Panel2->setMaximumHeight(300);
  auto* layout2 = new QVBoxLayout(Panel2);
  layout2->setContentsMargins(0, 0, 0, 0);
  DBGrid1 = new TDBGrid(Panel2);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setFont(TFormFonts::Font(16));
  DBGrid1->SetTitleFont(TFormFonts::Font(11));
  TColumn key;
  key.FieldName = "KEY";
  // KEY is a column of the grid but hidden, so only the titles show.
  key.Visible = false;
  TColumn title;
  title.FieldName = "TTITLE";
  title.Title = QStringLiteral("คำศัพย์");
  title.Width = 356;
  title.TitleFont = TFormFonts::Font(16);
  DBGrid1->SetColumns({key, title});
  DBGrid1->SetDataSource(DataSource1.get());
  // Data errors from the grid arrive as signals, not exceptions, so they are shown here with this
  // window as the box's parent.
  connect(DBGrid1, &TDBGrid::DataError, this, [this](const QString& message) {
    TMessageBox::Error(this, message);
  });
  layout2->addWidget(DBGrid1);

  Panel3 = new QFrame(Splitter2);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setMinimumHeight(100);
  auto* layout3 = new QVBoxLayout(Panel3);
  layout3->setContentsMargins(0, 0, 0, 0);
  DBRichEdit1 = new TDBRichEdit(Panel3);
  DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
  DBRichEdit1->setFont(TFormFonts::Font(16));
  DBRichEdit1->document()->setDefaultFont(TFormFonts::Font(16));
  DBRichEdit1->setReadOnly(true);
  DBRichEdit1->setLineWrapMode(QTextEdit::NoWrap);
  DBRichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  DBRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  DBRichEdit1->SetDataSource(DataSource1.get());
  DBRichEdit1->SetDataField("TDETAIL");
  connect(DBRichEdit1, &TDBRichEdit::DataError, this, [this](const QString& message) {
    TMessageBox::Error(this, message);
  });
  layout3->addWidget(DBRichEdit1);

  Splitter2->addWidget(Panel2);
  Splitter2->addWidget(Panel3);
  Splitter2->setStretchFactor(0, 0);
  Splitter2->setStretchFactor(1, 1);
  // Sizes whose sum differs from the available height are scaled in proportion; Panel2's result is
  // then clamped to its 100 to 300 range.
  Splitter2->setSizes({190, 1000});
  // Handle 1 is the one between the two panels; QSplitter never shows handle 0.
  QSplitterHandle* handle = Splitter2->handle(1);
  handle->setCursor(Qt::SizeVerCursor);
  QPalette palette = handle->palette();
  palette.setColor(QPalette::Window, kSplitterColour);
  handle->setPalette(palette);
  handle->setAutoFillBackground(true);
}

void TMainForm::CreateCopyAction() {
  EditCopy1 = new QAction(QStringLiteral("&Copy"), this);
  EditCopy1->setObjectName(QStringLiteral("EditCopy1"));
  EditCopy1->setProperty("Category", QStringLiteral("Edit"));
  EditCopy1->setToolTip(QStringLiteral("Copy"));
  EditCopy1->setStatusTip(QStringLiteral("Copies the selection and puts it on the Clipboard"));
  EditCopy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  // Ctrl+C acts anywhere in this window, but not in the separate help window.
  EditCopy1->setShortcutContext(Qt::WindowShortcut);
  // Starts disabled; UpdateCopyAction enables it only while the focused control holds a selection.
  EditCopy1->setEnabled(false);
  addAction(EditCopy1);
  connect(EditCopy1, &QAction::triggered, this, [this] { Guarded([this] { EditCopy1Execute(); }); });

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu1->addAction(EditCopy1);
  // A custom menu replaces the text edit's own context menu with one that holds only the copy
  // action.
  DBRichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBRichEdit1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Refreshed before the menu opens, so the entry matches the selection at that moment.
    UpdateCopyAction();
    // The position comes in viewport coordinates, so it is mapped from the viewport, not from the
    // edit itself.
    PopupMenu1->popup(DBRichEdit1->viewport()->mapToGlobal(at));
  });

  // Focus changes anywhere in the application and selection changes in the two controls keep the
  // action's enabled state current.
  connect(qApp, &QApplication::focusChanged, this, [this] { UpdateCopyAction(); });
  connect(SearchText, &QLineEdit::selectionChanged, this, &TMainForm::UpdateCopyAction);
  connect(DBRichEdit1, &QTextEdit::copyAvailable, this, &TMainForm::UpdateCopyAction);
}

void TMainForm::FormCreate(const std::string& exeDir) {
  Dbf1->SetFilePath(exeDir);
  Dbf1->SetTableName("selvdata.dbf");
  Dbf1->Open();
}

void TMainForm::FormClose() { Dbf1->Close(); }

// The copy action works on this window's focused control, never on one in
// another window (the help window has a text box of its own).
void TMainForm::UpdateCopyAction() {
  QWidget* focused = focusWidget();
  bool selection = false;
  // Only a line edit or a text edit counts; with the grid or nothing focused, selection stays
  // false and the action is disabled.
  if (auto* edit = qobject_cast<QLineEdit*>(focused)) {
    selection = edit->hasSelectedText();
  } else if (auto* rich = qobject_cast<QTextEdit*>(focused)) {
    selection = rich->textCursor().hasSelection();
  }
  EditCopy1->setEnabled(selection);
}

void TMainForm::EditCopy1Execute() {
  QWidget* focused = focusWidget();
  if (auto* edit = qobject_cast<QLineEdit*>(focused)) {
    edit->copy();
  } else if (auto* rich = qobject_cast<QTextEdit*>(focused)) {
    rich->copy();
  }
}

void TMainForm::SearchBtnClick() {
  Guarded([this] { Search(); });
}

void TMainForm::Search() {
  std::string key;
  bool found = false;
  // Example: text with a character outside code page 874 makes ToCp874 return false, so Locate is
  // skipped, found stays false and the not-found warning follows.
  if (TTextCodec::ToCp874(SearchText->text(), key)) {
    found = Dbf1->Locate("TTitle", TVariant(key), loCaseInsensitive | loPartialKey);
  } else {
    // No title holds a character that the table's code page lacks; a closed
    // table still reports itself as it would for any other text.
    Dbf1->CheckBrowseMode();
  }
  // On a match, focus moves to the grid; on a miss, a warning appears and focus returns to the
  // search box.
  if (found) {
    DBGrid1->setFocus();
    return;
  }
  // The warning quotes the text as typed, not its code-page form.
  TMessageBox::Warning(this, QStringLiteral("ไม่พบ \"") + SearchText->text() + QLatin1Char('"'));
  SearchText->setFocus();
}

void TMainForm::HelpBtnClick() {
  // Does nothing until SetHelpForm has been called.
  if (helpForm_ != nullptr) helpForm_->ShowHelp();
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Set on the first show only, so later shows after a minimise or hide keep the user's size and
  // position.
  if (!placed_) {
    placed_ = true;
    TFormPlacement::FitAfterShow(this, kOuterSize);
  }
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The base handler accepts the event. FormClose runs under Guarded, so a failure while closing
  // the table is shown and the window still closes and the program quits.
  QWidget::closeEvent(event);
  Guarded([this] { FormClose(); });
  // Closing the main window ends the program, also while the help window is
  // still open.
  if (event->isAccepted()) QApplication::quit();
}
