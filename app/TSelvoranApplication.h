// The application object.  Every exception that escapes an event handler
// while the message loop runs is shown in the standard error box, and the
// loop goes on.
#pragma once

#include <QApplication>

class TSelvoranApplication : public QApplication {
  Q_OBJECT

 public:
  TSelvoranApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Maps the fonts the windows were designed with onto installed fonts that
  // can show Thai.
  static void SubstituteFonts();
};
