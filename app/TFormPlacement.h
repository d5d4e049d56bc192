// Top-level windows are given by their outer size (frame and title bar
// included) and open centred on the screen.  Qt sizes the inside of a window,
// and the frame is known only once the window manager has put one around it,
// so the size is set before the first show and corrected right after it.
#pragma once

#include <QSize>

class QWidget;

class TFormPlacement {
 public:
  // Sizes |window| to |outer| and centres it; call before the first show and
  // again once shown (FitAfterShow does that).
  static void SizeAndCentre(QWidget* window, QSize outer);
  static void FitAfterShow(QWidget* window, QSize outer);
};
