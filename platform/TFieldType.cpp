/*
 * Turns a field type into its enumerator spelling through a name table indexed by the enum value.
 */
#include "platform/TFieldType.h"

const char* FieldTypeName(TFieldType type) {
  // The entries must follow the enumerator order of TFieldType, one per value.
  static const char* const kNames[] = {
      "ftUnknown",   "ftString",     "ftSmallint",    "ftInteger",   "ftWord",       "ftBoolean",
      "ftFloat",     "ftCurrency",   "ftBCD",         "ftDate",      "ftTime",       "ftDateTime",
      "ftBytes",     "ftVarBytes",   "ftAutoInc",     "ftBlob",      "ftMemo",       "ftGraphic",
      "ftFmtMemo",   "ftParadoxOle", "ftDBaseOle",    "ftTypedBinary", "ftCursor",   "ftFixedChar",
      "ftWideString", "ftLargeint",  "ftADT",         "ftArray",     "ftReference",  "ftDataSet",
  };
  auto index = static_cast<unsigned>(type);
  // A value outside the table also gives "ftUnknown".
  return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "ftUnknown";
}
