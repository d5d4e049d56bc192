/*
 * Turns RTF bytes into tokens on demand: each Next call skips line ends, then looks at one byte
 * and hands a backslash to AfterBackslash, which passes letters on to ControlWord. The only state
 * is the read position pos_, which the three methods share and only move forward. Tokens hold
 * views into the input, so the input must outlive them.
 */
#include "app/rtf/TRtfLexer.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

TRtfLexer::TToken TRtfLexer::Next() {
  // Line ends carry no meaning in RTF text.
  while (pos_ < input_.size() && (input_[pos_] == '\r' || input_[pos_] == '\n')) ++pos_;
  // Past the end a default token of kind End comes back, and it does so on every later call.
  if (pos_ >= input_.size()) return {};
  TToken token;
  const char c = input_[pos_];
  if (c == '{') {
    ++pos_;
    token.Kind = TKind::GroupStart;
  } else if (c == '}') {
    ++pos_;
    token.Kind = TKind::GroupEnd;
  } else if (c == '\\') {
    ++pos_;
    token = AfterBackslash();
  } else {
    const size_t start = pos_;
    while (pos_ < input_.size()) {
      const char t = input_[pos_];
      // CR and LF end a text run too, so the loop at the top of Next drops them before the next
      // token is read.
      if (t == '\\' || t == '{' || t == '}' || t == '\r' || t == '\n') break;
      ++pos_;
    }
    token.Kind = TKind::Text;
    token.Bytes = input_.substr(start, pos_ - start);
  }
  return token;
}

TRtfLexer::TToken TRtfLexer::AfterBackslash() {
  TToken token;
  if (pos_ >= input_.size()) return token;  // a lone backslash at the end
  const char c = input_[pos_];
  if (IsLetter(c)) return ControlWord();
  ++pos_;
  if (c == '\'') {
    int value = 0;
    int digits = 0;
    // At most two hex digits are read: \'e9x gives byte 0xE9 and leaves x for the next token.
    while (digits < 2 && pos_ < input_.size()) {
      const int v = HexValue(input_[pos_]);
      if (v < 0) break;
      value = value * 16 + v;
      ++digits;
      ++pos_;
    }
    // With one digit, as in \'4z, the 4 is consumed all the same and z comes next as text.
    if (digits == 2) {
      token.Kind = TKind::HexByte;
      token.Byte = static_cast<uint8_t>(value);
      return token;
    }
    // A cut-off \'h stands for nothing.
    token.Kind = TKind::ControlSymbol;
    token.Symbol = '\'';
    return token;
  }
  token.Kind = TKind::ControlSymbol;
  token.Symbol = (c == '\r' || c == '\n') ? '\n' : c;
  return token;
}

TRtfLexer::TToken TRtfLexer::ControlWord() {
  TToken token;
  token.Kind = TKind::ControlWord;
  const size_t start = pos_;
  while (pos_ < input_.size() && IsLetter(input_[pos_])) ++pos_;
  token.Bytes = input_.substr(start, pos_ - start);

  bool negative = false;
  // A minus counts only before a digit: after \li-x the minus is not consumed and "-x" comes next
  // as text.
  if (pos_ + 1 < input_.size() && input_[pos_] == '-' && IsDigit(input_[pos_ + 1])) {
    negative = true;
    ++pos_;
  }
  if (pos_ < input_.size() && IsDigit(input_[pos_])) {
    // All digits are consumed, the value saturates: a hostile run of digits
    // costs its length and no overflow.
    int64_t value = 0;
    while (pos_ < input_.size() && IsDigit(input_[pos_])) {
      // Once the value is above kMaxParam it stops growing, so it never passes 21474836479 and
      // fits int64_t until the clamp below.
      if (value <= kMaxParam) value = value * 10 + (input_[pos_] - '0');
      ++pos_;
    }
    if (value > kMaxParam) value = kMaxParam;
    token.HasParam = true;
    token.Param = static_cast<int32_t>(negative ? -value : value);
  }
  if (pos_ < input_.size() && input_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word

  if (token.Bytes == "bin") {
    const size_t left = input_.size() - pos_;
    size_t count = 0;
    // No parameter, or one of zero or less, gives an empty Binary token; \bin5 with three bytes
    // left takes those three.
    if (token.HasParam && token.Param > 0) count = static_cast<size_t>(token.Param);
    if (count > left) count = left;
    token.Kind = TKind::Binary;
    token.Bytes = input_.substr(pos_, count);
    pos_ += count;
  }
  return token;
}
