// A data link that writes down what it is told, and reads the rows of its
// buffer window the way a grid does while drawing.
#pragma once

#include <string>
#include <vector>

#include "framework/TDataLink.h"
#include "framework/TDataSet.h"

class TRecordingLink : public TDataLink {
 public:
  explicit TRecordingLink(int bufferCount = 1) { SetBufferCount(bufferCount); }

  // "active", "inactive", "changed", "scrolled N", "record", "field NAME",
  // "editing", "browsing", "layout", "update".
  std::vector<std::string> events;
  // The dataset asks before every move whether an editor must be closed;
  // counted apart so that the event lists stay readable.
  int checkBrowseCalls = 0;

  // The value of |fieldName| in every row of the window, switching the
  // active row as a grid does and restoring it afterwards.
  std::vector<std::string> Window(const std::string& fieldName) {
    std::vector<std::string> rows;
    const int saved = ActiveRecord();
    for (int i = 0; i < RecordCount(); ++i) {
      SetActiveRecord(i);
      rows.push_back(DataSet()->FieldByName(fieldName).AsString());
    }
    SetActiveRecord(saved);
    return rows;
  }

  std::vector<std::string> Take() {
    std::vector<std::string> taken = std::move(events);
    events.clear();
    return taken;
  }

 protected:
  void ActiveChanged() override { events.push_back(Active() ? "active" : "inactive"); }
  void DataSetChanged() override { events.push_back("changed"); }
  void DataSetScrolled(int distance) override { events.push_back("scrolled " + std::to_string(distance)); }
  void RecordChanged(TField* field) override {
    events.push_back(field == nullptr ? "record" : "field " + field->FieldName());
  }
  void EditingChanged() override { events.push_back(Editing() ? "editing" : "browsing"); }
  void LayoutChanged() override { events.push_back("layout"); }
  void UpdateData() override { events.push_back("update"); }
  void CheckBrowseMode() override { ++checkBrowseCalls; }
};
