// The key range of a TDbfDataSet's index order: the test that the index
// walk asks of every entry it may stop on (see TKeyFilterEvent).
//
// Keys and bounds compare as texts, byte by byte, a prefix being smaller.  A
// key's text ends at its first zero byte and never runs past the index's key
// length.  An empty bound is no bound.
//
// The walk asks about leaf entries (one key each) and about interior slots
// (the greatest key of a child, with the previous slot's key bounding the
// child from below).  A leaf entry is accepted when its key lies within the
// bounds; an interior slot when its child may hold such a key.  The last slot
// of an interior page has no key of its own (unbounded above) and passes the
// lower bound.  The upper bound is compared with keys stripped of the blanks
// they are padded with, so that "B" includes the key "B" and, in an interior
// slot, children that may hold more of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TIndexFile;

class TDbfKeyRange {
 public:
  std::string Low;
  std::string High;

  bool Unbounded() const { return Low.empty() && High.empty(); }
  bool Accepts(const TIndexFile& index, const uint8_t* previousKey, const uint8_t* key) const;

  static std::string_view KeyText(const uint8_t* key, int32_t keyLength);

 private:
  bool AtLeastLow(std::string_view key) const;
  bool AtMostHigh(std::string_view key) const;
};
