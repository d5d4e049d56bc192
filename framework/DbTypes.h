// The small types shared by the dataset framework and the datasets and
// controls built on it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/TFieldType.h"

// One record buffer of the dataset's ring.  Its layout is the dataset
// subclass's business: the framework only allocates, moves and hands them on.
using TRecordBuffer = uint8_t*;

enum TDataSetState {
  dsInactive,    // closed
  dsBrowse,      // open, positioned, nothing being changed
  dsEdit,        // the active record is being changed
  dsInsert,      // a new record is being filled in
  dsCalcFields,  // OnCalcFields runs; reads and writes go to CalcBuffer()
  dsFilter,      // OnFilterRecord runs on the record under test
  dsNewValue,    // reserved for reading a record's new values
};

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };

// Where a buffer's bookmark points: at a record, before the first, after the
// last, or at a record not yet posted.
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// Locate options: a bit set.
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// Resync options: a bit set.  rmExact: the current record must still be
// there; rmCenter: put it in the middle of the buffer window.
enum TResyncOption : unsigned { rmExact = 1, rmCenter = 2 };
using TResyncMode = unsigned;

// What a data event tells the data sources and their links.
enum TDataEvent {
  deFieldChange,      // info: the TField* that changed
  deRecordChange,     // info: the TField* or 0 (the whole record)
  deDataSetChange,    // the buffer window was rebuilt
  deDataSetScroll,    // info: how far the rows moved inside the ring (see TDataSet)
  deLayoutChange,     // fields were added, removed or rebound
  deUpdateRecord,     // controls: write your pending value into the record now
  deUpdateState,      // the dataset's state changed
  deCheckBrowseMode,  // controls: leave any in-place editor before a state change
  deFocusControl,     // info: a TField** whose control should take the focus
};

// The answer of an error event (OnPostError, OnEditError, OnDeleteError).
enum TDataAction { daFail, daAbort, daRetry };

// A whole bookmark as the dataset hands it out: its BookmarkSize bytes.
// Empty means "no bookmark".
using TBookmarkBytes = std::vector<uint8_t>;

enum TFieldKind { fkData, fkCalculated };

// Time stamps as fields give them out: days since 30 December 1899, the time
// of day as the fraction.
using TDateTime = double;
