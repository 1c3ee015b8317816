/*
 * Builds the whole data tree in memory from a manifest, then either writes it to disk or compares
 * a folder with it. Writing and checking both start from ExpectedTree, so they share one idea of
 * what each file holds. The check first walks the folder for entries that don't belong, then reads
 * back each expected file. Plain files are compared byte for byte, while banks go through the
 * container reader so that a report can name the list or item that differs. Faults collect as
 * lines in the caller's vector, and success is judged by whether that vector grew.
 */
#include "tools/contentkit/writers/CkTree.h"

#include "game/frame/data/DataBankTypeTable.h"
#include "system/IzChunk.h"
#include "system/IzError.h"
#include "system/IzIZCA.h"
#include "tools/contentkit/writers/CkIzca.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// One file of the tree as the manifest has it. Banks keep their lists so that the
// checker can name the item that differs.
struct Expected {
    // Relative to the tree's root and written with forward slashes, since the check looks up
    // generic-form paths among these strings.
    std::string path;
    std::string bytes;
    bool bank;
    std::vector<std::vector<CkItem>> lists;
};

// Every file of the tree: the 265 banks in number order, then the manifest files.
// Empty when a bank cannot be built.
std::vector<Expected> ExpectedTree(const CkManifest& manifest, std::vector<std::string>* problems)
{
    // Maps a bank number to the manifest entry that fills it. An entry is filed under its own
    // number and under each variant's, so an entry 64 with a variant 32 is found under both, and
    // CkBankLists is told which one is wanted. If two entries claim a number, the later one wins.
    // The pointers refer into the manifest, which must outlive the map.
    std::map<int, const CkBank*> source;
    for (const CkBank& b : manifest.banks) {
        source[b.number] = &b;
        for (const CkVariant& v : b.variants)
            source[v.bank] = &b;
    }
    std::vector<Expected> tree;
    for (int n = 0; n < DATABANK_NUM; ++n) {
        auto it = source.find(n);
        std::vector<std::vector<CkItem>> lists;
        if (it != source.end())
            lists = CkBankLists(*it->second, n);
        // A number without a source passes empty lists here and must still yield bytes, because an
        // empty result counts as failure.
        std::string bytes = CkWriteBank(lists);
        if (bytes.empty()) {
            problems->push_back(CkLine("%s: the container builder failed", CkBankPath(n).c_str()));
            return {};
        }
        tree.push_back({CkBankPath(n), std::move(bytes), true, std::move(lists)});
    }
    for (const CkFile& f : manifest.files)
        tree.push_back({f.path, f.bytes, false, {}});
    return tree;
}

// A short read can mean the end of the file or an error, and ferror tells them apart. An empty
// file reads successfully as an empty string.
bool ReadFile(const fs::path& path, std::string* bytes)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bytes->clear();
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes->append(buffer, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write. Its
    // result counts because buffered data may only reach the disk, and fail, at that point.
    return fclose(f) == 0 && ok;
}

// A tag as text, with bytes that are not printable shown as '?'.
std::string TagText(const uint8_t* id)
{
    // The tag has no terminating zero, so the length is given. The range test below works whether
    // char is signed or not: a byte of 0x80 or more is either negative, thus below 0x20, or above
    // 0x7E.
    std::string t(reinterpret_cast<const char*>(id), 4);
    for (char& c : t)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return t;
}

// What the system library said while refusing a container, without its location
// prefix and line end.
std::string& Refusal()
{
    // The callback receives only the text piece and no context pointer, so the collected text has
    // to live in static storage. ContainerSound clears it before each check.
    static std::string text;
    return text;
}

void CollectRefusal(const char* piece) { Refusal() += piece; }

// The container check names its reason only on the system library's error output,
// which is caught here for the report line and then set back.
bool ContainerSound(const void* container, unsigned int length, std::string* why)
{
    // All three settings are read before any is changed, so that the caller's error output can be
    // put back exactly.
    const unsigned int mode = IzErrorGetOutputMode();
    const IzErrorOutputLevel level = IzErrorGetOutputLevel();
    const IzErrorOutputCallback callback = IzErrorGetOutputCallback();
    Refusal().clear();
    IzErrorSetOutputCallback(CollectRefusal);
    IzErrorSetOutputMode(IZ_ERROR_OUTPUT_CALLBACK);
    IzErrorSetOutputLevel(IZ_ERROR_OUTPUT_LEVEL_ERROR);
    const bool sound = IzIZCA_Check(container, length) == 1;
    IzErrorSetOutputLevel(level);
    IzErrorSetOutputMode(mode);
    IzErrorSetOutputCallback(callback);
    std::string text = Refusal();
    // The marker is 8 characters long, hence the + 8: "x broken: bad size.\n" becomes "bad size"
    // once the trailing dot and newline are stripped. Text without the marker is kept whole.
    size_t colon = text.find("broken: ");
    if (colon != std::string::npos)
        text = text.substr(colon + 8);
    while (!text.empty() && (text.back() == '\n' || text.back() == '.'))
        text.pop_back();
    *why = text;
    return sound;
}

