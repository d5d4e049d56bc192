// The help window: the help text from SelvHelp.txt beside the executable,
// loaded once when the window is created, and a button that hides the window.
#pragma once

#include <QWidget>

#include <string>

class QFrame;
class QPushButton;
class QTextEdit;

class THelpForm : public QWidget {
  Q_OBJECT

 public:
  // |exeDir| is the directory the help file is read from (with a trailing
  // '/').  A missing or unreadable file is reported in the standard error
  // box; the window then shows an empty text.
  explicit THelpForm(const std::string& exeDir, QWidget* parent = nullptr);

  // Shows the window, or brings it to the front when it is shown already.
  void ShowHelp();

  // How many times the help file has been read (once, at creation).
  int LoadCount() const { return loadCount_; }

  QTextEdit* HelpContent = nullptr;
  QFrame* Panel1 = nullptr;
  QPushButton* CloseBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate(const std::string& exeDir);
  void CloseBtnClick();

  bool placed_ = false;
  int loadCount_ = 0;
};
