// Text between Qt (Unicode) and the glossary's bytes (code page 874).
#pragma once

#include <QString>

#include <string>
#include <string_view>

class TTextCodec {
 public:
  // Table and memo bytes to Unicode; bytes the code page does not define
  // become U+FFFD.
  static QString FromCp874(std::string_view bytes);
  // Unicode to table bytes.  False when a character has no place in code
  // page 874 (|bytes| then holds no usable key).
  static bool ToCp874(const QString& text, std::string& bytes);
  // Message texts of exceptions: UTF-8 when they are valid UTF-8 (file names,
  // the program's own texts), otherwise code page 874.  A few short runs of
  // Thai code-page bytes happen to be valid UTF-8 too; the engine's messages
  // carry Thai only inside names, which on this system are UTF-8.
  static QString FromMessageBytes(std::string_view bytes);
};
