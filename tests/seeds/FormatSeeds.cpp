// Seeds of the fuzz targets over the system, platform, board, audio and test-program
// formats, each written by the project's writer of its format: the content kit's
// (archives, streams, fonts, banks, effect chunks), the test fixtures' (disk volumes,
// sound packages), the board library's own (backup records, chunk files, JVS
// requests) with the simulated board's answers, the HSL writer, and the test
// program's board-file writers. Where the target reads a wrapper around the bytes
// (a mode byte, lengths), the wrapper is laid out as the target's comment says.
#include "tests/seeds/FuzzSeeds.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/am_backup.h"
#include "board/am_chunkdata.h"
#include "board/am_jvs.h"
#include "hsl/MlHslParser.h"
#include "hsl/MlHslTree.h"
#include "platform/PlSimBoard.h"
#include "platform/PlSimJvs.h"
#include "platform/PlSystem.h"
#include "system/IzPad.h"
#include "testmode/tm_tgaloader.h"
#include "testmode/tools/TmBootFiles.h"
#include "tests/fixtures/AspkPackage.h"
#include "tests/fixtures/DiskVolumeImage.h"
#include "tools/contentkit/content/CkAudio.h"
#include "tools/contentkit/formats/CkAdx.h"
#include "tools/contentkit/formats/CkAfs.h"
#include "tools/contentkit/formats/CkFreeTypeFont.h"
#include "tools/contentkit/formats/CkManifest.h"
#include "tools/contentkit/writers/CkEffect.h"
#include "tools/contentkit/writers/CkFontItem.h"
#include "tools/contentkit/writers/CkIzca.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Cat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

class Sink {
public:
    Sink(const std::string& want, std::vector<FuzzSeed>& out) : want_(want), out_(out) {}
    // Whether the target's seeds are wanted at all.
    bool Wants(const char* target) const { return want_.empty() || want_ == target; }
    void Add(const char* target, const char* name, const Bytes& bytes)
    {
        if (Wants(target))
            out_.push_back({target, name, bytes});
    }

private:
    const std::string& want_;
    std::vector<FuzzSeed>& out_;
};

// ---- HSL texts: the pad's key-assign tree, written by the HSL writer ----

MlHslTree* Key(MlHslTree* port, const char* name, const char* kind)
{
    MlHslTree* key = port->AddChildTree();
    key->SetSymbol(name);
    key->SetProperty("KIND", MlHslData(kind));
    return key;
}

void Value(MlHslTree* key, const MlHslData& value) { key->AddChildTree()->SetData(value); }

// Buttons, a threshold axis each way and an analog range, on two ports.
std::string AssignText(int commentStyle)
{
    MlHslRoot root;
    MlHslTree* assign = root.AddChildTree();
    assign->SetSymbol("ASSIGN");
    MlHslTree* a = assign->AddChildTree();
    a->SetSymbol("ASSIGN_PORT_A");
    a->SetComment("the first pad");
    Value(Key(a, "IZ_PAD_A", "Btn"), MlHslData(0));
    Value(Key(a, "IZ_PAD_START", "Btn"), MlHslData(35));
    MlHslTree* up = Key(a, "IZ_PAD_UP", "Axe");
    Value(up, MlHslData(1));
    Value(up, MlHslData("<"));
    Value(up, MlHslData(-16000.0f));
    MlHslTree* down = Key(a, "IZ_PAD_DOWN", "Axe");
    Value(down, MlHslData(1));
    Value(down, MlHslData(">"));
    Value(down, MlHslData(16000.0f));
    MlHslTree* x = Key(a, "IZ_PAD_AKEY_X1", "Axe");
    for (int v : {0, -32767, 0, 32767})
        Value(x, MlHslData(v));
    MlHslTree* b = assign->AddChildTree();
    b->SetSymbol("ASSIGN_PORT_B");
    Value(Key(b, "IZ_PAD_B", "Btn"), MlHslData(2));
    MlHslTree* y = Key(b, "IZ_PAD_AKEY_Y1", "Axe");
    for (int v : {3, 32767, 0, -32767})
        Value(y, MlHslData(v));
    const MlString text = MlHslParser::WriteTree(&root, commentStyle);
    return text.GetText();
}

