/*
 * Builds the windows' shared look: the design font at a given pixel height, and a widget
 * background filled with its palette's button colour.
 */
#include "app/TFormFonts.h"

#include <QPalette>
#include <QWidget>

QFont TFormFonts::Font(int pixels) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

void TFormFonts::UseButtonFace(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}
