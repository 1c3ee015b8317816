// What the content generator writes, described as data: banks of chunk items and
// plain files of the data folder tree. Each content area writes one manifest
// function and registers it; the generator collects them all.
//
// Rules every manifest keeps, because the game's readers rely on them:
// - a bank's items are numbered across its lists in order, and the game names content
//   by (bank, item), so an item is only ever of the kind its readers expect there;
// - a language or mild variant is the same bank with some items replaced, written
//   under the variant bank's own name, so each replacement keeps its item's tag;
// - banks are read whole through a sector-based file system, so their files reach
//   the loader rounded up with zero bytes; nothing may depend on a file's exact size.
#pragma once

#include <string>
#include <utility>
#include <vector>

// One chunk of a bank: a 16-byte head (tag, data size, header size, a zero word)
// followed by the payload. Blocks whose own head carries fields at fixed offsets from
// the chunk's start (font glyph sets and directories) give those head bytes after the
// first 16 in `head`; the header size then counts them.
struct CkItem {
    char tag[4];
    std::string payload;
    std::string head;

    CkItem(const char (&t)[5], std::string data, std::string extraHead = std::string())
        : tag{t[0], t[1], t[2], t[3]}, payload(std::move(data)), head(std::move(extraHead)) {}
    std::string Tag() const { return std::string(tag, 4); }
};

// A bank written again under another bank's name with some items replaced (item
// index across the lists, replacement of the same tag).
struct CkVariant {
    int bank;
    std::vector<std::pair<int, CkItem>> replace;
};

struct CkBank {
    int number;
    std::vector<std::vector<CkItem>> lists;
    std::vector<CkVariant> variants;
};

// A file outside the banks' folder: a path relative to the tree's top ("dat/std.dat0",
// "bgm/bgm.afs") and its bytes.
struct CkFile {
    std::string path;
    std::string bytes;
};

struct CkManifest {
    std::vector<CkBank> banks;
    std::vector<CkFile> files;
};

// Folders of the tree: "test" holds the banks, the others hold manifest files.
constexpr const char* CK_BANK_FOLDER = "test";
constexpr const char* CK_TREE_FOLDERS[] = {"test", "dat", "bgm", "sfd", "afs", "shader"};

// The bank with that file name (without ".bnk"), or -1.
int CkBankNumber(const std::string& name);
// The bank's path in the tree, "test/<name>.bnk"; empty outside 0..264.
std::string CkBankPath(int bank);

// The items of a bank in item order, variants applied for `number` (the bank itself
// or one of its variants).
std::vector<std::vector<CkItem>> CkBankLists(const CkBank& bank, int number);

// Checks a manifest before anything is written: banks and variants in range and
// named once, replacements in range and of their item's tag, tags of four printable
// characters, file paths inside a manifest folder and named once. Appends one line
// per fault; true when there was none.
bool CkValidateManifest(const CkManifest& manifest, std::vector<std::string>* problems);

// Registration of the content areas' manifests: a static CkManifestEntry in a
// manifest source adds its function, which appends to the manifest it is given.
typedef void (*CkManifestFunc)(CkManifest& into);

class CkManifestEntry {
public:
    CkManifestEntry(const char* name, CkManifestFunc func);
};

// Every registered manifest, called in name order, appended into one.
CkManifest CkCollectManifests();

// One line of a fault report, formatted into a bounded buffer (longer lines are cut).
std::string CkLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
