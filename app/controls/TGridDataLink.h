// The grid's connection to its data source.  The grid owns one; the link
// passes the dataset's notifications on to the grid, which redraws from the
// link's record buffers.
#pragma once

#include "framework/TDataLink.h"

class TDBGrid;

class TGridDataLink : public TDataLink {
 public:
  explicit TGridDataLink(TDBGrid& grid) : grid_(grid) {}

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int distance) override;
  void RecordChanged(TField* field) override;
  void LayoutChanged() override;

 private:
  TDBGrid& grid_;
};
