/*
 * Collects the content areas' contributions into one manifest, resolves the variants of a bank and
 * checks the whole for faults. Entries constructed during static initialisation add a name and a
 * function to a shared list, and CkCollectManifests later runs those functions in name order over
 * a single manifest. CkValidateManifest works on such a merged manifest, because clashes between
 * areas show only there. Variant items are addressed by one index that runs on across the bank's
 * lists.
 */
#include "tools/contentkit/formats/CkManifest.h"

#include "game/frame/data/DataBankTypeTable.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

// The name is kept as a bare pointer, so its text must live until the manifests are collected; a
// string literal does.
struct Registered {
    const char* name;
    CkManifestFunc func;
};

// A function-local list: manifest sources register from their static initialisers,
// whose order against this file's is not fixed.
std::vector<Registered>& Registry()
{
    static std::vector<Registered> list;
    return list;
}

bool TagPrintable(const CkItem& item)
{
    for (char c : item.tag)
        if (c < 0x21 || c > 0x7E)
            return false;
    return true;
}

// "dat/std.dat0": a manifest folder, then names without empty, "." or ".." parts.
bool FilePathFine(const std::string& path)
{
    size_t slash = path.find('/');
    if (slash == std::string::npos || path.find('\\') != std::string::npos)
        return false;
    std::string top = path.substr(0, slash);
    // The bank folder is itself listed in CK_TREE_FOLDERS, so it needs its own refusal here to
    // keep plain files from landing among the banks.
    if (top == CK_BANK_FOLDER ||
        std::none_of(std::begin(CK_TREE_FOLDERS), std::end(CK_TREE_FOLDERS), [&](const char* f) { return top == f; }))
        return false;
    size_t at = slash + 1;
    // A path ending in a slash leaves `at` at its length, where the part comes out empty, so
    // "dat/" and "dat/a/" are both refused.
    do {
        size_t end = path.find('/', at);
        std::string part = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (part.empty() || part == "." || part == "..")
            return false;
        at = end == std::string::npos ? end : end + 1;
    } while (at != std::string::npos);
    return true;
}

} // namespace

int CkBankNumber(const std::string& name)
{
    for (int i = 0; i < DATABANK_NUM; ++i)
        if (name == DataBankTypeTable[i].name)
            return i;
    return -1;
}

std::string CkBankPath(int bank)
{
    if (bank < 0 || bank >= DATABANK_NUM)
        return std::string();
    return std::string(CK_BANK_FOLDER) + "/" + DataBankTypeTable[bank].name + ".bnk";
}

std::vector<std::vector<CkItem>> CkBankLists(const CkBank& bank, int number)
{
    std::vector<std::vector<CkItem>> lists = bank.lists;
    for (const CkVariant& v : bank.variants) {
        if (v.bank != number)
            continue;
        for (const auto& [index, item] : v.replace) {
            // `i` goes down by each list's size until it falls inside one: with lists of 3 and 4
            // items, index 5 becomes 2 and hits the third item of the second list. An index
            // outside the bank changes nothing here; reporting it is left to CkValidateManifest.
            int i = index;
            for (auto& list : lists) {
                if (i >= 0 && i < int(list.size())) {
                    list[i] = item;
                    break;
                }
                i -= int(list.size());
            }
        }
    }
    return lists;
}

bool CkValidateManifest(const CkManifest& manifest, std::vector<std::string>* problems)
{
    size_t before = problems->size();
    std::set<int> named;
    auto claim = [&](int bank, const char* what) {
        // Banks and variants share one set, so a variant may not take the number of a bank either.
        // An out-of-range number is reported but not entered.
        if (bank < 0 || bank >= DATABANK_NUM)
            problems->push_back(CkLine("%s %d: no such bank", what, bank));
        else if (!named.insert(bank).second)
            problems->push_back(CkLine("%s: named by more than one manifest", CkBankPath(bank).c_str()));
    };
    for (const CkBank& b : manifest.banks) {
        claim(b.number, "bank");
        std::vector<const CkItem*> items;
        for (const auto& list : b.lists)
            for (const CkItem& item : list)
                items.push_back(&item);
        const std::string path = b.number >= 0 && b.number < DATABANK_NUM ? CkBankPath(b.number) : "bank";
        for (size_t i = 0; i < items.size(); ++i)
            if (!TagPrintable(*items[i]))
                problems->push_back(CkLine("%s: item %zu has a tag that is not four printable letters", path.c_str(), i));
        for (const CkVariant& v : b.variants) {
            claim(v.bank, "variant");
            for (const auto& [index, item] : v.replace) {
                if (index < 0 || index >= int(items.size()))
                    problems->push_back(CkLine("%s: variant %d replaces item %d, which the bank does not have",
                                             path.c_str(), v.bank, index));
                else if (item.Tag() != items[index]->Tag())
                    problems->push_back(CkLine("%s: variant %d replaces item %d (%s) with a %s", path.c_str(), v.bank,
                                             index, items[index]->Tag().c_str(), item.Tag().c_str()));
            }
        }
    }
    std::set<std::string> paths;
    for (const CkFile& f : manifest.files) {
        if (!FilePathFine(f.path))
            problems->push_back(CkLine("%s: not a file path inside a manifest folder", f.path.c_str()));
        else if (!paths.insert(f.path).second)
            problems->push_back(CkLine("%s: named by more than one manifest", f.path.c_str()));
    }
    // The part before each slash is looked up: "dat/a/b" asks for "dat" and "dat/a". A hit means
    // one name would have to be a file and a folder at once.
    for (const std::string& path : paths)
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            if (paths.count(path.substr(0, slash)))
                problems->push_back(CkLine("%s: lies inside the file %s", path.c_str(), path.substr(0, slash).c_str()));
    return problems->size() == before;
}

CkManifestEntry::CkManifestEntry(const char* name, CkManifestFunc func) { Registry().push_back({name, func}); }

CkManifest CkCollectManifests()
{
    // Sorting a copy leaves the registry as it was; the stable sort keeps equal names in
    // registration order.
    std::vector<Registered> list = Registry();
    std::stable_sort(list.begin(), list.end(),
                     [](const Registered& a, const Registered& b) { return strcmp(a.name, b.name) < 0; });
    CkManifest all;
    for (const Registered& r : list)
        r.func(all);
    return all;
}

std::string CkLine(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}
