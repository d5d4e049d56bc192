// The user's decimal separator.
//
// Read once, from LC_NUMERIC of the environment (LC_ALL, LC_NUMERIC, LANG),
// the first time it is asked for.  Stored numbers never use it: they always
// use '.', and the codec only accepts it in addition when reading.
#pragma once

char DecimalSeparator();

// Replaces the separator for the rest of the process (tests use this).
void SetDecimalSeparator(char separator);
