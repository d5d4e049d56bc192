/*
 * Appends definitions, each owned through a unique_ptr, so a returned pointer stays valid across
 * later Adds until Clear.
 */
#include "dbf/TDbfFieldDefs.h"

TDbfFieldDef* TDbfFieldDefs::Add() {
  items_.push_back(std::make_unique<TDbfFieldDef>());
  return items_.back().get();
}

TDbfFieldDef* TDbfFieldDefs::Add(const std::string& name, char nativeType, int32_t size, int32_t prec) {
  TDbfFieldDef* def = Add();
  def->SetFieldName(name);
  def->SetSize(size);
  def->SetPrec(prec);
  def->SetNativeFieldType(nativeType);
  return def;
}
