// Stand-in screens of the modes whose real screens come later: each shows its mode's
// name in the middle of the screen and ends its mode as the real screen does, with
// the same next-mode choice, after the time the real screen takes. Each creator here
// gives way to its real screen's own.
#pragma once

#include "task/MlTask.h"

// How a stand-in ends its mode.
enum ModeStandInEnd {
    MODESTANDIN_UNITS,       // after `length` frame units of the frame step
    MODESTANDIN_UNITS_BANKS, // the same, counted only once its banks are in
    MODESTANDIN_FRAMES,      // after `length` Main calls
    MODESTANDIN_NEVER,       // the mode's frame limit or another part ends it
};

struct ModeStandInDef {
    const char* name;
    ModeStandInEnd end;
    float length;
    const char* marker; // marker file written at construction, or null
    int banks[2];       // banks requested at construction (-1: none)
};

class CModeStandIn : public MlTask {
public:
    CModeStandIn(MlTask* parent, const ModeStandInDef& def);
    ~CModeStandIn() override;
    void Main() override;
    void Draw() override;

    // 1 once the stand-in has reached its end (it then asks for the next mode every
    // frame until the change kills it).
    int IsDone() const { return m_Done; }

    const ModeStandInDef& m_Def;
    float m_Timer;
    int m_Frames;
    int m_Done;
};

// Makes the stand-in of a mode under the mode controller and makes it the mode task.
MlTask* ModeStandIn_Create(const ModeStandInDef& def);

// Prints a stand-in's name in the middle of the debug print's grid (80 columns, 30
// rows on 4:3, else 24), as the stand-ins of the modes and of a game's screens do.
void ModeStandIn_DrawName(const char* name);
