// The complete movie object the game creates: one control shared by the display and
// work parts, registered with its source at construction.
#pragma once

#include "sofdec/MlSfdDisplay.h"
#include "sofdec/MlSfdWork.h"

class MlSfdSimple : public MlSfdDisplay, public MlSfdWork {
public:
    MlSfdSimple(const char* folder, const char* name);
    MlSfdSimple(IzAfsManager* manager, int fileId);
    MlSfdSimple(void* data, unsigned size);
    // The kit's handle and work go first: the work part's operations are gone once
    // its own destructor has run.
    ~MlSfdSimple() override;

    void ShowInfo() const;

private:
    void Registered(int ok);
};