// Checks one bank file read back through the container reader; one line per fault.
void CheckBank(const Expected& want, const std::string& bytes, std::vector<std::string>* problems)
{
    const char* path = want.path.c_str();
    const size_t before = problems->size();
    // The reader works on a word-aligned block, as the loader's heap block is.
    std::vector<uint32_t> block((bytes.size() + 3) / 4 + 1);
    // The block is rounded up to whole words plus one spare zeroed word: 5 bytes get 3 words, and
    // an empty file still gets one.
    memcpy(block.data(), bytes.data(), bytes.size());
    const auto* head = reinterpret_cast<const IzChunk*>(block.data());
    // The size test must come first, so that the id is read only when a full header is present.
    if (bytes.size() < IZ_CNK_HEADER_SIZE || head->IdNumber() != IZ_CNK_ID_IZCA) {
        problems->push_back(CkLine("%s: not an IZCA container", path));
        return;
    }
    std::string why;
    if (!ContainerSound(block.data(), static_cast<unsigned int>(bytes.size()), &why)) {
        problems->push_back(CkLine("%s: broken container (%s)", path, why.c_str()));
        return;
    }
    // The container's extent is the offset of the chunk behind it. The whole header of that chunk
    // must lie inside the file before its id is read.
    const uint64_t end = head->Extent();
    const auto* eofc = reinterpret_cast<const uint8_t*>(block.data()) + end;
    if (end + IZ_CNK_HEADER_SIZE > bytes.size() ||
        reinterpret_cast<const IzChunk*>(eofc)->IdNumber() != IZ_CNK_ID_EOFC) {
        problems->push_back(CkLine("%s: no end chunk after the container", path));
        return;
    }
    IzIZCA_Initialize(block.data(), nullptr, nullptr, static_cast<unsigned int>(bytes.size()));

    // A bank no manifest names is one list without entries.
    const std::vector<std::vector<CkItem>> placeholder(1);
    const auto& lists = want.lists.empty() ? placeholder : want.lists;
    const unsigned int listCount = IzIZCA_GetNumList(block.data());
    if (listCount != lists.size()) {
        problems->push_back(CkLine("%s: %u lists, its manifest has %zu", path, listCount, lists.size()));
        return;
    }
    // Items are numbered through all lists, not per list: after a list of 3, the first item of the
    // next list is item 3.
    int item = 0;
    for (unsigned int l = 0; l < listCount; ++l) {
        const unsigned int count = IzIZCA_GetNumCnkUnderList(block.data(), l);
        if (count != lists[l].size()) {
            problems->push_back(CkLine("%s: list %u holds %u items, its manifest %zu", path, l, count, lists[l].size()));
            // Skipping a list still advances by the manifest's count, so that items in later lists
            // keep their manifest numbers.
            item += int(lists[l].size());
            continue;
        }
        for (unsigned int i = 0; i < count; ++i, ++item) {
            const CkItem& w = lists[l][i];
            IzChunk* c = IzIZCA_GetCnk(block.data(), l, i);
            if (!c) {
                problems->push_back(CkLine("%s: item %d is an empty entry, its manifest has %s", path, item, w.Tag().c_str()));
                continue;
            }
            const std::string tag = TagText(c->id);
            // Compares the raw bytes rather than the printable text, in which different
            // unprintable bytes would all look like '?'.
            if (memcmp(c->id, w.tag, 4) != 0) {
                problems->push_back(CkLine("%s: item %d is %s, its manifest has %s", path, item, tag.c_str(),
                                         w.Tag().c_str()));
                continue;
            }
            const std::string chunk = CkChunkBytes(w);
            // The extents are compared first, so memcmp only runs when both chunks have the same
            // length.
            if (c->Extent() != chunk.size() || memcmp(c, chunk.data(), chunk.size()) != 0)
                problems->push_back(CkLine("%s: item %d (%s) differs from its manifest", path, item, tag.c_str()));
        }
    }
    // Catches differences outside the items, such as in the container's own tables or behind the
    // end chunk. It is reported only when nothing more exact was, and it compares the file's bytes
    // rather than the block, which was handed to the reader's initialisation.
    if (problems->size() == before && bytes != want.bytes)
        problems->push_back(CkLine("%s: differs from what its manifest writes", path));
}

} // namespace

