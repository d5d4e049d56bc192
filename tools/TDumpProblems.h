// What dump met but could not write as it is: each kind of problem is kept
// with its first occurrence and counted, and reported once at the end, so
// that a damaged table gives a few lines, not one per record.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

class TDumpProblems {
 public:
  // Notes a problem of |kind|; |text| (with its record) is kept for the
  // first of its kind only.
  void Add(const std::string& kind, const std::string& text);
  bool Any() const { return !kinds_.empty(); }
  // One line per kind, in the order met, each with "... and N more" when
  // the kind came more than once.
  void Report(std::ostream& out, const std::string& prefix) const;

 private:
  struct TKind {
    size_t Order;
    std::string First;
    int64_t Count;
  };
  std::map<std::string, TKind> kinds_;
};
