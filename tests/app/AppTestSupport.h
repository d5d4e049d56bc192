// Test support for the program's windows: a directory that looks like the
// program's (glossary table built by the real import, help text in code page
// 874), and a recorder that takes the message boxes.
#pragma once

#include <QString>

#include <ostream>
#include <string>
#include <vector>

#include "app/TMessageBox.h"
#include "support/TempDir.h"

struct TGlossaryRecord {
  int Key;
  const char* Title;   // UTF-8
  const char* Detail;  // UTF-8; RTF or plain text
};

class TProgramDir {
 public:
  // Builds selvdata.dbf and its memo file from |records| with selvdbf, and
  // SelvHelp.txt from |helpUtf8| unless it is null.
  TProgramDir(const std::vector<TGlossaryRecord>& records, const char* helpUtf8);

  // With a trailing '/', as the windows take it.
  std::string Path() const { return dir_.Path().string() + "/"; }
  std::string File(const std::string& name) const { return dir_.File(name); }

 private:
  TempDir dir_;
};

// Takes every message box while it lives.
class TBoxRecorder {
 public:
  struct TBox {
    TMessageBox::TKind Kind;
    QString Caption;
    QString Text;
  };

  TBoxRecorder();
  ~TBoxRecorder();
  const std::vector<TBox>& Boxes() const { return boxes_; }
  void Clear() { boxes_.clear(); }

 private:
  std::vector<TBox> boxes_;
};

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
