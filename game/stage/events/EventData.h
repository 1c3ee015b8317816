#pragma once
// The script data the event manager walks in place: records, label tables and the
// stage and extra tables built into the program image. The tables are written at build
// time from the script sources (tools/evtasm); the interpreter reads them as they are.
#include <cstddef>
#include <cstdint>

// One script record: code, argument count, then that many 32-bit words (integers, float
// bit patterns or keyword values). The next record starts 8 + 4 * count bytes on.
struct EventRecord {
  int32_t code;
  int32_t count;
  // The arguments follow the count in place; null for a negative count.
  const int32_t* Args() const { return count < 0 ? nullptr : reinterpret_cast<const int32_t*>(this + 1); }
  const EventRecord* Next() const {
    return reinterpret_cast<const EventRecord*>(reinterpret_cast<const int32_t*>(this + 1) + count);
  }
};
static_assert(sizeof(EventRecord) == 8);

// A label: its id and the offset of its record from the script's start, in 32-bit words.
struct EventLabel {
  int32_t id;
  int32_t offset;
};
static_assert(sizeof(EventLabel) == 8);

// A row of a scene table (the row index is the scene number) or of the extra table.
struct EventTableRow {
  const int32_t* script;
  const EventLabel* labels;
  int32_t labelCount;
};
static_assert(sizeof(EventTableRow) == 12 && offsetof(EventTableRow, labelCount) == 8,
              "scene table rows are 12 bytes: two 32-bit pointers and a count");

// Seven scene tables: stages 0..5 and the test table (6).
inline constexpr int kEventStageTables = 7;
extern const EventTableRow* const g_EventData[kEventStageTables];
// Row counts of the seven scene tables (the image has no terminator; the tools and the
// bounds checks need them).
extern const int32_t g_EventDataRows[kEventStageTables];
// 0 tutorial, 1 advertise, 2 ending.
inline constexpr int kExtraEventRows = 3;
extern const EventTableRow g_ExtraEventData[kExtraEventRows];
