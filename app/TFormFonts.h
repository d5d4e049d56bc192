// The look the windows were designed with: "MS Sans Serif" at pixel heights,
// on the system's button-face colour.
#pragma once

#include <QFont>

class QWidget;

class TFormFonts {
 public:
  // "MS Sans Serif" (mapped to a Thai-capable font) with a character height
  // of |pixels|.
  static QFont Font(int pixels);
  // Paints |widget|'s background in the button-face colour.
  static void UseButtonFace(QWidget* widget);
};
