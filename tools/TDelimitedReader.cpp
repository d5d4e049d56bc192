#include "tools/TDelimitedReader.h"

#include "tools/EInputError.h"
#include "tools/TInputSource.h"

namespace {

TCell& NextCell(std::vector<TCell>& cells, size_t& count) {
  if (count == cells.size()) cells.emplace_back();
  TCell& cell = cells[count++];
  cell.Set(TCell::Kind::kString);
  return cell;
}

}  // namespace

bool TDelimitedReader::ReadCsvRow(int64_t& line) {
  for (;;) {
    cellCount_ = 0;
    line = in_.LineNumber();
    if (in_.Peek() < 0) return false;
    bool lineEnded = false;
    while (!lineEnded) {
      TCell& cell = NextCell(cells_, cellCount_);
      bool quoted = false;
      int c = in_.Get();
      if (c == '"') {
        quoted = true;
        const int64_t startLine = in_.LineNumber();
        for (;;) {
          c = in_.Get();
          if (c < 0)
            throw EInputError(startLine, "a quoted value is not closed before the end of the input");
          if (c == '"') {
            if (in_.Peek() == '"') {
              in_.Get();
              cell.Text += '"';
              continue;
            }
            break;
          }
          cell.Text += static_cast<char>(c);
        }
        c = in_.Get();
      } else {
        while (c >= 0 && c != ',' && c != '\r' && c != '\n') {
          if (c == '"')
            throw EInputError(in_.LineNumber(),
                              "a double quote inside an unquoted value (quote the whole value and "
                              "double the quote)");
          cell.Text += static_cast<char>(c);
          c = in_.Get();
        }
      }
      if (!quoted && cell.Text.empty()) cell.SetNull();
      if (c == ',') continue;
      if (c == '\r') {
        if (in_.Peek() == '\n') in_.Get();
        lineEnded = true;
      } else if (c == '\n' || c < 0) {
        lineEnded = true;
      } else {
        throw EInputError(in_.LineNumber(), "unexpected character after a closing quote");
      }
    }
    // A line with nothing on it is no record.
    if (cellCount_ == 1 && cells_[0].kind == TCell::Kind::kNull) continue;
    return true;
  }
}

bool TDelimitedReader::ReadTsvRow(int64_t& line) {
  for (;;) {
    cellCount_ = 0;
    line = in_.LineNumber();
    if (!in_.ReadLine(line_)) return false;
    if (line_.empty()) continue;
    TCell* cell = &NextCell(cells_, cellCount_);
    for (size_t i = 0; i < line_.size(); ++i) {
      const char c = line_[i];
      if (c == '\t') {
        if (cell->Text.empty()) cell->SetNull();
        cell = &NextCell(cells_, cellCount_);
      } else if (c == '\\') {
        const char e = i + 1 < line_.size() ? line_[++i] : '\0';
        switch (e) {
          case 't': cell->Text += '\t'; break;
          case 'n': cell->Text += '\n'; break;
          case 'r': cell->Text += '\r'; break;
          case '\\': cell->Text += '\\'; break;
          default:
            throw EInputError(line, std::string("unknown escape \\") + (e ? std::string(1, e) : "") +
                                        " (use \\t, \\n, \\r or \\\\)");
        }
      } else {
        cell->Text += c;
      }
    }
    if (cell->Text.empty()) cell->SetNull();
    return true;
  }
}

bool TDelimitedReader::Next(TInputRecord& record) {
  int64_t line = 0;
  if (!headerRead_) {
    if (!ReadRow(line)) throw EInputError(line, "the input is empty: a header row naming the fields was expected");
    names_.clear();
    for (size_t i = 0; i < cellCount_; ++i) {
      if (cells_[i].kind == TCell::Kind::kNull)
        throw EInputError(line, "column " + std::to_string(i + 1) + " of the header row has no name");
      names_.push_back(cells_[i].Text);
    }
    headerRead_ = true;
    headerLine_ = line;
    record.Names = names_;
    record.NamesChanged = true;
  } else {
    record.NamesChanged = false;
  }
  if (!ReadRow(line)) return false;
  if (cellCount_ != names_.size())
    throw EInputError(line, std::to_string(cellCount_) + " values, but the header row names " +
                                std::to_string(names_.size()) + " fields");
  record.Line = line;
  record.NamesLine = headerLine_;
  record.Cells.resize(cellCount_);
  for (size_t i = 0; i < cellCount_; ++i) std::swap(record.Cells[i], cells_[i]);
  return true;
}
