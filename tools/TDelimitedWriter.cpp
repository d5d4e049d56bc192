#include "tools/TDelimitedWriter.h"

#include "tools/TOutput.h"

void TDelimitedWriter::Begin(const std::vector<std::string>& names) {
  std::vector<TCell> header(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    header[i].kind = TCell::Kind::kString;
    header[i].Text = names[i];
  }
  Write(header);
}

void TDelimitedWriter::Write(const std::vector<TCell>& cells) {
  std::string& buf = out_.Buffer();
  const char separator = style_ == Style::kCsv ? ',' : '\t';
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) buf += separator;
    const TCell& cell = cells[i];
    if (cell.kind == TCell::Kind::kNull) continue;
    if (cell.kind == TCell::Kind::kString) {
      AppendText(cell.Text, buf);
    } else {
      buf += cell.Text;
    }
  }
  buf += style_ == Style::kCsv ? "\r\n" : "\n";
  out_.MaybeFlush();
}

void TDelimitedWriter::AppendText(std::string_view text, std::string& buf) const {
  if (style_ == Style::kCsv) {
    const bool quote = text.empty() || text.find_first_of(",\"\r\n") != std::string_view::npos;
    if (!quote) {
      buf += text;
      return;
    }
    buf += '"';
    for (char c : text) {
      if (c == '"') buf += '"';
      buf += c;
    }
    buf += '"';
    return;
  }
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\t' && c != '\n' && c != '\r' && c != '\\') continue;
    buf.append(text.data() + run, i - run);
    run = i + 1;
    buf += c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\\\";
  }
  buf.append(text.data() + run, text.size() - run);
}
