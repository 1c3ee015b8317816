// The event script assembler, run at build time and by hand:
//
//   evtasm OUT.cpp SCRIPT.evs...      assembles the sources into the game's script tables
//   evtasm --disasm FILE.evs [NAME]   lists the scripts of a source (or the one named)
//   evtasm --disasm NAME [DIR]        lists the script NAME from the sources in DIR
//                                     (by default the game's own script folder)
//
// A fault is printed as FILE:LINE: message; the tables are written only when there is none.
// Warnings (FILE:LINE: warning: message) are printed and do not stop the tables.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/contentkit/events/CkEventScript.h"

namespace {

void PrintErrors(const std::vector<std::string>& errors)
{
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
}

int Disassemble(const std::string& what, const std::string& extra)
{
    std::vector<CkEventSourceFile> files;
    std::vector<std::string> errors;
    std::string name;
    if (std::filesystem::is_regular_file(what)) {
        files.resize(1);
        CkReadEventSourceFile(what, files[0], errors);
        name = extra;
    } else {
        name = what;
        files = CkReadEventSourceDir(extra.empty() ? std::string(EVTASM_SCRIPT_DIR) : extra, errors);
    }
    if (!errors.empty()) {
        PrintErrors(errors);
        return 1;
    }
    int shown = 0;
    for (const CkEventSourceFile& file : files) {
        for (const CkEventScript& s : file.scripts) {
            if (!name.empty() && s.name != name) continue;
            std::printf("%s%s", shown++ > 0 ? "\n" : "", CkEventListing(s).c_str());
        }
    }
    if (shown == 0) {
        std::fprintf(stderr, "evtasm: no script %s\n", name.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--disasm" && argc <= 4) return Disassemble(argv[2], argc == 4 ? argv[3] : "");
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: evtasm OUT.cpp SCRIPT.evs...\n"
                             "       evtasm --disasm FILE.evs [NAME]\n"
                             "       evtasm --disasm NAME [DIR]\n");
        return 2;
    }
    std::vector<CkEventSourceFile> files(size_t(argc - 2));
    std::vector<std::string> errors;
    for (int i = 2; i < argc; ++i) CkReadEventSourceFile(argv[i], files[size_t(i - 2)], errors);
    std::vector<std::string> warnings;
    for (const CkEventSourceFile& file : files)
        for (const CkEventScript& s : file.scripts) CkEventScriptWarnings(s, file.path, warnings);
    PrintErrors(warnings);
    const std::string source = CkEventTableSource(files, errors);
    if (!errors.empty()) {
        PrintErrors(errors);
        return 1;
    }
    // Written beside and moved in place, so that a stopped build leaves no half file.
    const std::string out = argv[1];
    const std::string temp = out + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool written = f != nullptr && std::fwrite(source.data(), 1, source.size(), f) == source.size();
    if (f != nullptr && std::fclose(f) != 0) written = false;
    std::error_code ec;
    if (written) std::filesystem::rename(temp, out, ec);
    if (!written || ec) {
        std::fprintf(stderr, "evtasm: cannot write %s\n", out.c_str());
        std::filesystem::remove(temp, ec);
        return 1;
    }
    return 0;
}
