// The byte encoding of every field type, and its process-wide settings.
//
// ReadFieldValue and WriteFieldValue convert between one field's bytes in a
// record image and the native value the dataset framework moves around:
//   ftString            zero-terminated 8-bit text (destination >= Size + 1)
//   ftSmallint          int16_t
//   ftInteger/AutoInc   int32_t
//   ftLargeint          int64_t
//   ftBoolean           uint16_t, 1 true, 0 false
//   ftFloat/Currency    double
//   ftDate              int32_t day number, 1 January 0001 = day 1
//   ftDateTime          double: day number * 86400000 + milliseconds
// Text is bytes in the table's code page; nothing here assumes UTF-8.
//
// The letters 'I', '+', 'O' and '@' are stored as big-endian numbers with the
// sign inverted, so that their bytes compare like their values; every other
// letter is blank-padded text of exactly Size bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbf/TDbfFieldDef.h"
#include "platform/TFieldType.h"

// Whether text read as ftString also loses its leading blanks.  False when
// the engine starts; the dataset component's start-up sets it.
bool TrimLeadingBlanks();
void SetTrimLeadingBlanks(bool value);

// Width in years of the window two-digit years are placed in (50).
int16_t CenturyWindow();
void SetCenturyWindow(int16_t years);

// Reads |def|'s bytes in |record| (which starts with the deletion flag).
// Returns whether the field holds a value; stores the native value in |dest|
// when one is given and the field is not blank.  Only the Size bytes at
// def.Offset are looked at.  Never allocates for the text and integer forms:
// this is the path every record scan takes.
bool ReadFieldValue(const TDbfFieldDef& def, TFieldType type, void* dest, const uint8_t* record);

// Encodes the native value at |src| (or the blank form when |src| is null)
// into |def|'s bytes.  Throws EDbfFileError, leaving the record unchanged,
// when a non-string text is longer than the field; strings are cut.
void WriteFieldValue(const TDbfFieldDef& def, TFieldType type, uint8_t* record, const void* src);

// Reads a stored number: optional sign, digits, one decimal point ('.' or the
// user's decimal separator), optional exponent; surrounding blanks are
// ignored.  0 when the text is not a number.  Independent of the process
// locale.
long double ParseDbfFloat(std::string_view text);

// Fixed-point text with exactly |decimals| digits after a '.', rounded half
// away from zero.  At most |width| significant digits (clamped to 2..18) are
// kept; digits beyond them read as zeros.  A value whose integer part needs
// more digits than that is written in scientific notation ("1.2E+20").
std::string FormatDbfFloat(long double value, int width, int decimals);

// Places a two-digit year in the century window; years >= 100 unchanged.
int ApplyCenturyWindow(int year);

// Day numbers of the native date form (1 January 0001 = 1, 30 December 1899 =
// 693594).  Years 1 to 9999 of the Gregorian calendar.
int32_t EncodeDayNumber(int year, int month, int day);  // 0 when not a valid date
// False, with all three set to 0, for a day number outside those years.
bool DecodeDayNumber(int32_t dayNumber, int& year, int& month, int& day);
