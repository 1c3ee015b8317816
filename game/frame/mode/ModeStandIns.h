// What is left of the stand-in screens: every mode has its real screen now, and the
// stand-in stage still prints its name the way they did.
#pragma once

// Prints a stand-in's name in the middle of the debug print's grid (80 columns, 30
// rows on 4:3, else 24).
void ModeStandIn_DrawName(const char* name);
