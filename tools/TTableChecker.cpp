/*
 * Checks a table file in two passes on one object: CheckHeader reads the raw header and
 * descriptors itself, and CheckRecords walks the records of the table the engine has opened,
 * testing each deletion flag and, through CheckMemo, each memo reference. Every finding goes
 * through Problem, which keeps at most kMaxReported texts and counts the rest in suppressed_; both
 * passes share these counts, and CheckRecords ends by adding one line for the suppressed ones.
 * memoFileSize_ is set by CheckRecords before its loop, and CheckMemo relies on it.
 */
#include "tools/TTableChecker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "dbf/ByteOrder.h"
#include "dbf/TDBTFile.h"
#include "dbf/TDbfFile.h"
#include "platform/Exception.h"
#include "platform/Paths.h"
#include "platform/TFileStream.h"
#include "tools/FieldWidths.h"
#include "tools/TTableFormat.h"

namespace {

// Cap on problem texts kept per checker object, across CheckHeader and CheckRecords together.
constexpr size_t kMaxReported = 50;

std::string Hex(uint8_t value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", value);
  return buf;
}

}  // namespace

// Keeps the first kMaxReported texts; each later one only raises suppressed_, which CheckRecords
// reports at its end as a single line.
void TTableChecker::Problem(std::vector<std::string>& problems, const std::string& text) {
  if (reported_ < kMaxReported) {
    problems.push_back(text);
    ++reported_;
  } else {
    ++suppressed_;
  }
}

