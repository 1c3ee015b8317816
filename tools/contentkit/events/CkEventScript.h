// Event scripts: the source text (.evs), its check, the listing that reads back to the
// same words, and the C++ tables the game links (records in place, as the interpreter
// walks them; layouts in game/stage/events/EventData.h, commands in EventCommands.h).
//
// Source, one statement a line; `;` starts a comment:
//   script NAME          starts a script (EventScript_NAME, labels EventIndex_NAME)
//   label N              labels the next record (0 and 1 the load section, 2 the main part)
//   [OFFSET:] COMMAND a, b, ...
//                        one record. COMMAND is the command's name without EVENT_, or
//                        #CODE for a bare code. An OFFSET, as the listing writes it, must
//                        be the record's word offset.
// Arguments, separated by commas:
//   12, -3               integers (32-bit)
//   1.5, -0.0, 2e-3      floats; an integer is taken as a float where the command wants one
//   rad(0.7854)          an angle in radians; a plain number in an angle's place is radians too
//   deg(45)              an angle in degrees, stored as the radian float nearest to it that
//                        the game turns into the same angle units as the exact degrees would
//                        give (truncated, as the game truncates)
//   on, off              the keywords 258 and 259
//   =0x3F800000          a raw word, taken as it is in any place
// Other keyword values (wait kinds, condition kinds, branches ...) are written as numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/events/EventData.h"

struct CkEventScript {
    std::string name;
    std::vector<int32_t> words;     // the records, one after another
    std::vector<EventLabel> labels; // in the order of their offsets
    int line = 0;                   // source line of the `script` statement (0: none)
    std::vector<int> recordLines;   // source line of each record, in record order
};

// A fault of a script's words: the word offset of the record it concerns (-1: the
// script as a whole) and what is wrong.
struct CkEventFault {
    int offset;
    std::string message;
};

// Parses source text. Faults of the text itself (unknown commands, malformed or
// misplaced arguments, records outside a script) are appended to `errors` as
// "FILE:LINE: message"; the scripts read are appended to `out` either way.
// Returns whether the text had no such fault.
bool CkParseEventSource(std::string_view text, std::string_view file, std::vector<CkEventScript>& out,
                        std::vector<std::string>& errors);

// Checks a script's words and labels as the game will run them: every record a command
// of the set in one of its forms with a count it takes and keywords and indices in
// range; labels 0, 1 and 2 each once, at records; the last record END, HALT or FINISH;
// a wait on every way from a LOOP back to its LOOPEND. With `sceneRows` above 0 a scene
// change must name a row below it.
std::vector<CkEventFault> CkCheckEventWords(const int32_t* words, size_t count, const EventLabel* labels,
                                            size_t labelCount, int sceneRows = 0);
// The same on a parsed script, appending "FILE:LINE: message" (the record's line, or the
// script's for faults of the whole) to `errors`; returns whether it passed.
bool CkCheckEventScript(const CkEventScript& script, std::string_view file, std::vector<std::string>& errors,
                        int sceneRows = 0);

// What the build warns of without refusing the script: a LOOP inside a hold section
// (HOLDSTART .. HOLDEND) whose records up to its LOOPEND all run at once in an event
// skip, so that the skip comes back to the LOOP and stops there.
std::vector<CkEventFault> CkEventSkipWarnings(const int32_t* words, size_t count);
// The same on a parsed script, as "FILE:LINE: warning: message" lines.
void CkEventScriptWarnings(const CkEventScript& script, std::string_view file, std::vector<std::string>& warnings);

// The listing of a script: source that reads back to the same words and labels, each
// record with its word offset. Words that form no record are shown in a comment.
std::string CkEventListing(std::string_view name, const int32_t* words, size_t count, const EventLabel* labels,
                           size_t labelCount);
std::string CkEventListing(const CkEventScript& script);

// One script from source, for tests: a text without a `script` statement is one script
// named "fixture". With `check` the script must also pass CkCheckEventScript. On a
// fault returns false with the messages, a line each, in `errors`.
bool CkAssembleEventScript(std::string_view source, CkEventScript& out, std::string& errors, bool check = true);

// The scene tables the game reaches the scripts through: names by row.
struct CkEventTable {
    const char* name; // EventData_St01 ... EventData_Etc, g_ExtraEventData
    std::vector<std::string> scripts;
};
const std::vector<CkEventTable>& CkEventTables();

// C++ source of every table (the seven stage tables, their row counts and the extra
// table) with the scripts they name. A row whose script is not among `scripts` points
// at one shared stand-in script; a script that no table names, or a name given twice,
// is a fault (appended to `errors` as "FILE: message" under the script's own file
// when known). Every script is checked against its table's row count.
struct CkEventSourceFile {
    std::string path;
    std::vector<CkEventScript> scripts;
};
std::string CkEventTableSource(const std::vector<CkEventSourceFile>& files, std::vector<std::string>& errors);

// A source file read and parsed (faults as CkParseEventSource gives them, or that it
// cannot be read); every .evs file of a folder, in name order.
bool CkReadEventSourceFile(const std::string& path, CkEventSourceFile& file, std::vector<std::string>& errors);
std::vector<CkEventSourceFile> CkReadEventSourceDir(const std::string& dir, std::vector<std::string>& errors);
