/*
 * Reads the environment's LC_NUMERIC decimal separator once, on first use, into a function-local
 * static that SetDecimalSeparator overwrites.
 */
#include "platform/DecimalSeparator.h"

#include <langinfo.h>
#include <locale.h>

namespace {

char ReadFromEnvironment() {
  char result = '.';
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  // A locale that cannot be made leaves the full stop.
  if (loc == static_cast<locale_t>(0)) return result;
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  // Multi-byte separators (none in practice) fall back to the full stop.
  if (radix && radix[0] != '\0' && radix[1] == '\0') result = radix[0];
  freelocale(loc);
  return result;
}

char& Separator() {
  // Initialised on the first call only.
  static char value = ReadFromEnvironment();
  return value;
}

}  // namespace

char DecimalSeparator() { return Separator(); }

void SetDecimalSeparator(char separator) { Separator() = separator; }
