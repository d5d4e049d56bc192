#include "dbf/TDbfFieldDefs.h"

TDbfFieldDef* TDbfFieldDefs::Add() {
  items_.push_back(std::make_unique<TDbfFieldDef>());
  return items_.back().get();
}