bool TTableChecker::CheckHeader(std::vector<std::string>& problems) {
  const std::string at = path_ + ": ";
  TFileStream file(path_, TFileStream::Mode::kOpenRead);
  const int64_t size = file.Size();
  uint8_t prefix[32] = {};
  // The size is tested before any read, so a file of 31 bytes or fewer is reported without
  // touching prefix.
  if (size < 32) {
    Problem(problems, at + "the file holds " + std::to_string(size) + " bytes, less than a table header");
    return false;
  }
  file.ReadAt(0, prefix, sizeof prefix);
  const uint8_t version = prefix[0];
  // Refusal reopens the file and names FoxPro or unknown formats; such a file returns false, so
  // its descriptors are never interpreted.
  const std::string refusal = TTableFormat::Refusal(path_);
  if (!refusal.empty()) {
    Problem(problems, at + refusal);
    return false;
  }
  // Only the month range 1 to 12 and day range 1 to 31 are tested, so a 31st of February passes.
  if (prefix[2] < 1 || prefix[2] > 12 || prefix[3] < 1 || prefix[3] > 31)
    Problem(problems, at + "the date of the last update (" + std::to_string(1900 + prefix[1]) + "-" +
                          std::to_string(prefix[2]) + "-" + std::to_string(prefix[3]) + ") is not a date");
  const int headerLength = LoadUInt16(prefix + 8);
  const int recordLength = LoadUInt16(prefix + 10);
  const bool longForm = TDbfFile::FormatLevelOf(version) >= 5;
  const int start = longForm ? 68 : 32;
  const int descriptorSize = longForm ? 48 : 32;
  // At least one descriptor and the terminator must fit: 65 bytes for the 32-byte layout, 117 for
  // the 68-byte one.
  if (headerLength < start + descriptorSize + 1) {
    Problem(problems, at + "the header length " + std::to_string(headerLength) + " leaves no room for a field");
    return false;
  }
  // Only whole descriptors are needed to read the table; a missing
  // terminator is reported below.
  const int wholeDescriptors = start + (headerLength - start) / descriptorSize * descriptorSize;
  // For example, header length 129 in the 32-byte layout gives 32 + 97 / 32 * 32 = 128, so a file
  // of 127 bytes cannot hold three whole descriptors.
  if (wholeDescriptors > size) {
    Problem(problems, at + "the header length " + std::to_string(headerLength) + " is beyond the end of the file (" +
                          std::to_string(size) + " bytes)");
    return false;
  }
  std::vector<uint8_t> header(static_cast<size_t>(headerLength));
  // Bytes of the header past the file's end stay zero, so a terminator that lies beyond the file
  // reads as 0 and is reported as missing.
  file.ReadAt(0, header.data(), static_cast<size_t>(std::min<int64_t>(headerLength, size)));
  // The field count follows from the header length, as the engine reads it;
  // the terminator 0x0D must stand right after the last descriptor.
  const int count = (headerLength - start) / descriptorSize;
  if (count > 4095) {
    Problem(problems, at + "the header length " + std::to_string(headerLength) + " implies " +
                          std::to_string(count) + " fields (at most 4095)");
    return false;
  }
  // A descriptor slot starting with 0x0D means the list ends early: length 161 implies 4 fields,
  // and 0x0D at offset 128 reports "after 3 fields".
  for (int n = 0; n < count; ++n) {
    if (header[static_cast<size_t>(start + n * descriptorSize)] == 0x0D) {
      Problem(problems, at + "the descriptors end after " + std::to_string(n) +
                            " fields, but the header length implies " + std::to_string(count));
      return false;
    }
  }
  // With three 32-byte descriptors the terminator must be at offset 128, inside a header of length
  // 129.
  if (start + count * descriptorSize >= headerLength ||
      header[static_cast<size_t>(start + count * descriptorSize)] != 0x0D)
    Problem(problems, at + "no terminator (0x0D) after the field descriptors");
  // The sum starts at 1 for the deletion flag byte: a C field of width 10 and an N field of width
  // 5 give a record length of 16.
  int sum = 1;
  std::set<std::string> names;
  for (int n = 0; n < count; ++n) {
    const uint8_t* d = header.data() + start + n * descriptorSize;
    const size_t nameWidth = longForm ? 32 : 11;
    size_t len = 0;
    while (len < nameWidth && d[len] != 0) ++len;
    const std::string name(reinterpret_cast<const char*>(d), len);
    const char letter = static_cast<char>(longForm ? d[32] : d[11]);
    const int width = longForm ? d[33] : d[16];
    const int decimals = longForm ? d[34] : d[17];
    const std::string field = at + "field " + std::to_string(n + 1) + " (" + name + "): ";
    bool goodName = !name.empty();
    for (char c : name)
      goodName = goodName && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    if (!goodName) Problem(problems, field + "the name is empty or holds characters other than letters, digits and _");
    // Names are compared in upper case, so "Name" and "NAME" count as the same name used twice.
    if (!names.insert(UpperCaseAscii(name)).second) Problem(problems, field + "the name is used twice");
    // A lower-case type letter is accepted by mapping it to upper case first.
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
    if (std::string("CNFDLMBGI+O@").find(upper) == std::string::npos || upper == 0) {
      Problem(problems, field + "unknown type letter " + Hex(static_cast<uint8_t>(letter)));
    } else if (upper == 'C') {
      if (width < 1 || width > 254) Problem(problems, field + "width " + std::to_string(width) + " (C fields are 1 to 254 wide)");
    } else if (upper == 'N' || upper == 'F') {
      if (width < 1 || width > 20) Problem(problems, field + "width " + std::to_string(width) + " (numbers are 1 to 20 wide)");
      // The decimals must leave at least two positions: width 5 allows up to 3 decimals, so 4 is
      // reported.
      if (decimals > 0 && decimals > width - 2)
        Problem(problems, field + std::to_string(decimals) + " decimals do not fit width " + std::to_string(width));
    } else if (width != FixedWidth(upper)) {
      Problem(problems, field + "width " + std::to_string(width) + " (" + std::string(1, upper) + " fields are " +
                            std::to_string(FixedWidth(upper)) + " wide)");
    }
    sum += width;
  }
  if (sum != recordLength)
    Problem(problems, at + "the record length " + std::to_string(recordLength) + " differs from the fields' " +
                          std::to_string(sum) + " bytes");
  // When every field width is zero the record is only the flag byte, and the count checks are
  // skipped.
  if (sum > 1) {
    const int64_t body = size - headerLength;
    // For example, header 129, record 16 and a 290-byte file give a body of 161: 10 records and 1
    // byte over, which must be the end mark.
    const int64_t records = body / sum;
    const int64_t rest = body % sum;
    const uint32_t stored = static_cast<uint32_t>(LoadInt32(prefix + 4));
    if (stored != records)
      Problem(problems, at + "the header counts " + std::to_string(stored) + " records, the file holds " +
                            std::to_string(records));
    // One spare byte is allowed only as the end mark; two or more are stray data.
    if (rest > 1) {
      Problem(problems, at + std::to_string(rest) + " stray bytes after the last record");
    } else if (rest == 1) {
      uint8_t last = 0;
      file.ReadAt(size - 1, &last, 1);
      if (last != 0x1A) Problem(problems, at + "the byte after the last record is " + Hex(last) + ", not the end mark 0x1A");
    }
  }
  return true;
}

