// The fuzz targets: each takes one input of arbitrary bytes and drives one
// part of the system with it.  A target returns normally, having caught the
// engine's own refusals (Exception); anything else (a crash, a sanitizer
// report, another exception, an input that takes too long) is a finding.
//
// The same functions run under libFuzzer in the fuzz build and, compiled
// normally, in the test suite, which replays the regression corpora.
#pragma once

#include <cstddef>
#include <cstdint>

// A table file (.dbf), optionally followed by kMemoSeparator and the bytes of
// its memo file: opened read-only, every record and every field read through
// the codec, forwards and backwards through a cursor, memos included.
int FuzzTable(const uint8_t* data, size_t size);

// A memo file (.dbt): every memo read at level 2 (end marks) and level 3
// (length in a block header).
int FuzzMemo(const uint8_t* data, size_t size);

// An index file (.ndx) against a fixed small table: checked as selvdbf check
// does, then attached, walked forwards and backwards with and without a key
// range, positioned by record, and keys added and replaced.
int FuzzIndex(const uint8_t* data, size_t size);

// The same input as FuzzTable, through the table component read-only: once
// with a field for every column and deleted records shown, once with the
// glossary program's own fields.  Each time a grid's window of records is
// scrolled forwards and backwards, every field is read (memos through blob
// streams), records are reached by number and bookmark, and Locate searches
// the first text field as the program's search does.
int FuzzDataSet(const uint8_t* data, size_t size);

// selvdbf import of the bytes as CSV, TSV or JSON Lines into a table with a
// field of every type.
int FuzzImport(const uint8_t* data, size_t size);

// Stored explanation text, RTF or plain, loaded into a text document as the
// memo viewer does and laid out.  Needs a QGuiApplication; in the library
// selv_fuzz_rtf, apart from the others, which need no Qt.
int FuzzRtf(const uint8_t* data, size_t size);

// Separates a table's bytes from its memo file's in FuzzTable's input.
inline constexpr char kMemoSeparator[] = "SELVMEMO";
