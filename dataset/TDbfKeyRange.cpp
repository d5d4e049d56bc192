/*
 * Tests index keys against a dataset's Low and High bounds, compared as byte texts. KeyText cuts a
 * key at its first zero byte or at the index key length. Accepts works out whether a key lies in
 * the leaf page, in which case it is tested against both bounds. Otherwise it is an interior slot:
 * its own key is tested against Low and its previous slot's key against High.
 */
#include "dataset/TDbfKeyRange.h"

#include <cstring>
#include <functional>

#include "dbf/TIndexFile.h"
#include "dbf/TIndexPage.h"

std::string_view TDbfKeyRange::KeyText(const uint8_t* key, int32_t keyLength) {
  if (!key || keyLength <= 0) return {};
  const void* zero = std::memchr(key, 0, static_cast<size_t>(keyLength));
  const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - key)
                             : static_cast<size_t>(keyLength);
  return {reinterpret_cast<const char*>(key), length};
}

bool TDbfKeyRange::AtLeastLow(std::string_view key) const {
  return Low.empty() || key.compare(Low) >= 0;
}

bool TDbfKeyRange::AtMostHigh(std::string_view key) const {
  if (High.empty()) return true;
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  return key.compare(High) <= 0;
}

bool TDbfKeyRange::Accepts(const TIndexFile& index, const uint8_t* previousKey,
                           const uint8_t* key) const {
  if (Unbounded()) return true;
  const int32_t length = index.HeaderKeyLength();
  // A leaf entry's key lies in the leaf level's page buffer; an interior
  // slot's in its own level's.
  bool leaf = false;
  if (key && index.LeafLevel()) {
    const uint8_t* page = index.LeafLevel()->Page();
    const std::less<const uint8_t*> before;
    // std::less gives pointers a total order, so comparing a key pointer with an unrelated page
    // buffer is well defined.
    leaf = !before(key, page) && before(key, page + TIndexPage::kBufferSize);
  }
  if (leaf) {
    const std::string_view text = KeyText(key, length);
    return AtLeastLow(text) && AtMostHigh(text);
  }
  // A null key (the last slot) passes Low, and a null previous key (the first slot) passes High.
  const bool aboveLow = !key || AtLeastLow(KeyText(key, length));
  const bool belowHigh = !previousKey || AtMostHigh(KeyText(previousKey, length));
  return aboveLow && belowHigh;
}
