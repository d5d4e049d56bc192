/*
 * The help window: a read-only, unwrapped text view above a raised bar with one button, sized to a
 * fixed outer size. The constructor fills it once from SelvHelp.txt through the rich-text loader.
 * Any exception while reading or loading is shown in the standard error box and construction still
 * completes, leaving the text empty. The close button only hides the window, so the loaded text
 * stays and ShowHelp brings the same window back.
 */
#include "app/THelpForm.h"

#include <QFrame>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/TFormFonts.h"
#include "app/TFormPlacement.h"
#include "app/TMessageBox.h"
#include "app/rtf/TRichTextLoader.h"
#include "platform/TFileStream.h"

namespace {

const QSize kOuterSize(609, 439);

// Reads the file with one call at offset 0, then cuts the buffer back to the bytes actually
// returned, so a short read yields a shorter array without unfilled bytes at its end.
QByteArray ReadWholeFile(const std::string& path) {
  TFileStream file(path, TFileStream::Mode::kOpenRead);
  const int64_t size = file.Size();
  QByteArray bytes;
  bytes.resize(static_cast<qsizetype>(size));
  const size_t got = file.ReadAt(0, bytes.data(), static_cast<size_t>(size));
  bytes.truncate(static_cast<qsizetype>(got));
  return bytes;
}

}  // namespace

// CustomizeWindowHint drops the default buttons, so only the ones listed here appear; there is no
// minimise button.
THelpForm::THelpForm(const std::string& exeDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("HelpForm"));
  setWindowTitle(QStringLiteral("คำแนะนำ"));
  setFont(TFormFonts::Font(11));
  TFormFonts::UseButtonFace(this);
  // Closing the help window never ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);

  HelpContent = new QTextEdit(this);
  HelpContent->setObjectName(QStringLiteral("HelpContent"));
  HelpContent->setReadOnly(true);
  HelpContent->setFont(TFormFonts::Font(16));
  HelpContent->setLineWrapMode(QTextEdit::NoWrap);
  HelpContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  HelpContent->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  HelpContent->document()->setDefaultFont(TFormFonts::Font(16));

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setFixedHeight(31);

  CloseBtn = new QPushButton(QStringLiteral("ปิด"), Panel1);
  CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
  CloseBtn->setGeometry(256, 5, 89, 21);
  connect(CloseBtn, &QPushButton::clicked, this, &THelpForm::CloseBtnClick);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(HelpContent, 1);
  layout->addWidget(Panel1);

  TFormPlacement::SizeAndCentre(this, kOuterSize);
  // Load errors are caught here, so the window is still built and can be shown, with an empty
  // text.
  try {
    FormCreate(exeDir);
  } catch (...) {
    TMessageBox::ShowCurrentException();
  }
}

void THelpForm::FormCreate(const std::string& exeDir) {
  // Counted before reading, so a failed read still counts as one load.
  ++loadCount_;
  const QByteArray bytes = ReadWholeFile(exeDir + "SelvHelp.txt");
  TRichTextLoader::Load(bytes, *HelpContent->document());
}

void THelpForm::ShowHelp() {
  // showNormal runs only when the window is minimised, so a window the user maximised stays
  // maximised; show() on a visible window changes nothing.
  if (isMinimized()) showNormal(); else show();
  raise();
  activateWindow();
}

void THelpForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The fit and the scroll to the start happen on the first show only; later shows keep the size
  // and scroll position the user left.
  if (!placed_) {
    placed_ = true;
    TFormPlacement::FitAfterShow(this, kOuterSize);
    // The text opens at its beginning, once it is laid out at its real size.
    HelpContent->moveCursor(QTextCursor::Start);
    HelpContent->horizontalScrollBar()->setValue(0);
    HelpContent->verticalScrollBar()->setValue(0);
  }
}

// Hiding rather than closing keeps the window and its loaded text for the next ShowHelp.
void THelpForm::CloseBtnClick() { hide(); }
