// What the grid and viewer tests share: fonts that can show Thai, and a
// window to put controls in so that they can take the keyboard focus.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <string>

// A Thai-capable font of |pixelSize| pixels, as the program maps "MS Sans Serif".
QFont ThaiFont(int pixelSize);
// UTF-8 source text as Qt text.
QString U(const char* utf8);
// Code page 874 bytes as Qt text, through an independent conversion.
QString FromCp874(const std::string& bytes);
// Whether every pixel of |rect| in |image| has |color|.
bool AllPixels(const QImage& image, const QRect& rect, const QColor& color);
