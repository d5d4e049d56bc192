#include "app/TSelvoranApplication.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "app/AppIdentity.h"
#include "app/TMessageBox.h"

TSelvoranApplication::TSelvoranApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromLatin1(kApplicationTitle));
  SubstituteFonts();
}

bool TSelvoranApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    TMessageBox::ShowCurrentException();
    return false;
  }
}

void TSelvoranApplication::SubstituteFonts() {
  // Loma is a Thai sans-serif of the Thai Linux working group's fonts, close
  // in weight and width to the small dialog font; the others follow in case
  // it is missing.  Without any of them fontconfig picks whatever it has.
  static const QStringList kThaiSans = {QStringLiteral("Loma"), QStringLiteral("Garuda"),
                                        QStringLiteral("Waree"), QStringLiteral("Umpush"),
                                        QStringLiteral("Noto Sans Thai"), QStringLiteral("Sans Serif")};
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), kThaiSans);
}
