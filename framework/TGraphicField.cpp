/*
 * Builds the picture column as a blob field of type ftGraphic.
 */
#include "framework/TGraphicField.h"

TGraphicField::TGraphicField(TDataSet* dataSet) : TBlobField(dataSet, ftGraphic) {}