void HslSeeds(Sink& s, std::vector<std::string>& errors)
{
    if (!s.Wants("hsl_fuzz") && !s.Wants("IzPadAssign_fuzz"))
        return;
    for (int style : {0, 1}) {
        const std::string text = AssignText(style);
        MlHslRoot* back = MlHslParser::CreateTreeFromText(text.c_str());
        if (!back || !back->GetChildTree("ASSIGN")) {
            errors.push_back("hsl_fuzz: the written assign tree does not read back");
            delete back;
            return;
        }
        delete back;
        s.Add("hsl_fuzz", style ? "assign-commented" : "assign", Of(text));
        // Button bits and joystick axes, then the text.
        Bytes raw;
        Put32(raw, style ? 0x00000009u : 0x80000001u);
        for (int axis = 0; axis < IZ_JS_MAX_AXES; ++axis)
            Put32(raw, uint32_t(axis % 3 == 0 ? -20000 : axis % 3 == 1 ? 20000 : 0));
        s.Add("IzPadAssign_fuzz", style ? "assign-commented" : "assign", Cat(raw, Of(text)));
    }
}

// ---- Texts: the subtitle lines as the content holds them ----

void TextSeeds(Sink& s)
{
    if (!s.Wants("IzStringCnv_fuzz"))
        return;
    // A style and a limit byte, then the text: UTF-16 with a byte-order mark and CR LF
    // line ends, or the same lines as 8-bit text with LF.
    Bytes wide = {1, 40, 0xFF, 0xFE}, narrow = {2, 12};
    for (const std::vector<uint16_t>& line : CkSubtitleLines(0, 6)) {
        for (uint16_t u : line) {
            wide.push_back(uint8_t(u));
            wide.push_back(uint8_t(u >> 8));
            narrow.push_back(uint8_t(u < 0x80 ? u : '?'));
        }
        for (uint8_t c : {'\r', '\n'}) {
            wide.push_back(c);
            wide.push_back(0);
        }
        narrow.push_back('\n');
    }
    s.Add("IzStringCnv_fuzz", "subtitles-utf16", wide);
    s.Add("IzStringCnv_fuzz", "subtitles-8bit", narrow);
}

// ---- Sound: ADX streams, an AFS archive of them, sound-effect packages ----

void SoundSeeds(Sink& s, std::vector<std::string>& errors)
{
    if (s.Wants("adx_stream_fuzz") || s.Wants("PlAdxAfs_fuzz")) {
        const std::string mono = CkToneAdx(440.0, 1, 96, false);
        const std::string stereo = CkToneAdx(880.0, 2, 64, true);
        if (mono.empty() || stereo.empty()) {
            errors.push_back("adx_stream_fuzz: no ADX encoder");
        } else {
            s.Add("adx_stream_fuzz", "mono", Of(mono));
            s.Add("adx_stream_fuzz", "stereo-looping", Of(stereo));
            s.Add("adx_stream_fuzz", "loop-points", Of(CkAdxWithLoopPoints(mono, 16, 80)));
            s.Add("PlAdxAfs_fuzz", "two-streams", Of(CkMakeAfsArchive({mono, stereo})));
            s.Add("PlAdxAfs_fuzz", "empty-and-short-align", Of(CkMakeAfsArchive({std::string(), mono}, 16)));
        }
    }
    if (s.Wants("aspk_fuzz")) {
        AspkSlot plain{3, 0x10, 2, {{1, 0, 5}, {2, 1, 7}, {9, 2, 0}}, {}, false};
        AspkSlot withData{7, 0x22, 1, {{4, 3, 1}}, {11, 12, 13}, true};
        s.Add("aspk_fuzz", "one-slot", Of(MakeAspk("coin", {plain})));
        s.Add("aspk_fuzz", "user-data", Of(MakeAspk("stage", {plain, withData})));
    }
}