bool CkWriteTree(const CkManifest& manifest, const std::string& dir, std::vector<std::string>* problems)
{
    if (!CkValidateManifest(manifest, problems))
        return false;
    // The vector may already hold lines from earlier calls, so failure shows as growth, not as a
    // non-empty vector.
    const size_t before = problems->size();
    const std::vector<Expected> tree = ExpectedTree(manifest, problems);
    if (problems->size() != before)
        return false;
    std::error_code ec;
    const fs::path root(dir);
    if (fs::exists(root, ec) && !fs::is_empty(root, ec)) {
        problems->push_back(CkLine("%s: exists and is not empty", dir.c_str()));
        return false;
    }
    // The folder was empty: on a failure, what was written so far goes again, so
    // that no half tree is left behind.
    auto fail = [&](const fs::path& what, const char* why) {
        problems->push_back(CkLine("%s: %s", what.c_str(), why));
        // Only the fixed tree folders are removed; the root itself stays, even if this call made
        // it.
        for (const char* folder : CK_TREE_FOLDERS)
            fs::remove_all(root / folder, ec);
        return false;
    };
    for (const char* folder : CK_TREE_FOLDERS)
        if (!fs::create_directories(root / folder, ec) && ec)
            return fail(root / folder, "cannot make the folder");
    for (const Expected& e : tree) {
        const fs::path p = root / e.path;
        // A manifest path may lie deeper than the fixed folders, so the parents are made for each
        // file.
        fs::create_directories(p.parent_path(), ec);
        if (ec || !WriteFile(p, e.bytes))
            return fail(p, "cannot write");
    }
    return true;
}

bool CkCheckTree(const CkManifest& manifest, const std::string& dir, std::vector<std::string>* problems)
{
    const size_t before = problems->size();
    if (!CkValidateManifest(manifest, problems))
        return false;
    const std::vector<Expected> tree = ExpectedTree(manifest, problems);
    if (problems->size() != before)
        return false;
    const fs::path root(dir);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        problems->push_back(CkLine("%s: no such folder", dir.c_str()));
        return false;
    }

    std::set<std::string> files, folders;
    for (const char* folder : CK_TREE_FOLDERS)
        folders.insert(folder);
    for (const Expected& e : tree) {
        files.insert(e.path);
        // Adds each ancestor of a file: "bgm/a/b.bin" allows "bgm/a" and "bgm". The loop ends at
        // the empty path, so the paths must be relative; the parent of "/" is "/" again.
        for (fs::path p = fs::path(e.path).parent_path(); !p.empty(); p = p.parent_path())
            folders.insert(p.generic_string());
    }
    for (const char* folder : CK_TREE_FOLDERS)
        if (!fs::is_directory(root / folder, ec))
            problems->push_back(CkLine("%s/: missing folder", folder));
    // The queries in the body also write to ec, but increment sets it anew before the condition
    // reads it. After the loop it therefore tells whether the walk itself failed.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = it->path().lexically_relative(root).generic_string();
        // is_directory follows links, so the link test is needed to send a link to a folder into
        // the stray branch.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            if (!folders.count(rel)) {
                problems->push_back(CkLine("%s/: stray folder", rel.c_str()));
                // Without this, everything inside a stray folder would be reported as well,
                // instead of one line for the folder.
                it.disable_recursion_pending();
            }
        } else if (!it->is_regular_file(ec) || it->is_symlink(ec) || !files.count(rel)) {
            problems->push_back(CkLine("%s: stray file", rel.c_str()));
        }
    }
    if (ec)
        problems->push_back(CkLine("%s: cannot list the tree (%s)", dir.c_str(), ec.message().c_str()));

    for (const Expected& e : tree) {
        const fs::path p = root / e.path;
        std::string bytes;
        // symlink_status does not follow links, so a link never passes for the file. Something of
        // the wrong kind at this path gets no line here, since the walk above reports it as stray;
        // only true absence is added.
        if (!fs::is_regular_file(fs::symlink_status(p, ec))) {
            if (!fs::exists(fs::symlink_status(p, ec)))
                problems->push_back(CkLine("%s: missing", e.path.c_str()));
            continue;
        }
        if (!ReadFile(p, &bytes)) {
            problems->push_back(CkLine("%s: cannot read", e.path.c_str()));
            continue;
        }
        if (e.bank)
            CheckBank(e, bytes, problems);
        else if (bytes != e.bytes)
            problems->push_back(CkLine("%s: differs from its manifest (%zu bytes, %zu expected)", e.path.c_str(),
                                     bytes.size(), e.bytes.size()));
    }
    return problems->size() == before;
}