// Validates one memo reference of record recNo: its text must be blank or a decimal block number,
// the block must lie inside the memo file and below the next free block, and the memo must be
// readable.
void TTableChecker::CheckMemo(TDbfFile& table, int field, int32_t recNo, const uint8_t* record,
                              std::vector<std::string>& problems) {
  const TDbfFieldDef& def = *table.DbfFieldDefs().Items(field);
  const std::string where = path_ + ": record " + std::to_string(recNo) + " field " + def.FieldName() + ": ";
  const uint8_t* p = record + def.Offset;
  // Bytes up to 0x20 are trimmed from both ends, so a field of spaces or zero bytes means no memo.
  size_t b = 0, e = static_cast<size_t>(def.Size());
  while (b < e && p[b] <= 0x20) ++b;
  while (e > b && p[e - 1] <= 0x20) --e;
  if (b == e) return;  // no memo
  int64_t block = 0;
  // The digits build the block number, e.g. "        12" gives block 12; any other byte makes the
  // whole reference invalid.
  for (size_t i = b; i < e; ++i) {
    if (p[i] < '0' || p[i] > '9') {
      Problem(problems, where + "the memo reference is not a block number");
      return;
    }
    block = block * 10 + (p[i] - '0');
  }
  if (block == 0) return;  // an empty memo
  TDBTFile* memo = table.MemoFile();
  if (!memo) return;
  const int64_t blockSize = memo->BlockSize();
  // A next free block of 0 is taken as 1, so every nonzero block is then beyond it.
  const int64_t next = memo->NextFreeBlock() == 0 ? 1 : memo->NextFreeBlock();
  // With 512-byte blocks and a 4096-byte file (8 blocks), block 8 starts at offset 4096 and is
  // beyond the file.
  if (block >= next || block * blockSize >= memoFileSize_) {
    Problem(problems, where + "memo block " + std::to_string(block) + " lies beyond the memo file (next free block " +
                          std::to_string(next) + ", " + std::to_string(memoFileSize_ / blockSize) + " blocks in the file)");
    return;
  }
  // Outside format level 2, each memo begins with the bytes FF FF 08 00 and a 4-byte length that
  // includes those 8 head bytes.
  if (memo->FormatLevel() != 2) {
    uint8_t head[8] = {};
    memo->Stream()->ReadAt(block * blockSize, head, sizeof head);
    if (head[0] != 0xFF || head[1] != 0xFF || head[2] != 0x08 || head[3] != 0x00) {
      Problem(problems, where + "memo block " + std::to_string(block) + " does not start a memo");
      return;
    }
    const int64_t length = static_cast<uint32_t>(LoadInt32(head + 4));
    if (length < 8 || block * blockSize + length > memoFileSize_) {
      Problem(problems, where + "the memo at block " + std::to_string(block) + " claims " + std::to_string(length - 8) +
                            " bytes and runs past the end of the memo file");
      return;
    }
    // For example, a memo at block 3 of length 1000 with 512-byte blocks covers 2 blocks, so the
    // next free block must be at least 5.
    if (block + (length + blockSize - 1) / blockSize > next)
      Problem(problems, where + "the memo at block " + std::to_string(block) + " runs past the next free block " +
                            std::to_string(next));
  }
  // ReadMemo's own errors become problems for this record; memo_ is a reused buffer whose text is
  // not inspected.
  try {
    memo_.clear();
    memo->ReadMemo(static_cast<int32_t>(block), memo_);
  } catch (const Exception& ex) {
    Problem(problems, where + ex.what());
  }
}

void TTableChecker::CheckRecords(TDbfFile& table, std::vector<std::string>& problems,
                                 const std::function<void(int64_t)>& progress) {
  // The memo file's size is taken once here for every CheckMemo call in this table.
  if (TDBTFile* memo = table.MemoFile()) {
    memoFileSize_ = memo->Stream()->Size();
    // The block size is read from header bytes 20 and 21, low byte first; outside level 2 it must
    // be a nonzero multiple of 128.
    const int headerBlockSize = memo->Header()[20] | memo->Header()[21] << 8;
    if (memo->FormatLevel() != 2 && (headerBlockSize == 0 || headerBlockSize % 128 != 0))
      Problem(problems, memo->PathName() + ": the header's block size " + std::to_string(headerBlockSize) +
                            " is not a multiple of 128");
    const int64_t next = memo->NextFreeBlock();
    // The next free block may point one block past the end: with 512-byte blocks and a 4096-byte
    // file, 9 passes and 10 is reported.
    if (next * memo->BlockSize() > memoFileSize_ + memo->BlockSize())
      Problem(problems, memo->PathName() + ": the next free block " + std::to_string(next) +
                            " lies beyond the end of the file");
  }
  // The memo field numbers are gathered once, not per record.
  std::vector<int> memoFields;
  for (int i = 0; i < table.DbfFieldDefs().Count(); ++i)
    if (table.DbfFieldDefs().Items(i)->IsBlob()) memoFields.push_back(i);
  const int32_t count = table.GetRecordCount();
  std::vector<uint8_t> record(static_cast<size_t>(table.RecordSize()));
  // Records are numbered from 1 to the engine's record count.
  for (int32_t r = 1; r <= count; ++r) {
    table.ReadRecord(r, record.data());
    // A live record is marked by a space (0x20), a deleted one by '*' (0x2A).
    if (record[0] != 0x20 && record[0] != 0x2A)
      Problem(problems, path_ + ": record " + std::to_string(r) + ": deletion flag " + Hex(record[0]) +
                            " (neither 0x20 nor 0x2A)");
    for (int field : memoFields) CheckMemo(table, field, r, record.data(), problems);
    progress(r);
  }
  // The count of suppressed problems is appended only here, after the last record.
  if (suppressed_ > 0) problems.push_back(path_ + ": ... and " + std::to_string(suppressed_) + " more problems");
}
