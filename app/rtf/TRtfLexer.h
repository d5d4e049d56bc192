// Splits RTF bytes into tokens: braces, control words with their numeric
// parameter, control symbols, \'hh bytes and runs of plain text.
//
// Every token is found in one forward pass and no byte is looked at before its
// index is checked, so any input, however cut off or hostile, ends in End.
// \binN is handled here: its N raw bytes (as many as the input still has)
// become one Binary token, so that braces inside them never count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class TRtfLexer {
 public:
  enum class TKind { End, GroupStart, GroupEnd, ControlWord, ControlSymbol, HexByte, Text, Binary };

  struct TToken {
    TKind Kind = TKind::End;
    // ControlWord: the letters (any length; longer than kMaxWordLength matches
    // no known word).  Text: the bytes, never containing \ { } CR or LF.
    // Binary: the raw bytes skipped.
    std::string_view Bytes;
    bool HasParam = false;
    int32_t Param = 0;   // clamped to +-kMaxParam
    char Symbol = 0;     // ControlSymbol: the character after the backslash;
                         // '\n' for a backslash before CR or LF
    uint8_t Byte = 0;    // HexByte
  };

  static constexpr size_t kMaxWordLength = 32;
  static constexpr int32_t kMaxParam = 0x7FFFFFFF;

  explicit TRtfLexer(std::string_view input) : input_(input) {}

  TToken Next();
  size_t Position() const { return pos_; }

 private:
  TToken ControlWord();
  TToken AfterBackslash();

  std::string_view input_;
  size_t pos_ = 0;
};