// ---- Fonts: the bank font blocks drawn with FreeType ----

void FontSeeds(Sink& s, std::vector<std::string>& errors)
{
    if (!s.Wants("hyfont_fuzz"))
        return;
    FreeTypeFont ft(kFtDejaVuSans, 11, 8, 16);
    if (!ft.ok()) {
        errors.push_back("hyfont_fuzz: the fonts are missing");
        return;
    }
    // Six blocks (ASCII, Shift-JIS, gaiji image, gaiji index, widths, Unicode
    // directory), each after the twelve bytes of their lengths; a block too long for its
    // length word is left out. The Unicode glyphs are read from block 0 or 1 as the
    // input's length is odd or even.
    auto blocks = [&](const std::vector<FtBytes>& b, bool evenLength) {
        Bytes out;
        for (const FtBytes& block : b) {
            const size_t n = block.size() <= 0xFFFF ? block.size() : 0;
            out.push_back(uint8_t(n));
            out.push_back(uint8_t(n >> 8));
        }
        for (const FtBytes& block : b)
            if (block.size() <= 0xFFFF)
                out.insert(out.end(), block.begin(), block.end());
        if ((out.size() % 2 == 0) != evenLength)
            out.push_back(0);
        return out;
    };
    FtBytes gaijiImage, gaijiIndex, glyphs, directory;
    ft.Gaiji(2, {{0xF040, 'G'}, {0xF041, 0x3042}}, &gaijiImage, &gaijiIndex);
    s.Add("hyfont_fuzz", "ascii-sjis-gaiji",
          blocks({ft.AsciiSet(2, false), ft.SjisSet(2, {0x8140, 0x82A0}), gaijiImage, gaijiIndex, ft.Widths(false), {}},
                 false));
    ft.Unicode(17, {'A', 'g', 0x3042}, 7, &glyphs, &directory);
    s.Add("hyfont_fuzz", "unicode", blocks({ft.AsciiSet(17, true), glyphs, {}, {}, ft.Widths(true), directory}, true));
}

// ---- Chunks: IZCA banks and the effect chunk's POF0 list ----

CkEffectData EmptyAndLeaf()
{
    CkEffectData d;
    d.trunks = {CkTrunkSlot{CkEmptyTrunk(), 0}, CkTrunkSlot{CkTexturedLeafTrunk(0), 1}};
    return d;
}

