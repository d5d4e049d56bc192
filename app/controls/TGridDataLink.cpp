/*
 * Forwards each dataset notification to the grid: activity and layout changes rebind the columns,
 * while scrolls, data changes and record changes only refresh the bar and repaint.
 */
#include "app/controls/TGridDataLink.h"

#include "app/controls/TDBGrid.h"

void TGridDataLink::ActiveChanged() { grid_.LinkActiveChanged(); }

void TGridDataLink::DataSetChanged() { grid_.LinkDataChanged(); }

void TGridDataLink::DataSetScrolled(int /*distance*/) { grid_.LinkDataChanged(); }

void TGridDataLink::RecordChanged(TField* /*field*/) { grid_.LinkDataChanged(); }

void TGridDataLink::LayoutChanged() { grid_.LinkLayoutChanged(); }
