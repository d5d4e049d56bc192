/*
 * Collects problems by kind, keeping the first text of each kind and a count. Report writes one
 * line per kind, in the order the kinds were first added, by placing each kind at the insertion
 * index it stored.
 */
#include "tools/TDumpProblems.h"

#include <vector>

void TDumpProblems::Add(const std::string& kind, const std::string& text) {
  auto it = kinds_.find(kind);
  if (it == kinds_.end()) {
    kinds_.emplace(kind, TKind{kinds_.size(), text, 1});
  } else {
    ++it->second.Count;
  }
}

void TDumpProblems::Report(std::ostream& out, const std::string& prefix) const {
  std::vector<const TKind*> ordered(kinds_.size());
  for (const auto& [kind, entry] : kinds_) ordered[entry.Order] = &entry;
  for (const TKind* entry : ordered) {
    out << prefix << entry->First;
    if (entry->Count > 1) out << " ... and " << entry->Count - 1 << " more";
    out << "\n";
  }
}
