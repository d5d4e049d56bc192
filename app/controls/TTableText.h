// Table text for Qt.  Texts and memos in the table are bytes in Thai code page
// 874; Qt speaks Unicode.  The conversion goes through the platform's code
// page layer so that the whole program agrees on the byte-to-character map.
#pragma once

#include <QString>

#include <string>
#include <string_view>

class TTableText {
 public:
  // Bytes the code page does not define come out as U+FFFD.
  static QString ToUnicode(std::string_view bytes);
  // False (and |bytes| left as far as it got) when a character has no place in
  // the code page.
  static bool FromUnicode(const QString& text, std::string& bytes);
};
