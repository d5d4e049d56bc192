// Selvoran: start-up and the single-instance rule.
//
// The program takes no arguments in normal use.  One internal option exists
// for machines without a display: "--screenshot FILE" builds the windows on
// whatever platform Qt was given (offscreen, typically), writes the main
// window's picture to FILE and ends; it neither takes part in the
// single-instance rule nor waits for anyone to close a message box.
#include <cstdio>
#include <memory>
#include <string>

#include "app/AppIdentity.h"
#include "app/THandOver.h"
#include "app/THandOverServer.h"
#include "app/THelpForm.h"
#include "app/TMainForm.h"
#include "app/TMessageBox.h"
#include "app/TSelvoranApplication.h"
#include "platform/ExecutableDir.h"
#include "platform/TInstanceLock.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <QPixmap>

namespace {

int RunScreenshot(int argc, char** argv, const QString& file) {
  // The offscreen platform's remarks about what it cannot do are no news to
  // the person reading the output; the program's own errors are printed.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  });
  TSelvoranApplication application(argc, argv);
  TMessageBox::SetHook([](TMessageBox::TKind, const QString&, const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  });
  const std::string exeDir = ExecutableDir();
  TMainForm mainForm(exeDir);
  THelpForm helpForm(exeDir);
  mainForm.SetHelpForm(&helpForm);
  mainForm.show();
  QCoreApplication::processEvents();
  if (!mainForm.grab().save(file, "PNG")) {
    std::fprintf(stderr, "Cannot write %s\n", file.toLocal8Bit().constData());
  }
  return 0;
}

int RunFirstCopy(int argc, char** argv, bool holdingLock) {
  TSelvoranApplication application(argc, argv);
  const std::string exeDir = ExecutableDir();
  TMainForm mainForm(exeDir);
  THelpForm helpForm(exeDir);
  mainForm.SetHelpForm(&helpForm);
  // Only now can a second copy find this copy's window.
  THandOverServer handOver(&mainForm);
  handOver.Listen(holdingLock);
  mainForm.show();
  QApplication::exec();
  return 0;
}

int Start(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--screenshot") {
    return RunScreenshot(argc, argv, QString::fromLocal8Bit(argv[2]));
  }

  // Held until the process ends, however it ends.
  static TInstanceLock instanceLock(kInstanceMutexName);
  if (instanceLock.State() == TInstanceLock::TState::Taken) {
    // Another copy runs (or is still starting): hand over to its window and
    // end without opening anything.
    QCoreApplication application(argc, argv);
    THandOver::ActivateRunningCopy();
    return 0;
  }
  // A lock that cannot be taken at all proves nothing: start as the first copy.
  return RunFirstCopy(argc, argv, instanceLock.Held());
}

}  // namespace

int main(int argc, char** argv) {
  // Errors inside the windows are shown where they happen; this is the last
  // net for anything that escapes them.  The exit code is 0 whatever happens.
  try {
    return Start(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "selvoran: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "selvoran: unknown error\n");
  }
  return 0;
}
