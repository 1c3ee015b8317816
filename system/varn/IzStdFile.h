// The file of the standard buffered streams: every step finishes within one call,
// so its requests complete inside one frame step.
#pragma once

#include <cstdio>

#include "system/IzFileBase.h"

class IzStdFile : public IzFileBase {
public:
    IzStdFile(const char* first, const char* name);
    ~IzStdFile() override;

    unsigned int _closeFile() override;
    unsigned int _execReadOpenLow() override;
    unsigned int _execWriteOpenLow() override;
    unsigned int _execReadSizeLow() override;
    unsigned int _execReadLow() override;
    unsigned int _execWriteLow() override;
    unsigned int _execFIFOReadLow() override;
    unsigned int _execSeekLow() override;
    unsigned int _execReadOpenSynchLow() override;
    unsigned int _execWriteOpenSynchLow() override;
    unsigned int _execReadSizeSynchLow() override;
    unsigned int _execReadSynchLow() override;
    unsigned int _execWriteSynchLow() override;
    unsigned int _execSeekSynchLow() override;

    FILE* m_stream;     // none while closed
    char* m_streamPath; // its own copy of the expanded name
};
