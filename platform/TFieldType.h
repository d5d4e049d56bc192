// The dataset field types.
//
// Shared by the table engine (which maps dBase type letters to them and
// encodes values by them) and the dataset framework (which builds its field
// components from them), so neither depends on the other.
#pragma once

#include <cstdint>

enum TFieldType : uint8_t {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
};

// The name as written in code ("ftString"), for messages and tools.
const char* FieldTypeName(TFieldType type);
