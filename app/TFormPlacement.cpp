/*
 * Sizes a top-level window from its outer size by subtracting the frame thickness Qt reports at
 * that moment, then centres it on its screen's available area. Once the window has been shown, the
 * fit is repeated on the next event-loop turn.
 */
#include "app/TFormPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

void TFormPlacement::SizeAndCentre(QWidget* window, QSize outer) {
  const QRect inner = window->geometry();
  const QRect frame = window->frameGeometry();
  // Before a frame exists, frame and inner geometry match, so the extras are 0. Example: outer
  // width 393 with frame width 401 and inner width 393 gives an extra of 8 and an inner width of
  // 385.
  const int extraWidth = frame.width() - inner.width();
  const int extraHeight = frame.height() - inner.height();
  window->resize(outer.width() - extraWidth, outer.height() - extraHeight);
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  window->move(area.x() + (area.width() - outer.width()) / 2,
               area.y() + (area.height() - outer.height()) / 2);
}

void TFormPlacement::FitAfterShow(QWidget* window, QSize outer) {
  // The zero-delay timer runs after the show is processed; with the window as context the call is
  // dropped if the window is destroyed first.
  QTimer::singleShot(0, window, [window, outer] {
    if (window->frameGeometry().size() != outer) SizeAndCentre(window, outer);
  });
}
