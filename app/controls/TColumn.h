// One column of the data-aware grid: which field it shows and how its title
// looks.  A column whose field the dataset lacks stays empty.
#pragma once

#include <QFont>
#include <QString>

#include <optional>
#include <string>

struct TColumn {
  std::string FieldName;           // as the dataset names it (ASCII)
  QString Title;                   // empty: the field's display label
  int Width = 0;                   // pixels; 0: from the field's display width
  bool Visible = true;
  std::optional<QFont> TitleFont;  // none: the grid's title font
};
