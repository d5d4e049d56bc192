/*
 * Converts text between a named code page's bytes and UTF-8. For UTF-8 itself, text is only
 * validated, with bad bytes becoming U+FFFD. For any other page, the constructor opens iconv in
 * both directions and then tries to build per-byte tables. When every byte maps to one UTF-8
 * character of at most three bytes, both directions use those tables. Otherwise, conversion falls
 * back to iconv. ToUtf8 replaces each bad byte and goes on, recording only the first failure.
 * FromUtf8 stops at the first input it cannot convert.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Exception.h"

namespace {

iconv_t AsIconv(void* handle) { return static_cast<iconv_t>(handle); }

std::string IconvName(const std::string& name) {
  bool digits = !name.empty();
  for (char c : name) digits = digits && c >= '0' && c <= '9';
  if (digits) return "CP" + name;
  std::string upper;
  // ASCII-only upper-casing: "1252" becomes "CP1252", "cp1252" becomes "CP1252", and "utf8"
  // becomes "UTF-8".
  for (char c : name) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  if (upper == "UTF8") return "UTF-8";
  return upper;
}

// Decodes one UTF-8 character at |pos|; returns its length, 0 when the bytes
// there are not a valid, shortest-form encoding of a scalar value.
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& cp) {
  // The caller must pass pos < text.size(); the byte is not checked here.
  const auto b0 = static_cast<unsigned char>(text[pos]);
  size_t len;
  char32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it returns
    // 0.
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + len > text.size()) return 0;
  for (size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Surrogates and values above 0x10FFFF are refused; F4 90 80 80 decodes to 0x110000 and fails
  // here.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

const char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace

CodePage::CodePage(const std::string& name) : name_(IconvName(name)) {
  utf8_ = name_ == "UTF-8";
  if (utf8_) return;
  iconv_t to = iconv_open("UTF-8", name_.c_str());
  iconv_t from = iconv_open(name_.c_str(), "UTF-8");
  // If only one direction opened, that descriptor is closed before throwing, so a failed
  // constructor holds no iconv handle.
  if (to == reinterpret_cast<iconv_t>(-1) || from == reinterpret_cast<iconv_t>(-1)) {
    if (to != reinterpret_cast<iconv_t>(-1)) iconv_close(to);
    if (from != reinterpret_cast<iconv_t>(-1)) iconv_close(from);
    throw Exception("unknown code page \"" + name + "\"");
  }
  toUtf8_ = to;
  fromUtf8_ = from;
  BuildSingleByteTables();
}

CodePage::~CodePage() {
  if (toUtf8_) iconv_close(AsIconv(toUtf8_));
  if (fromUtf8_) iconv_close(AsIconv(fromUtf8_));
}

// Asks iconv for every byte on its own.  A byte that iconv calls incomplete
// starts a multi-byte sequence: such code pages are left to iconv.
void CodePage::BuildSingleByteTables() {
  iconv_t cd = AsIconv(toUtf8_);
  for (int b = 0; b < 256; ++b) {
    // Resets the shift state, so one byte's conversion cannot colour the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(b);
    char outBuf[16];
    char* inPtr = &in;
    size_t inLeft = 1;
    char* outPtr = outBuf;
    size_t outLeft = sizeof outBuf;
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (rc == static_cast<size_t>(-1)) {
      // Returning here leaves singleByte_ unset, so every later conversion goes through iconv
      // despite the partly filled tables.
      if (errno == EINVAL) return;  // multi-byte code page
      continue;                     // byte not defined
    }
    std::string utf8(outBuf, static_cast<size_t>(outPtr - outBuf));
    char32_t cp = 0;
    // One whole character of at most three bytes, so that a text never grows
    // more than threefold.
    if (utf8.empty() || utf8.size() > 3 || DecodeUtf8(utf8, 0, cp) != utf8.size()) return;
    TUtf8Of& entry = byteToUtf8_[static_cast<size_t>(b)];
    std::copy(utf8.begin(), utf8.end(), entry.Bytes);
    entry.Length = static_cast<uint8_t>(utf8.size());
    byteDefined_[static_cast<size_t>(b)] = true;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  asciiCompatible_ = true;
  for (int b = 0; b < 128; ++b) {
    const TUtf8Of& entry = byteToUtf8_[static_cast<size_t>(b)];
    asciiCompatible_ = asciiCompatible_ && entry.Length == 1 && entry.Bytes[0] == static_cast<char>(b);
  }
  // Walking downwards means the lowest byte is written last; if bytes 0x41 and 0xC1 decoded to the
  // same character, FromUtf8 would produce 0x41.
  for (int b = 255; b >= 0; --b) {
    if (!byteDefined_[static_cast<size_t>(b)]) continue;
    const TUtf8Of& entry = byteToUtf8_[static_cast<size_t>(b)];
    char32_t cp = 0;
    DecodeUtf8(std::string_view(entry.Bytes, entry.Length), 0, cp);
    charToByte_[cp] = static_cast<uint8_t>(b);  // the lowest byte wins
  }
  singleByte_ = true;
}

bool CodePage::FromUtf8(std::string_view utf8, std::string& out, Failure* failure) const {
  if (!singleByte_ && !utf8_) return FromUtf8Iconv(utf8, out, failure);
  size_t pos = 0;
  while (pos < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[pos]);
    // ASCII is copied directly only when the page maps bytes 0 to 127 to themselves.
    if (b < 0x80 && (utf8_ || asciiCompatible_)) {
      out += static_cast<char>(b);
      ++pos;
      continue;
    }
    char32_t cp = 0;
    size_t len = DecodeUtf8(utf8, pos, cp);
    // Stops at the first invalid sequence; whatever was already appended to out stays there.
    if (len == 0) {
      if (failure) *failure = Failure{pos, 0, true};
      return false;
    }
    if (utf8_) {
      out.append(utf8.substr(pos, len));
    } else {
      auto it = charToByte_.find(cp);
      if (it == charToByte_.end()) {
        if (failure) *failure = Failure{pos, cp, false};
        return false;
      }
      out += static_cast<char>(it->second);
    }
    pos += len;
  }
  return true;
}

bool CodePage::ToUtf8(std::string_view bytes, std::string& out, Failure* failure) const {
  if (utf8_) {
    // Not converted, only checked: invalid sequences become U+FFFD.
    bool ok = true;
    size_t pos = 0;
    while (pos < bytes.size()) {
      char32_t cp = 0;
      size_t len = DecodeUtf8(bytes, pos, cp);
      if (len == 0) {
        if (ok && failure) *failure = Failure{pos, 0, true};
        ok = false;
        out += kReplacement;
        ++pos;
      } else {
        out.append(bytes.substr(pos, len));
        pos += len;
      }
    }
    return ok;
  }
  if (!singleByte_) return ToUtf8Iconv(bytes, out, failure);
  // Tables written through a raw pointer: this runs for every text of a
  // dump.
  bool ok = true;
  const size_t start = out.size();
  // Room for three bytes per input byte, the most any table entry holds; out is shrunk to the
  // bytes actually written at the end.
  out.resize(start + 3 * bytes.size());
  char* p = out.data() + start;
  for (size_t pos = 0; pos < bytes.size(); ++pos) {
    const auto b = static_cast<unsigned char>(bytes[pos]);
    const TUtf8Of& entry = byteToUtf8_[b];
    if (entry.Length == 1) {
      *p++ = entry.Bytes[0];
    } else if (entry.Length != 0) {
      // Always copies three bytes but advances by Length; the reserved room makes the overrun
      // harmless, and the next byte overwrites it.
      std::memcpy(p, entry.Bytes, 3);
      p += entry.Length;
    } else {
      // Only the first bad byte's position is reported; later ones are still replaced.
      if (ok && failure) *failure = Failure{pos, 0, true};
      ok = false;
      std::memcpy(p, kReplacement, 3);
      p += 3;
    }
  }
  out.resize(static_cast<size_t>(p - out.data()));
  return ok;
}

bool CodePage::FromUtf8Iconv(std::string_view utf8, std::string& out, Failure* failure) const {
  iconv_t cd = AsIconv(fromUtf8_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Character by character, so that the failing one is known exactly.
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(utf8, pos, cp);
    if (len == 0) {
      if (failure) *failure = Failure{pos, 0, true};
      return false;
    }
    // iconv's signature takes a non-const char**, although it only reads the input.
    char* inPtr = const_cast<char*>(utf8.data() + pos);
    size_t inLeft = len;
    char outBuf[16];
    char* outPtr = outBuf;
    size_t outLeft = sizeof outBuf;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      if (failure) *failure = Failure{pos, cp, false};
      return false;
    }
    out.append(outBuf, static_cast<size_t>(outPtr - outBuf));
    pos += len;
  }
  char outBuf[16];
  char* outPtr = outBuf;
  size_t outLeft = sizeof outBuf;
  // A call with null input emits any sequence needed to return a stateful encoding to its initial
  // state.
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(outBuf, static_cast<size_t>(outPtr - outBuf));
  return true;
}

bool CodePage::ToUtf8Iconv(std::string_view bytes, std::string& out, Failure* failure) const {
  iconv_t cd = AsIconv(toUtf8_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  bool ok = true;
  char* inPtr = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  // Four bytes per input byte plus slack; if iconv still reports E2BIG, the loop drains what fit
  // and calls again.
  std::vector<char> buffer(4 * bytes.size() + 16);
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), static_cast<size_t>(outPtr - buffer.data()));
    // A result other than -1 means all input was consumed.
    if (rc != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // An undefined or cut-off sequence: replace one byte and go on.
    if (ok && failure) *failure = Failure{static_cast<size_t>(inPtr - bytes.data()), 0, true};
    ok = false;
    out += kReplacement;
    // Skips exactly one byte and resets the state, so conversion resumes at the next byte.
    ++inPtr;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return ok;
}

std::string CodePage::CodePointName(char32_t codePoint) {
  char buf[16];
  // At least four hex digits: 0xE9 gives "U+00E9" and 0x1F600 gives "U+1F600".
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(codePoint));
  return buf;
}
