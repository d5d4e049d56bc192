// Using the table component from C++: the glossary read-only (walk it,
// find a Thai prefix, read the explanation as a memo stream), then a copy
// of it changed (a record appended, one edited) and read back.
//
//   dataset_example GLOSSARY_DIR SCRATCH_DIR [PREFIX]
//
// GLOSSARY_DIR holds selvdata.dbf and its memo file; SCRATCH_DIR receives
// the copy.  PREFIX (UTF-8, default "ดัชนี") is the beginning of a title.
// Table text is code page 874: the example converts at its edges only.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "dataset/TDbfDataSet.h"
#include "framework/TLargeintField.h"
#include "framework/TMemoField.h"
#include "framework/TStringField.h"
#include "platform/CodePage.h"

namespace fs = std::filesystem;

namespace {

const CodePage& Thai() {
  static const CodePage codePage("874");
  return codePage;
}

std::string ToUtf8(const std::string& bytes) {
  std::string out;
  Thai().ToUtf8(bytes, out);
  return out;
}

std::string FromUtf8(const std::string& text) {
  std::string out;
  Thai().FromUtf8(text, out);
  return out;
}

// A dataset on |table| in |directory| with the glossary's persistent fields.
struct Glossary {
  Glossary(const std::string& directory, bool readOnly) {
    dbf.SetFilePath(directory);  // absolute here; relative paths start at the executable
    dbf.SetTableName("selvdata.dbf");
    dbf.SetReadOnly(readOnly);
    dbf.SetOpenMode(omNormal);   // a missing table is an error, not a new table
    key = new TLargeintField(&dbf);  // owned by the dataset's fields
    key->SetFieldName("KEY");
    title = new TStringField(&dbf, 50);
    title->SetFieldName("TTITLE");
    detail = new TMemoField(&dbf);
    detail->SetFieldName("TDETAIL");
    dbf.Open();
  }

  TDbfDataSet dbf;
  TLargeintField* key;
  TStringField* title;
  TMemoField* detail;
};

int Run(const std::string& glossaryDir, const std::string& scratchDir, const std::string& prefix) {
  {
    Glossary g(glossaryDir, true);
    int count = 0;
    for (g.dbf.First(); !g.dbf.Eof(); g.dbf.Next()) ++count;
    std::cout << "records: " << count << "\n";

    // The main window's search: the first title that begins with the text,
    // ASCII letters compared without regard to case.
    if (!g.dbf.Locate("TTITLE", TVariant(FromUtf8(prefix)), loCaseInsensitive | loPartialKey)) {
      std::cout << "not found: " << prefix << "\n";
      return 1;
    }
    std::cout << "found: " << g.key->AsLargeInt() << " " << ToUtf8(g.title->AsString()) << "\n";

    // The explanation, loaded whole from the memo file, untranslated.
    std::unique_ptr<TStream> memo = g.dbf.CreateBlobStream(g.detail, bmRead);
    std::cout << "explanation: " << memo->Size() << " bytes: " << ToUtf8(memo->ReadToEnd()) << "\n";
  }

  // Changes go to a copy: the table and its memo file.
  fs::create_directories(scratchDir);
  for (const auto& entry : fs::directory_iterator(glossaryDir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("selvdata.", 0) == 0 || name.rfind("SELVDATA.", 0) == 0)
      fs::copy_file(entry.path(), fs::path(scratchDir) / name, fs::copy_options::overwrite_existing);
  }
  {
    Glossary g(scratchDir, false);
    g.dbf.Append();
    g.key->SetAsLargeInt(100000);
    g.title->SetAsString(FromUtf8("ตัวอย่าง"));
    g.detail->SetAsString(FromUtf8("ระเบียนที่เพิ่มโดยโปรแกรมตัวอย่าง"));
    g.dbf.Post();

    g.dbf.First();
    g.dbf.Edit();
    g.title->SetAsString(g.title->AsString() + FromUtf8(" (แก้ไข)"));
    g.dbf.Post();
  }  // closing writes the header: record count and date
  Glossary g(scratchDir, true);
  std::cout << "first after edit: " << ToUtf8(g.title->AsString()) << "\n";
  g.dbf.Last();
  std::cout << "last after append: " << g.key->AsLargeInt() << " " << ToUtf8(g.title->AsString())
            << " / " << ToUtf8(g.detail->AsString()) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: dataset_example GLOSSARY_DIR SCRATCH_DIR [PREFIX]\n";
    return 2;
  }
  try {
    // The component completes relative paths against the executable's
    // directory; command-line paths mean the current directory.
    return Run(fs::absolute(argv[1]).string(), fs::absolute(argv[2]).string(),
               argc > 3 ? argv[3] : "ดัชนี");
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << "\n";
    return 1;
  }
}
