// The RTF target's start-up: Qt lays out text documents with fonts, which
// needs a QGuiApplication; the offscreen platform needs no display.
#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

// Fontconfig, which Qt's font database uses, keeps its caches until the
// process ends; those are no leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
