// Writes seed inputs for the fuzz targets:
//   fuzz_seeds OUTDIR
// fills OUTDIR/<target>/seed-<name> with every seed of FuzzSeedsFor.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/seeds/FuzzSeeds.h"

// Turns the seeds built in memory into a directory tree, one subdirectory per target. main makes
// OUTDIR first and each target's directory just before its file. MakeDir accepts a path that
// already exists, so several seeds can share a target and a later run can write into the same
// tree.
static bool MakeDir(const std::string& path) {
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "fuzz_seeds: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTDIR\n");
        return 2;
    }
    const std::string out = argv[1];
    if (!MakeDir(out)) return 1;
    std::vector<std::string> errors;
    const std::vector<FuzzSeed> seeds = FuzzSeedsFor("", errors);
    for (const std::string& e : errors) std::fprintf(stderr, "fuzz_seeds: %s\n", e.c_str());
    for (const FuzzSeed& s : seeds) {
        const std::string dir = out + "/" + s.target;
        const std::string path = dir + "/seed-" + s.name;
        if (!MakeDir(dir)) return 1;
        FILE* f = std::fopen(path.c_str(), "wb");
        bool written = f != nullptr && std::fwrite(s.bytes.data(), 1, s.bytes.size(), f) == s.bytes.size();
        // fclose flushes what fwrite only buffered, so a full disk may show up here first.
        if (f != nullptr && std::fclose(f) != 0) written = false;
        if (!written) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // Refused model images fail the run, though the other seeds are written.
    return errors.empty() ? 0 : 1;
}
