/*
 * Builds a test program directory. The records go into a JSON-lines file, the real import tool
 * turns that file into the table, and the help text is written as code page 874 bytes. The
 * recorder installs a message-box hook that appends each box to its list and removes the hook when
 * the recorder is destroyed.
 */
#include "tests/app/AppTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <stdexcept>

#include "app/TTextCodec.h"
#include "tools/ToolRun.h"

TProgramDir::TProgramDir(const std::vector<TGlossaryRecord>& records, const char* helpUtf8) {
  const std::string source = dir_.File("glossary.jsonl");
  {
    // Scoped so the stream is closed and flushed before the import reads the file.
    std::ofstream out(source, std::ios::binary);
    for (const TGlossaryRecord& record : records) {
      QJsonObject line{{"KEY", record.Key},
                       {"TTITLE", QString::fromUtf8(record.Title)},
                       {"TDETAIL", QString::fromUtf8(record.Detail)}};
      out << QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() << '\n';
    }
  }
  const ToolResult import = RunProgram(
      SELVDBF_PATH, {"import", dir_.File("selvdata.dbf"), "--from", source, "--fields",
                     "KEY:N:10:0,TTITLE:C:50,TDETAIL:M", "--force"});
  // A failed import stops construction with the tool's stderr in the message, so a test never runs
  // against a half-built table.
  if (import.ExitCode != 0) throw std::runtime_error("selvdbf import failed: " + import.Err);
  if (helpUtf8 != nullptr) {
    std::string bytes;
    // Text that ToCp874 cannot convert fails construction instead of writing a help file.
    if (!TTextCodec::ToCp874(QString::fromUtf8(helpUtf8), bytes)) throw std::runtime_error("help text");
    std::ofstream(dir_.File("SelvHelp.txt"), std::ios::binary) << bytes;
  }
}

TBoxRecorder::TBoxRecorder() {
  // The hook captures this, so the recorder must outlive every box raised while it is set.
  TMessageBox::SetHook([this](TMessageBox::TKind kind, const QString& caption, const QString& text) {
    boxes_.push_back({kind, caption, text});
  });
}

// Clears the hook so that it never calls into a recorder that has been destroyed.
TBoxRecorder::~TBoxRecorder() { TMessageBox::SetHook({}); }
