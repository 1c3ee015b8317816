// The ending screen, a child of the game manager once the last stage is cleared: the
// ending itself is the event manager's ending script (extra script 2), played in the
// game's engine; the screen starts it, waits for its end (Ending_Finish_flag, set by
// the script's finish) and tells the game manager (message 10) in the same frame it
// ends. Without an event manager nothing ends the script, and the screen waits.
#pragma once

#include "task/MlTask.h"

class CEndingScreen : public MlTask {
public:
    // The second argument is not used.
    CEndingScreen(MlTask* parent, unsigned int);

    void Main() override;

    int IsReady() const { return (m_flags & (1u << 29)) != 0; }
};

// Set to 1 by the event manager when the ending script finishes; cleared by the screen.
extern int Ending_Finish_flag;

// The screen as a child of `parent`; null without parent or memory.
MlTask* New_Ending(MlTask* parent);
