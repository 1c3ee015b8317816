// The audio archives the sound manager loads at start-up, in the "bgm+" folder.
#include "tools/contentkit/CkAudio.h"
#include "tools/contentkit/CkManifest.h"

#include <cstdio>

namespace {

void AppendAudioContent(CkManifest& into)
{
    const struct {
        const char* path;
        std::string (*make)();
    } archives[] = {{"bgm/bgm.afs", &CkMakeBgmArchive}, {"bgm/voice.afs", &CkMakeVoiceArchive}};
    for (const auto& a : archives) {
        std::string bytes = a.make();
        // Without FFmpeg's encoder the archive is left out (and the game's start-up
        // reports it missing) rather than written with silent or empty members.
        if (bytes.empty())
            fprintf(stderr, "mkfs: %s: the ADX encoder is not available\n", a.path);
        else
            into.files.push_back({a.path, std::move(bytes)});
    }
}

const CkManifestEntry kEntry("audio", &AppendAudioContent);

} // namespace
