/*
 * Moves a physical record number over the table, where 0 stands before the first record and count
 * + 1 after the last. Every move reads the record count from the file again.
 */
#include "dbf/TDbfCursor.h"

#include "dbf/TPagedFile.h"

bool TDbfCursor::MoveNext() {
  int32_t count = File()->GetRecordCount();
  // A position already past the end is pulled back to count + 1, not stepped further. For example,
  // if the count shrank from 10 to 7 while the cursor was at 9, it goes to 8.
  if (PhysicalRecNo > count)
    PhysicalRecNo = count + 1;
  else
    ++PhysicalRecNo;
  return PhysicalRecNo <= count;
}

bool TDbfCursor::MovePrev() {
  if (PhysicalRecNo <= 0)
    PhysicalRecNo = 0;
  else
    --PhysicalRecNo;
  return PhysicalRecNo > 0;
}

void TDbfCursor::MoveToStart() { PhysicalRecNo = 0; }

void TDbfCursor::MoveToEnd() {
  int32_t count = File()->GetRecordCount();
  // For an empty table the end is 0, the same as the start, so a MovePrev from there returns
  // false.
  PhysicalRecNo = count == 0 ? 0 : count + 1;
}

int32_t TDbfCursor::GetSequentialCount() { return File()->GetRecordCount(); }

void TDbfCursor::GetBookmark(TBookmark& bookmark) {
  bookmark.Position = -1;
  bookmark.RecNo = PhysicalRecNo;
}

void TDbfCursor::GotoBookmark(const TBookmark& bookmark) { PhysicalRecNo = bookmark.RecNo; }

void TDbfCursor::InsertKey(int32_t, const uint8_t*) { PhysicalRecNo = File()->GetRecordCount(); }

void TDbfCursor::UpdateKey(int32_t, const uint8_t*, const uint8_t*) {}
