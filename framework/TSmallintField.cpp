/*
 * A 16-bit integer field: the int16_t range replaces the int32_t default.
 */
#include "framework/TSmallintField.h"

TSmallintField::TSmallintField(TDataSet* dataSet) : TIntegerField(dataSet, ftSmallint) { SetRange(-32768, 32767); }
