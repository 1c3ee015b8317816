// A recording stand-in of the kit's cue players, linked in place of the platform's:
// every call the sound manager makes is logged as a line, and each player keeps the
// volume last set, whether it is alive and the cue it was last asked to play.
#pragma once

#include <string>
#include <vector>

struct _criauply_obj {
    int id;
    float volume;
    bool alive;
    int cue;  // last cue played, -1 for none or after a stop
    int sheet; // the sheet's number
};

struct _criaucuesheet_obj {
    int id;
    bool alive;
    const void* data;
    int size;
};

struct RecordingKit {
    std::vector<std::string> log;
    std::vector<_criauply_obj*> players; // in creation order, kept after destruction
    std::vector<_criaucuesheet_obj*> sheets;
    void (*callback)(int) = nullptr;

    void Reset();
    // Log lines starting with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix) const;
    int Count(const std::string& prefix) const { return int(Lines(prefix).size()); }
};

extern RecordingKit g_kit;
