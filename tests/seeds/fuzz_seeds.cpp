// Writes seed inputs for the fuzz targets that read model data images:
//   fuzz_seeds OUTDIR
// fills OUTDIR/<target> for the targets that read model data images with images
// built from code.
// Each image is checked first: a seed the checker refuses would teach the fuzzer
// nothing about the readers behind it.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "nnlib/Camera/nnCamera.h"
#include "nnlib/nnBinImage.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/MovieFixture.h"
#include "tests/fixtures/NnImage.h"

namespace {

struct Seed {
    const char* target;
    const char* name;
    std::function<void(NnImageBuilder&)> write;
};

// A camera of every kind beside the up-vector camera and its motion, and a node
// motion, in one image.
void CameraKinds(NnImageBuilder& b) {
    NnWriteUpVectorCamera(b);
    NnWriteMotion(b, "NLMC", NnUpVectorCameraMotion());
    NnWriteMotion(b, "NLMO", NnShortNodeMotion());
    for (uint32_t kind : {NN_CAMERA_KIND_TARGET_ROLL, NN_CAMERA_KIND_TARGET_UPTARGET, NN_CAMERA_KIND_ROTATION}) {
        const bool big = kind == NN_CAMERA_KIND_TARGET_UPTARGET;
        NnWriteKindRecord(b, "NLCA", kind, std::vector<float>(big ? 14 : 12, 0.5f));
    }
}

// A morph motion alone, for the morph handles.
void MorphMotion(NnImageBuilder& b) {
    NnMotionDesc motion;
    motion.type = 8;
    motion.start = 0;
    motion.end = 30;
    NnWriteMotion(b, "NLMM", motion);
}

const Seed kSeeds[] = {
    {"nnbin_fuzz", "cube", [](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); }},
    {"nnbin_fuzz", "chain", [](NnImageBuilder& b) { NnWriteObject(b, NnTwoBoneChain()); }},
    {"nnbin_fuzz", "strip", [](NnImageBuilder& b) { NnWriteObject(b, NnSkinnedStrip()); }},
    {"nnbin_fuzz", "motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); }},
    {"nnbin_fuzz", "every", NnWriteEveryChunk},
    {"nnbin_fuzz", "camera-motion", CameraKinds},
    {"nnmotion_fuzz", "motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); }},
    {"nnmotion_fuzz", "camera-motion", CameraKinds},
    {"nnmotion_fuzz", "every", NnWriteEveryChunk},
    {"nnmaterial_fuzz", "every", NnWriteEveryChunk},
    {"nnmaterial_fuzz", "cube", [](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); }},
    {"kfshape_fuzz", "cube", [](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); }},
    {"kfshape_fuzz", "strip", [](NnImageBuilder& b) { NnWriteObject(b, NnSkinnedStrip()); }},
    {"kfshape_fuzz", "morph", MorphMotion},
    {"nnpose_fuzz", "cube", [](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); }},
    {"nnpose_fuzz", "strip", [](NnImageBuilder& b) { NnWriteObject(b, NnSkinnedStrip()); }},
    {"nnpose_fuzz", "chain-motion", [](NnImageBuilder& b) {
         NnWriteObject(b, NnTwoBoneChain());
         NnWriteMotion(b, "NLMO", NnShortNodeMotion());
     }},
    {"nnpose_fuzz", "strip-motion", [](NnImageBuilder& b) {
         NnWriteObject(b, NnSkinnedStrip());
         NnWriteMotion(b, "NLMO", NnShortNodeMotion());
     }},
    {"nnpose_fuzz", "every", NnWriteEveryChunk},
};

bool MakeDir(const std::string& path) {
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "fuzz_seeds: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

}  // namespace

// Small movies of each container for the movie player's targets.
bool WriteMovieSeeds(const std::string& out) {
    MovieSpec mpeg2;
    mpeg2.mpeg = 2;
    mpeg2.frames = 8;
    mpeg2.bFrames = 2;
    MovieSpec mpeg1;
    mpeg1.frames = 8;
    const std::string es = EncodeMovieEs(mpeg1);
    const std::vector<std::pair<const char*, std::string>> movies = {
        {"es", es},
        {"ps-adx", PackProgramStream(es, EncodeAdx(ToneFrames(440, 22050, 2000, 1), 1, 22050))},
        {"ps-muxed", MuxMovie(mpeg2, "mpeg")},
        {"ts", MuxMovie(mpeg2, "mpegts")},
    };
    for (const char* target : {"sfd_header_fuzz", "sfd_play_fuzz"}) {
        const std::string dir = out + "/" + target;
        if (!MakeDir(dir)) return false;
        for (const auto& [name, bytes] : movies) {
            if (bytes.empty()) continue;
            const std::string path = dir + "/seed-" + name;
            FILE* f = std::fopen(path.c_str(), "wb");
            bool written = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            if (f != nullptr && std::fclose(f) != 0) written = false;
            if (!written) {
                std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
                return false;
            }
        }
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTDIR\n");
        return 2;
    }
    const std::string out = argv[1];
    if (!MakeDir(out)) return 1;
    int status = 0;
    for (const Seed& s : kSeeds) {
        NnImageBuilder b;
        s.write(b);
        const std::vector<uint32_t> words = b.Build();
        const uint32_t length = static_cast<uint32_t>(words.size() * 4);
        const NnBinCheckResult check = nnCheckBinImageResult(words.data(), length);
        const std::string dir = out + "/" + s.target;
        const std::string path = dir + "/seed-" + s.name;
        if (check != NND_BINCHECK_OK) {
            std::fprintf(stderr, "fuzz_seeds: %s refused by the checker (%d)\n", path.c_str(), int(check));
            status = 1;
            continue;
        }
        if (!MakeDir(dir)) return 1;
        FILE* f = std::fopen(path.c_str(), "wb");
        bool written = f != nullptr && std::fwrite(words.data(), 1, length, f) == length;
        if (f != nullptr && std::fclose(f) != 0) written = false;
        if (!written) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!WriteMovieSeeds(out)) return 1;
    return status;
}
