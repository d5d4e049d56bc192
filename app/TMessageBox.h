// The program's message boxes: the warning box of the search and the
// standard error box for errors that reach the message loop.
//
// Every box goes through one replaceable function, so that tests (and the
// offscreen screenshot run, which has nobody to press OK) can take the boxes
// instead of blocking on a modal dialog.
#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

class TMessageBox {
 public:
  enum class TKind { Warning, Error };
  using THook = std::function<void(TKind kind, const QString& caption, const QString& text)>;

  // Installs |hook| in place of QMessageBox; an empty hook restores it.
  static void SetHook(THook hook);

  // A warning box (exclamation icon, OK) with the application title.
  static void Warning(QWidget* parent, const QString& text);
  // The standard error box (error icon, OK) with the application title; a
  // full stop is appended when the text's last character sorts after it.
  static void Error(QWidget* parent, const QString& text);
  // The standard error box for an exception caught in an event handler or a
  // window's creation.
  static void ShowException(const std::exception& error);
  static void ShowCurrentException();

  // The text of an exception's message: engine texts are bytes that are UTF-8
  // when they come from file names and the program, otherwise code page 874.
  static QString MessageText(const std::exception& error);
  static QString WithFullStop(const QString& text);

 private:
  static void Show(TKind kind, QWidget* parent, const QString& text);
};
