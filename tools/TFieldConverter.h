// Converts field values between record images and the typed text forms of
// dump and import:
//   C (and unknown letters), M   string, text converted from/to the code page
//   N, F                         number, written with the field's decimals
//   I, +, O                      number
//   L                            true / false
//   D                            "YYYY-MM-DD"
//   @                            "YYYY-MM-DDTHH:MM:SS" with ".mmm" when needed
//   B, G                         base64 of the memo bytes
//   blank field                  null (an empty memo, block 0, is "")
// Import accepts exactly these forms.  In CSV and TSV every cell is text, so
// there a text cell may carry any of the typed forms.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/TCell.h"
#include "tools/TMemoProbe.h"

class CodePage;
class TDbfFile;
class TDbfFieldDef;

class TFieldConverter {
 public:
  // |textCells|: cells of CSV/TSV input, which carry every form as text.
  TFieldConverter(TDbfFile& table, const CodePage& codePage, bool textCells = false);
  ~TFieldConverter();

  // Called by ReadCell for a memo that cannot be read whole (beyond the
  // memo file, no memo at its block, cut short); the cell holds what could
  // be read.  Without a handler memos are read as the engine reads them.
  using MemoFaultHandler = std::function<void(TMemoProbe::Fault fault, const std::string& what)>;
  void OnMemoFault(MemoFaultHandler handler);

  // The value of field |field| (0-based) of |record| as a cell.  Memo text is
  // read from the memo file.  Text bytes that the code page does not define
  // become U+FFFD and are counted in UndecodableFields.
  void ReadCell(int field, const uint8_t* record, TCell& cell);

  // Stores |cell| into field |field| of |record|, memo data into the memo
  // file.  False with a message (without field name) when the value cannot
  // be stored; |record| may then be partly changed.
  bool WriteCell(int field, const TCell& cell, uint8_t* record, std::string& error);

  int64_t UndecodableFields() const { return undecodable_; }

  // A logical in any of the forms people write: true/false, T/F, Y/N, 1/0,
  // in any letter case, as text or (1/0) a number; JSON true and false.
  static bool ParseLogical(const TCell& cell, uint16_t& value);

  // Canonical JSON number text of a stored number ("  -0012.50" ->
  // "-12.50"); false when |text| is not a plain decimal number.
  static bool NormalizeNumber(std::string_view text, std::string& out);
  // The stored text of a number literal for a field of |width| and
  // |decimals|, right-aligned; false with a message when it does not fit.
  static bool FormatNumber(std::string_view literal, int width, int decimals, std::string& out,
                           std::string& error);

 private:
  void Decode(std::string_view bytes, TCell& cell);
  bool Encode(const std::string& utf8, std::string& bytes, std::string& error) const;
  void ReadMemoCell(int field, const TDbfFieldDef& def, const uint8_t* record, TCell& cell);
  bool WriteMemoCell(int field, const TDbfFieldDef& def, const TCell& cell, uint8_t* record,
                     std::string& error);

  TDbfFile& table_;
  const CodePage& codePage_;
  bool textCells_;
  int64_t undecodable_ = 0;
  MemoFaultHandler memoFault_;
  std::unique_ptr<TMemoProbe> memoProbe_;
  std::vector<char> text_;  // string reads, Size + 1 bytes
  std::string bytes_;       // scratch
};
