/*
 * Marks the ftAutoInc integer field read-only when it is constructed.
 */
#include "framework/TAutoIncField.h"

TAutoIncField::TAutoIncField(TDataSet* dataSet) : TIntegerField(dataSet, ftAutoInc) { SetReadOnly(true); }