void ChunkSeeds(Sink& s, std::vector<std::string>& errors)
{
    if (s.Wants("izca_fuzz")) {
        s.Add("izca_fuzz", "lists", Of(CkWriteBank({{CkItem("HCCL", "cell"), CkItem("ABDA", "effect")}, {}, {CkItem("HSND", "pack")}})));
        s.Add("izca_fuzz", "effect-items",
              Of(CkWriteBank({{CkEffectDataItem(EmptyAndLeaf()), CkEffectResourceItem(CkEffectResources{})}})));
    }
    if (!s.Wants("SpChunk_fuzz"))
        return;
    // The effect chunk as the kit writes it: its records, then the POF0 chunk (a 16-byte
    // head, then the list) at the offset its word 0x18 holds.
    const std::string abda = CkWriteEffectData(EmptyAndLeaf());
    uint32_t pof0 = 0;
    if (abda.size() >= 0x1C)
        std::memcpy(&pof0, abda.data() + 0x18, 4);
    if (pof0 % 4 || pof0 / 4 > 0xFF || uint64_t(pof0) + 16 > abda.size()) {
        errors.push_back("SpChunk_fuzz: the effect chunk's records do not fit the target's chunk");
        return;
    }
    // Checked relocation: the mode, the records' words, the records, the list.
    Bytes checked = {1, uint8_t(pof0 / 4)};
    checked.insert(checked.end(), abda.begin(), abda.begin() + pof0);
    checked.insert(checked.end(), abda.begin() + pof0 + 16, abda.end());
    s.Add("SpChunk_fuzz", "effect-chunk", checked);
    // The writer's round trip: the same words as three-byte word numbers.
    Bytes words = {0};
    for (uint32_t at : CkPof0Words(abda)) {
        const uint32_t w = at / 4;
        words.insert(words.end(), {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
    }
    s.Add("SpChunk_fuzz", "effect-chunk-words", words);
}

// ---- The board: backup records, disks, chunk files, JVS ----

uint8_t g_backupMemory[512];

int BackupRead(uint32_t address, void* buffer, uint32_t size)
{
    std::memcpy(buffer, g_backupMemory + address, size);
    return int(size);
}

int BackupWrite(const void* buffer, uint32_t address, uint32_t size)
{
    std::memcpy(g_backupMemory + address, buffer, size);
    return int(size);
}

// A record pair of `image` (its first word and id bytes filled by the writer) written
// at 0 and 256 of a 512-byte memory, as the backup target lays it out.
Bytes BackupPair(Bytes image, bool crc, bool id)
{
    amBackupInit();
    static const AM_BACKUP_DEVICE kMemory = {sizeof g_backupMemory, 1, BackupRead, BackupWrite, nullptr};
    std::memset(g_backupMemory, 0, sizeof g_backupMemory);
    const uint32_t size = uint32_t(image.size());
    AM_BACKUP_RECORD pair[2] = {{&kMemory, 0, size, crc, id, "FUZZ"}, {&kMemory, 256, size, crc, id, "FUZZ"}};
    if (amBackupRecordWriteDup(image.data(), pair) != 0)
        return {};
    return Bytes(g_backupMemory, g_backupMemory + sizeof g_backupMemory);
}

Bytes Pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(seed + 7 * i);
    return b;
}

// The JVS request the target makes for (pick, param) pairs, and the simulated board's
// answer to it: requests through the board library, the answer frame as the bus
// returns it (after the board was given address 1).
Bytes JvsSeed(const std::vector<std::pair<uint8_t, uint8_t>>& commands, uint8_t param)
{
    PlSimJvsReset(1);
    AM_JVS_REQ req;
    amJvspClearPacket(&req, 0xFF);
    amJvspReqAddressSet(&req, 1);
    PlSimJvsDeliver(req.packet, req.length, nullptr);
    amJvspClearPacket(&req, 1);
    Bytes out = {uint8_t(commands.size())};
    for (auto [pick, p] : commands) {
        out.insert(out.end(), {pick, p});
        switch (pick % 16) {
        case 0: amJvspReqIoId(&req); break;
        case 3: amJvspReqSwInput(&req, p & 3, (p >> 2) & 7); break;
        case 4: amJvspReqCoinInput(&req, p & 7); break;
        case 5: amJvspReqAnalogInput(&req, p & 15); break;
        case 9: amJvspReqGeneralSwInput(&req, p); break;
        case 12: amJvspReqGeneralOutput1(&req, 1, &p); break;
        default: return {};
        }
    }
    out.push_back(param);
    const std::vector<uint8_t> answer = PlSimJvsDeliver(req.packet, req.length, nullptr);
    if (answer.empty())
        return {};
    out.insert(out.end(), answer.begin(), answer.end());
    PlSimJvsReset(1);
    return out;
}

// A chunk file holding `chunks`, written by the board's chunk-file writer in a
// folder of its own.
Bytes ChunkFile(const std::vector<std::pair<std::string, Bytes>>& chunks)
{
    char folder[] = "/tmp/varn-seed-XXXXXX";
    if (!mkdtemp(folder))
        return {};
    PlSetRoot(folder);
    amChunkDataInit();
    const char* path = "/chunks";
    Bytes bytes;
    if (amChunkDataCreateFile(path) == 0) {
        bool ok = true;
        for (const auto& [name, data] : chunks)
            ok = ok && amChunkDataSet(path, name.c_str(), data.data(), uint32_t(data.size())) == 0;
        std::ifstream in(std::string(folder) + path, std::ios::binary);
        if (ok)
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove((std::string(folder) + path).c_str());
    rmdir(folder);
    PlSetRoot(nullptr);
    return bytes;
}

void BoardSeeds(Sink& s, std::vector<std::string>& errors)
{
    if (s.Wants("am_backup_fuzz")) {
        // Flags (bit 0 CRC, bit 1 id), the image size less 4, two id bytes, the memory.
        for (uint8_t flags : {uint8_t(3), uint8_t(1), uint8_t(2)}) {
            const Bytes memory = BackupPair(Pattern(60, flags), flags & 1, flags & 2);
            if (memory.empty()) {
                errors.push_back("am_backup_fuzz: the record writer refused");
                continue;
            }
            const char* name = flags == 3 ? "crc-and-id" : flags == 1 ? "crc" : "id";
            s.Add("am_backup_fuzz", name, Cat({flags, 56, 'F', 'U'}, memory));
        }
    }
    if (s.Wants("PlSimState_fuzz")) {
        // A mode byte (bit 0 the EEPROM, else the SRAM; bit 1 the whole chip), then the
        // file: record pairs as the board's records are stored.
        const Bytes records = BackupPair(Pattern(120, 9), true, true);
        s.Add("PlSimState_fuzz", "eeprom-records", Cat({1}, records));
        s.Add("PlSimState_fuzz", "sram-records", Cat({0}, records));
        s.Add("PlSimState_fuzz", "sram-whole", Cat({2}, records));
    }
    if (s.Wants("am_disk_fuzz") || s.Wants("am_diskVolume_fuzz")) {
        DiskImageLayout small;
        small.segmentKb = 1;
        small.dataKb = 3;
        small.paddingKb = 0;
        const std::string release = DiskMakeImage(small);
        DiskImageLayout other = small;
        other.id = "WXYZ";
        other.seed = 5;
        other.dataKb = 2;
        const std::string header = release.substr(0, small.headerSize);
        s.Add("am_disk_fuzz", "release-header", Of(header));
        const Bytes chunks = ChunkFile({{"GBID", Of(header.substr(0, 64))}, {"NEXT", {1, 2, 3}}});
        if (chunks.empty())
            errors.push_back("am_disk_fuzz: the chunk-file writer failed");
        else
            s.Add("am_disk_fuzz", "gbid-chunk", chunks);
        // The mode byte (bit 0 seals the headers; these are sealed), then the volume.
        s.Add("am_diskVolume_fuzz", "release-skip-release",
              Cat({0}, Of(release + DiskMakeSkip() + DiskMakeImage(other))));
    }
    if (s.Wants("am_jvs_fuzz")) {
        const Bytes inputs = JvsSeed({{3, 2 | 2 << 2}, {4, 2}, {5, 8}}, 0x21);
        const Bytes identity = JvsSeed({{0, 0}, {9, 1}, {12, 0x40}}, 0x02);
        if (inputs.empty() || identity.empty()) {
            errors.push_back("am_jvs_fuzz: the simulated board did not answer");
        } else {
            s.Add("am_jvs_fuzz", "switches-coins-analog", inputs);
            s.Add("am_jvs_fuzz", "id-general", identity);
        }
    }
    if (s.Wants("PlSimScript_fuzz")) {
        // The script lines of a coin and a start, and of the other inputs, each line
        // checked by reading the text back.
        const std::vector<std::vector<PlSimScriptEntry>> scripts = {
            {{PlSimScriptEntry::COIN, 100, 0, 1, 4, 0},
             {PlSimScriptEntry::PLAYER, 160, 0, 1, 0x80, 0},
             {PlSimScriptEntry::PLAYER, 170, 0, 1, 0, 0}},
            {{PlSimScriptEntry::PUSH, 1, 0, 0, 0x0F, 0},
             {PlSimScriptEntry::SYSTEM, 60, 0, 0, 0x80, 0},
             {PlSimScriptEntry::ANALOG, 61, 0, 3, 0x8000, 0},
             {PlSimScriptEntry::PLAYER, 70, 0, 2, 0x41, 0x02},
             {PlSimScriptEntry::COIN, 90, 0, 2, 0x3FFF, 0}},
        };
        const char* const names[] = {"coin-and-start", "every-input"};
        for (size_t k = 0; k < scripts.size(); ++k) {
            std::string text = "# written from entries\n";
            for (const PlSimScriptEntry& e : scripts[k]) {
                char line[96] = "";
                switch (e.kind) {
                case PlSimScriptEntry::PUSH: snprintf(line, sizeof line, "%u push 0x%x\n", e.update, e.value); break;
                case PlSimScriptEntry::SYSTEM:
                    snprintf(line, sizeof line, "%u system %u 0x%x\n", e.update, e.board, e.value);
                    break;
                case PlSimScriptEntry::PLAYER:
                    snprintf(line, sizeof line, "%u player %u %u 0x%x 0x%x\n", e.update, e.board, e.unit, e.value,
                             e.second);
                    break;
                case PlSimScriptEntry::ANALOG:
                    snprintf(line, sizeof line, "%u analog %u %u %u\n", e.update, e.board, e.unit, e.value);
                    break;
                case PlSimScriptEntry::COIN:
                    snprintf(line, sizeof line, "%u coin %u %u %u\n", e.update, e.board, e.unit, e.value);
                    break;
                }
                text += line;
            }
            std::vector<PlSimScriptEntry> back;
            int bad = 0;
            if (!PlSimScriptParse(text.data(), text.size(), &back, &bad) || back.size() != scripts[k].size()) {
                errors.push_back("PlSimScript_fuzz/seed-" + std::string(names[k]) + " does not read back (line " +
                                 std::to_string(bad) + ")");
                continue;
            }
            s.Add("PlSimScript_fuzz", names[k], Of(text));
        }
    }
}

// ---- The test program's board files ----

void TestProgramSeeds(Sink& s)
{
    if (!s.Wants("tm_tga_fuzz") && !s.Wants("tm_abc_fuzz"))
        return;
    // A small labelled-looking picture: stripes and a flat run, so that both packet
    // kinds of the run-length form occur.
    TmAlphaImage img;
    img.w = 12;
    img.h = 6;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            img.alpha.push_back(uint8_t(y < 3 ? (x * 37 + y * 11) : 200));
    // The readers take the file from the info bytes on (offset 12); the first byte
    // picks the reader.
    const Bytes plain = TmTgaUncompressed(img), rle = TmTgaRunLength(img);
    s.Add("tm_tga_fuzz", "uncompressed", Cat({0}, Bytes(plain.begin() + 12, plain.end())));
    s.Add("tm_tga_fuzz", "run-length", Cat({1}, Bytes(rle.begin() + 12, rle.end())));
    // The metrics of the console font's 96 cells, and a longer table than the reader keeps.
    for (int glyphs : {TM_ABC_MIN_RECORDS, TM_GLYPH_MAX + 4}) {
        std::vector<uint8_t> abc = TmAbcHeader();
        for (int i = 0; i < glyphs; ++i) {
            const float rect[4] = {float(i % 16) / 16, float(i / 16) / 8, float(i % 16 + 1) / 16, float(i / 16 + 1) / 8};
            TmAbcPutGlyph(abc, rect, 1, 14, 1);
        }
        s.Add("tm_abc_fuzz", glyphs == TM_ABC_MIN_RECORDS ? "console" : "longer-than-kept", abc);
    }
}

} // namespace

void AddFormatSeeds(const std::string& target, std::vector<FuzzSeed>& out, std::vector<std::string>& errors)
{
    Sink s(target, out);
    HslSeeds(s, errors);
    TextSeeds(s);
    SoundSeeds(s, errors);
    FontSeeds(s, errors);
    ChunkSeeds(s, errors);
    BoardSeeds(s, errors);
    TestProgramSeeds(s);
}
