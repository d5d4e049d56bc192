/*
 * Every box, warning or error, goes through Show, which either hands the kind, caption and text to
 * an installed hook or runs a modal QMessageBox captioned with the application title. Exceptions
 * become text by decoding what() as UTF-8 or, failing that, as code page 874, and their box is
 * parented to the active window.
 */
#include "app/TMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringDecoder>

#include "app/AppIdentity.h"
#include "app/TTextCodec.h"

namespace {

TMessageBox::THook& Hook() {
  // A function-local static built on first use, so SetHook and Show share one hook from any point
  // in the program.
  static TMessageBox::THook hook;
  return hook;
}

}  // namespace

void TMessageBox::SetHook(THook hook) { Hook() = std::move(hook); }

void TMessageBox::Warning(QWidget* parent, const QString& text) { Show(TKind::Warning, parent, text); }

void TMessageBox::Error(QWidget* parent, const QString& text) {
  Show(TKind::Error, parent, WithFullStop(text));
}

QString TMessageBox::WithFullStop(const QString& text) {
  // Example: "Not found" ends in 'd', which sorts after '.', so a full stop is added; text ending
  // in '.', '!' or a space is left as it is.
  if (!text.isEmpty() && text.back() > QLatin1Char('.')) return text + QLatin1Char('.');
  return text;
}

QString TMessageBox::MessageText(const std::exception& error) {
  return TTextCodec::FromMessageBytes(error.what());
}

void TMessageBox::ShowException(const std::exception& error) {
  Error(QApplication::activeWindow(), MessageText(error));
}

void TMessageBox::ShowCurrentException() {
  try {
    // Rethrows the exception being handled, so this must only be called inside a catch block.
    throw;
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    Error(QApplication::activeWindow(), QStringLiteral("Unknown exception"));
  }
}

void TMessageBox::Show(TKind kind, QWidget* parent, const QString& text) {
  const QString caption = QString::fromLatin1(kApplicationTitle);
  // An empty std::function tests false, so clearing the hook brings back the real dialog.
  if (Hook()) {
    Hook()(kind, caption, text);
    return;
  }
  QMessageBox box(kind == TKind::Warning ? QMessageBox::Warning : QMessageBox::Critical, caption,
                  text, QMessageBox::Ok, parent);
  box.exec();
}
