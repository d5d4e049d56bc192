// The RTF reader's time against the size of its input, on documents a
// glossary holds and on the shapes hostile input takes.  Each family runs on
// growing sizes and fits a complexity: the reader is meant to be linear
// (Big O "N" in the report), whatever the input does.
//
//   document   a Thai explanation as a word processor writes it (fonts,
//              colours, bold heading, bullets, \'hh and raw code page 874
//              bytes, \u), repeated
//   toggles    a format change before every character
//   nesting    groups opened and closed N deep (beyond the depth limit)
//   unicode    \uN with a \ucN that skips everything after it
//   paragraphs \par after every character; beside it the same paragraphs
//              built through a QTextCursor alone (QtParagraphs), which grows
//              by a logarithmic step per block inside Qt: the reader's share
//              is the difference, and it stays constant per paragraph
#include <QByteArray>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/rtf/TRtfReader.h"

namespace {

const char kThai874Term[] = "\xa4\xcd\xc1\xbe\xd4\xc7\xe0\xb5\xcd\xc3\xec";  // คอมพิวเตอร์

std::string DocumentPart() {
  std::string part =
      "\\pard\\qc\\cf1\\b\\fs32 ";
  for (const char* p = kThai874Term; *p; ++p) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\'%02x", static_cast<unsigned char>(*p));
    part += buf;
  }
  part += "\\cf0\\b0\\fs24\\par\\pard\\li720\\fi-360{\\pntext\\f1\\'B7\\tab}"
          "{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}";
  part += kThai874Term;
  part += " \\u3588\\'a4 {\\i text}\\tab y\\line z\\par\n";
  return part;
}

QByteArray Build(const std::string& head, const std::string& part, const std::string& tail, int64_t n) {
  std::string out = head;
  for (int64_t i = 0; i < n; ++i) out += part;
  out += tail;
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

void Run(benchmark::State& state, const QByteArray& input) {
  for (auto _ : state) {
    QTextDocument document;
    TRtfReader::Read(input, document);
    benchmark::DoNotOptimize(document.characterCount());
  }
  state.SetBytesProcessed(state.iterations() * input.size());
  state.SetComplexityN(input.size());
}

void BM_Document(benchmark::State& state) {
  Run(state, Build("{\\rtf1\\ansi\\ansicpg874\\deff0{\\fonttbl{\\f0\\fnil\\fcharset222 Tahoma;}"
                   "{\\f1\\fnil\\fcharset2 Symbol;}}{\\colortbl ;\\red192\\green0\\blue0;}",
                   DocumentPart(), "}", state.range(0)));
}

void BM_Toggles(benchmark::State& state) {
  Run(state, Build("{\\rtf1 ", "\\b a\\b0 b\\i c\\i0\\fs30 d\\fs20 ", "}", state.range(0)));
}

void BM_Nesting(benchmark::State& state) {
  const int64_t n = state.range(0);
  Run(state, Build("{\\rtf1 ", "", std::string(static_cast<size_t>(n), '{') + "\\b x" +
                                       std::string(static_cast<size_t>(n), '}') + "}", 0));
}

void BM_Unicode(benchmark::State& state) {
  Run(state, Build("{\\rtf1\\uc1000000000 ", "\\u3585 abc\\'a1 ", "}", state.range(0)));
}

void BM_Paragraphs(benchmark::State& state) {
  Run(state, Build("{\\rtf1 ", "a\\par ", "}", state.range(0)));
  state.SetComplexityN(state.range(0));  // paragraphs, as BM_QtParagraphs counts them
}

// What Qt alone takes to build the same paragraphs through a cursor.
void BM_QtParagraphs(benchmark::State& state) {
  const int64_t n = state.range(0);
  for (auto _ : state) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (int64_t i = 0; i < n; ++i) {
      cursor.insertText(QStringLiteral("a"));
      cursor.setBlockFormat(QTextBlockFormat());
      cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    cursor.endEditBlock();
    benchmark::DoNotOptimize(document.characterCount());
  }
  state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_QtParagraphs)->RangeMultiplier(4)->Range(1024, 1 << 18)->Complexity();
BENCHMARK(BM_Document)->RangeMultiplier(4)->Range(64, 16384)->Complexity();
BENCHMARK(BM_Toggles)->RangeMultiplier(4)->Range(256, 65536)->Complexity();
BENCHMARK(BM_Nesting)->RangeMultiplier(4)->Range(4096, 1 << 20)->Complexity();
BENCHMARK(BM_Unicode)->RangeMultiplier(4)->Range(1024, 1 << 18)->Complexity();
BENCHMARK(BM_Paragraphs)->RangeMultiplier(4)->Range(1024, 1 << 18)->Complexity();

int main(int argc, char** argv) {
  // Text documents need a QGuiApplication; no display is needed.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
