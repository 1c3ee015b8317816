// The audio archives the sound manager loads at start-up, in the "bgm+" folder, and the
// banks' sound-effect packages.
#include "tools/contentkit/content/CkAudio.h"
#include "tools/contentkit/formats/CkManifest.h"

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
    // The sound-effect packages go into their banks as item 0 (HSND); without the
    // encoder those banks stay placeholders.
    for (CkSoundPackage& p : CkMakeSoundPackages()) {
        if (p.bytes.empty())
            fprintf(stderr, "mkfs: bank %d: the ADX encoder is not available\n", p.bank);
        else
            into.banks.push_back(CkBank{p.bank, {{CkItem("HSND", std::move(p.bytes))}}, {}});
    }
}

const CkManifestEntry kEntry("audio", &AppendAudioContent);

} // namespace
