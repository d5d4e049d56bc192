/*
 * Helpers the grid and viewer tests share: Thai-capable fonts, text built from UTF-8 or code page
 * 874 bytes, and a check that a region of a grabbed picture is one colour.
 */
#include "ControlsTestSupport.h"

#include <QColor>
#include <QRect>

#include "platform/CodePage.h"

QFont ThaiFont(int pixelSize) {
  QFont font("Loma");
  font.setPixelSize(pixelSize);
  return font;
}

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QString FromCp874(const std::string& bytes) {
  // Built once on the first call and reused by every later call.
  static const CodePage codePage("874");
  std::string utf8;
  codePage.ToUtf8(bytes, utf8);
  return QString::fromStdString(utf8);
}

bool AllPixels(const QImage& image, const QRect& rect, const QColor& color) {
  // Clipping to the image keeps pixelColor inside the image. A rect wholly outside leaves an empty
  // region, so no pixel is checked and the result is true.
  const QRect inside = rect.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (image.pixelColor(x, y) != color) return false;
  return true;
}
