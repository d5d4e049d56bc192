/*
 * Builds the memo column as a blob field of type ftMemo.
 */
#include "framework/TMemoField.h"

TMemoField::TMemoField(TDataSet* dataSet) : TBlobField(dataSet, ftMemo) { SetTransliterate(true); }
