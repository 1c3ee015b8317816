// The seed inputs of the fuzz targets, built from code: model data images (each
// checked first: a seed the checker refuses would teach the fuzzer nothing about the
// readers behind it), raw byte inputs and small movies. fuzz_seeds writes them into
// the libFuzzer corpus folders; the replay test feeds them to the targets in memory.
#include "tests/seeds/FuzzSeeds.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/stage/events/EventCommands.h"
#include "nnlib/Camera/nnCamera.h"
#include "nnlib/nnBinImage.h"
#include "tests/fixtures/AdxStream.h"
#include "tests/fixtures/DblkOneCast.h"
#include "tests/fixtures/EffectSample.h"
#include "tests/fixtures/MovieFixture.h"
#include "tests/fixtures/NnMorphCube.h"
#include "tests/fixtures/NnWhiteCube.h"
#include "tests/fixtures/SubtitleFontItem.h"
#include "tests/fuzz/EffectModuleIds.h"
#include "tools/contentkit/content/CkBgCollision.h"
#include "tools/contentkit/content/CkEnemyCollisionItems.h"
#include "tools/contentkit/content/CkTutorialRecording.h"
#include "tools/contentkit/formats/CkDds.h"
#include "tools/contentkit/writers/CkEnemyCollision.h"
#include "tools/contentkit/events/CkEventScript.h"
#include "tools/contentkit/figure/CkFigure.h"
#include "tools/contentkit/writers/CkFontItem.h"
#include "tools/contentkit/writers/CkIzca.h"
#include "tools/contentkit/formats/CkMbun.h"
#include "tools/contentkit/formats/CkNnImage.h"
#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/content/CkSceneTemplate.h"
#include "tools/contentkit/formats/CkTexContainers.h"
#include "tools/contentkit/formats/CkVcue.h"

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

// A light of every animated kind, with a motion of its colour, intensity, position,
// fall-off, target and cone.
void LightKinds(NnImageBuilder& b) {
    NnMotionDesc m{NN_MOTION_KIND_LIGHT | NN_MOTION_PLAY_REPEAT, 0, 30, {}};
    auto sub = [](uint32_t channel, int32_t count, NnKeyBytes keys) {
        return NnSubMotionDesc{channel, 2 | NN_MOTION_PLAY_REPEAT, 0, 0, 30, 0, 30, count, keys.bytes};
    };
    m.subs.push_back(sub(0xE00000, 2, NnKeyBytes().F(0).F(1).F(1).F(1).F(30).F(0.2f).F(0.4f).F(0.6f)));
    m.subs.push_back(sub(0x2000000, 2, NnKeyBytes().F(0).F(1).F(30).F(0.5f)));
    m.subs.push_back(sub(0x700, 2, NnKeyBytes().F(0).F(0).F(5).F(0).F(30).F(10).F(5).F(0)));
    m.subs.push_back(sub(0x8000000, 2, NnKeyBytes().F(0).F(20).F(30).F(40)));
    m.subs.push_back(sub(0x1C0000, 2, NnKeyBytes().F(0).F(0).F(0).F(0).F(30).F(1).F(0).F(1)));
    m.subs.push_back(sub(0x20000000 | 0x8, 2, NnKeyBytes().F(0).I(0x1000).F(30).I(0x2000)));
    NnWriteMotion(b, "NLML", m);
    NnWriteKindRecord(b, "NLLI", 4, {0, 1, 1, 1, 1, 1, 0, 5, 0, 0, 0, 0, 0, 0, 5, 30});
    NnWriteKindRecord(b, "NLLI", 2, {0, 1, 1, 1, 1, 1, 0, 5, 0, 5, 30});
    NnWriteKindRecord(b, "NLLI", 1, {0, 1, 1, 1, 1, 1, 0, -1, 0});
    NnWriteKindRecord(b, "NLLI", 32, {0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

// A morph motion alone, for the morph handles.
void MorphMotion(NnImageBuilder& b) {
    NnMotionDesc motion;
    motion.type = 8;
    motion.start = 0;
    motion.end = 30;
    NnWriteMotion(b, "NLMM", motion);
}

// A cube whose two targets replace its positions, with a texture list and names.
void MorphCube(NnImageBuilder& b) {
    NnWriteTexFileList(b, 1);
    NnWriteObject(b, NnUnitCube());
    NnWriteMorphTargets(b, {NnCubePositionTarget(2.0f), NnCubePositionTarget(-1.0f)});
    NnWriteNodeNames(b, NND_NODENAME_SORT_INDEX, {{0, "root"}});
}

// A parallel light and its motion.
void LightMotion(NnImageBuilder& b) {
    NnWriteKindRecord(b, "NLLI", 1, std::vector<float>(9, 0.5f));
    NnWriteMotion(b, "NLML", NnMotionDesc{4, 0, 5, {}});
}

const Seed kSeeds[] = {
    {"nnbin_fuzz", "cube", [](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); }},
    {"hycontainer_fuzz", "cube", [](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); }},
    {"nnbin_fuzz", "chain", [](NnImageBuilder& b) { NnWriteObject(b, NnTwoBoneChain()); }},
    {"nnbin_fuzz", "strip", [](NnImageBuilder& b) { NnWriteObject(b, NnSkinnedStrip()); }},
    {"nnbin_fuzz", "motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); }},
    {"nnbin_fuzz", "every", NnWriteEveryChunk},
    {"nnbin_fuzz", "camera-motion", CameraKinds},
    {"nnbin_fuzz", "light-motion", LightKinds},
    {"nnmotion_fuzz", "motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); }},
    {"nnmotion_fuzz", "camera-motion", CameraKinds},
    {"nnmotion_fuzz", "light-motion", LightKinds},
    {"hymotion_fuzz", "camera-motion", CameraKinds},
    {"hymotion_fuzz", "light-motion", LightKinds},
    {"hymotion_fuzz", "every", NnWriteEveryChunk},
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
    {"nnessence_fuzz", "cube", [](NnImageBuilder& b) { NnWriteObject(b, NnUnitCube()); }},
    {"nnessence_fuzz", "layouts", [](NnImageBuilder& b) { NnWriteObject(b, NnEveryLayout()); }},
    {"nnessence_fuzz", "strip", [](NnImageBuilder& b) { NnWriteObject(b, NnSkinnedStrip()); }},
    {"nnessence_fuzz", "morph-cube", MorphCube},
    {"nnessence_fuzz", "every", NnWriteEveryChunk},
    {"nnessence_fuzz", "motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); }},
    {"nnessence_fuzz", "morph-motion", MorphMotion},
    {"nnessence_fuzz", "camera-motion", [](NnImageBuilder& b) {
         NnWriteUpVectorCamera(b);
         NnWriteMotion(b, "NLMC", NnUpVectorCameraMotion());
     }},
    {"nnessence_fuzz", "light-motion", LightMotion},
    {"hymodel_fuzz", "every", NnWriteEveryChunk},
    {"hymodel_fuzz", "morph-cube", MorphCube},
    {"hymodel_fuzz", "targets-then-cube", [](NnImageBuilder& b) {
         NnWriteMorphTargets(b, {NnCubePositionTarget(2.0f)});
         NnWriteObject(b, NnUnitCube());
     }},
    {"hymodel_fuzz", "targets-alone", [](NnImageBuilder& b) {
         NnMorphTargetDesc t;
         t.lists.resize(2);
         t.lists[0].format = NND_VTXFMT_POSITION | NND_VTXFMT_NORMAL;
         t.lists[0].arrays = {{NND_VTXFMT_POSITION, NnBytes(std::vector<float>(24, 1.0f))},
                              {NND_VTXFMT_NORMAL | NND_MORPH_DIFFERENCE, NnBytes(std::vector<float>(24, 0.5f))}};
         t.lists[1].format = NND_VTXFMT_COLOR | NND_VTXFMT_TEXCOORD0;
         t.lists[1].arrays = {{NND_VTXFMT_COLOR, std::vector<uint8_t>(32, 200)},
                              {NND_VTXFMT_TEXCOORD0, NnBytes(std::vector<int16_t>(16, -3))}};
         NnWriteMorphTargets(b, {t, NnCubePositionTarget(2.0f)});
     }},
    {"nnbin_fuzz", "targets-alone", [](NnImageBuilder& b) {
         NnWriteMorphTargets(b, {NnCubePositionTarget(2.0f), NnCubePositionTarget(-1.0f)});
     }},
    {"hymodel_fuzz", "morph-motion", MorphMotion},
    {"hymodel_fuzz", "motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", NnShortNodeMotion()); }},
    {"hynnbin_fuzz", "every", NnWriteEveryChunk},
    {"hynnbin_fuzz", "camera-motion", CameraKinds},
    {"hynnbin_fuzz", "light-motion", LightKinds},
    // The resident banks' figures, motions and cameras, as mkfs writes them.
    {"nnbin_fuzz", "zako", [](NnImageBuilder& b) { CkWriteModel(b, CkFigureDesc{52, {}, 0.6f}); }},
    {"hymodel_fuzz", "player", [](NnImageBuilder& b) { CkWriteModel(b, CkFigureDesc{41, {}, 0.6f}); }},
    {"hymodel_fuzz", "figure-motion", [](NnImageBuilder& b) { NnWriteMotion(b, "NLMO", CkNodeMotion(4, 1, 120)); }},
    {"hynnbin_fuzz", "resident-camera", [](NnImageBuilder& b) { CkWriteCamera(b, 10, 2, 120); }},
    {"hynnbin_fuzz", "chain-motion", [](NnImageBuilder& b) {
         NnWriteObject(b, NnTwoBoneChain());
         NnWriteMotion(b, "NLMO", NnShortNodeMotion());
     }},
};

// Seeds of raw bytes: the texture target's first byte picks its road (bits 2 and up:
// 0 texture list, 1 index block, 2 framework DDS upload, 3 DDM walk, 4 layer DDS
// upload, 5 DDS essence, 6 DDM essence; bits 0 and 1 its switches), the container follows.
struct ByteSeed {
    const char* target;
    const char* name;
    std::function<std::vector<uint8_t>()> write;
};

std::vector<uint8_t> Road(uint8_t mode, const std::vector<uint8_t>& item) {
    std::vector<uint8_t> out = {mode};
    out.insert(out.end(), item.begin(), item.end());
    return out;
}

std::vector<uint8_t> SmallDxt1() { return dds::Image(8, 8, 2, dds::Dxt("DXT1"), 1); }
std::vector<uint8_t> SmallPlain(int row) { return dds::Image(4, 2, 2, dds::MaskFormats()[size_t(row)], 1); }

// The cell-sprite spangle target: raw mode, the scene block's length, the scene and
// crop blocks of one animated cast.
std::vector<uint8_t> CellSpriteBlocks() {
    Dblk::OneCastLayout layout;
    layout.endFrames = {40, 0};
    Dblk::Scene scene = Dblk::OneCast(layout);
    for (Dblk::Bank& bank : scene.banks)
        bank.motions[0].x = {false, {{1, 0.0f, 0}, {1, 20.0f, 30}}};
    const Dblk::TexCrops crops = Dblk::CropLists({{0, 0.0f, 0.0f, 1.0f, 1.0f}});
    const std::string sb = Dblk::WriteScene(scene).Bytes(), tb = Dblk::WriteTexCrops(crops).Bytes();
    std::vector<uint8_t> out = {1, 0, uint8_t(sb.size()), uint8_t(sb.size() >> 8)};
    out.insert(out.end(), sb.begin(), sb.end());
    out.insert(out.end(), tb.begin(), tb.end());
    return out;
}

// The same target with the scene template and its crop table, as the sprite banks hold them.
std::vector<uint8_t> SceneTemplateBlocks() {
    const std::string sb = CkSceneBlock(), tb = CkCropBlock();
    std::vector<uint8_t> out = {1, 0, uint8_t(sb.size()), uint8_t(sb.size() >> 8)};
    out.insert(out.end(), sb.begin(), sb.end());
    out.insert(out.end(), tb.begin(), tb.end());
    return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The texture-file target: flags, minification and magnification codes, the name's
// length and the name, then the bytes of the one file in the texture directory.
std::vector<uint8_t> TexFileEntry(uint8_t flags, const std::string& name, const std::vector<uint8_t>& file) {
    std::vector<uint8_t> out = {flags, 5, 1, uint8_t(name.size())};
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

// The effect-data target: a mode byte, the ABDA chunk's length (u16), the ABDA chunk,
// the ABRS chunk.
std::vector<uint8_t> EffectBytes(uint8_t mode, const std::string& abda, const std::string& abrs) {
    std::vector<uint8_t> out = {mode, uint8_t(abda.size()), uint8_t(abda.size() >> 8)};
    out.insert(out.end(), abda.begin(), abda.end());
    out.insert(out.end(), abrs.begin(), abrs.end());
    return out;
}

std::vector<uint8_t> EffectChunks(uint8_t mode, const CkEffectData& data, const CkEffectResources& resources) {
    return EffectBytes(mode, CkWriteEffectData(data), CkWriteEffectResources(resources));
}

CkEffectResources DdsAndVirtual() {
    CkEffectResources r;
    r.resources = {{CkResourceChunk("DDS ", std::string(64, 'd')), 0}, {"", 4}};
    return r;
}

CkEffectData StandIns() {
    CkEffectData d;
    d.trunks = {CkTrunkSlot{CkEmptyTrunk(), 0}, CkTrunkSlot{CkTexturedLeafTrunk(0), 1}};
    return d;
}

// The effect-set target's data: a short textured trunk whose timed messages are of
// every kind the play callback knows, and resources named by ids the category table
// has and has not.
CkEffectData MessageTrunks() {
    CkTrunk t = CkTexturedLeafTrunk(0);
    t.length = 3;
    t.messages = {{1, 0, 2}, {1, 1, 10012180}, {2, 10, 32015}, {2, 20, 60005}, {2, 7, 1}};
    CkEffectData d;
    d.trunks = {CkTrunkSlot{t, 0}, CkTrunkSlot{CkEmptyTrunk(), 0}};
    return d;
}

uint32_t WordOf(const std::string& bytes, uint32_t at) {
    uint32_t w = 0;
    std::memcpy(&w, bytes.data() + at, 4);
    return w;
}

void SetWordOf(std::string& bytes, uint32_t at, uint32_t w) { std::memcpy(bytes.data() + at, &w, 4); }

// The stand-in trunks whose POF0 list also names `extra` (the words the kernel reads
// as values, or a word of the list's own chunk), or names its first word twice.
std::vector<uint8_t> Pof0Seed(const std::vector<uint32_t>& extra, bool twice) {
    const std::string abda = CkWriteEffectData(StandIns());
    std::vector<uint32_t> words = CkPof0Words(abda);
    for (uint32_t w : extra)
        words.push_back(w == 0 ? WordOf(abda, 0x18) + 4 : w);
    return EffectBytes(0, CkRelistPof0(abda, words, twice), CkWriteEffectResources(DdsAndVirtual()));
}

// The sample data laid out so that its chunk ends in a byte that is not 0 (a list
// code; the list's length grows with the branch's chains), and the listed word of
// its node name.
std::string SampleEndingInACode(uint32_t* nameWord) {
    std::string abda;
    for (int chains = 0; chains < 8; ++chains) {
        CkEffectData d = CkSampleEffectData();
        for (int k = 0; k < chains; ++k)
            d.trunks[0].trunk->branches[0].chains.push_back(CkBranchChain{0, 0, 0});
        abda = CkWriteEffectData(d);
        if (abda.back() != '\0')
            break;
    }
    for (uint32_t w : CkPof0Words(abda))
        if (abda.compare(WordOf(abda, w), 8, std::string("Bone_03", 8)) == 0)
            *nameWord = w;
    return abda;
}

// A node name that starts on the chunk's last byte: no zero ends it.
std::vector<uint8_t> UnterminatedNameSeed() {
    uint32_t name = 0;
    std::string abda = SampleEndingInACode(&name);
    SetWordOf(abda, name, uint32_t(abda.size() - 1));
    return EffectBytes(0, abda, CkWriteEffectResources(DdsAndVirtual()));
}

// Resources whose header counts more entries than the chunk holds (`count`), or whose
// first resource chunk's size runs past the end.
std::vector<uint8_t> ResourceSeed(bool count) {
    std::string abrs = CkWriteEffectResources(DdsAndVirtual());
    const uint32_t size = uint32_t(abrs.size());
    if (count)
        SetWordOf(abrs, 0x14, size / 8);
    else
        SetWordOf(abrs, WordOf(abrs, 0x1C) + 4, size);
    return EffectBytes(0, CkWriteEffectData(StandIns()), abrs);
}

// The re-solve mode on a solved chunk: the four bytes after the ABDA chunk choose the
// word changed (its index) and the offset it is made to name (plus 64).
std::vector<uint8_t> ResolveSeed(const std::string& abda, uint32_t word, uint32_t target) {
    const uint32_t at = word / 4, value = target + 64;
    const std::string tail = {char(at), char(at >> 8), char(value), char(value >> 8)};
    return EffectBytes(2, abda, tail);
}

CkEffectResources VirtualIds() {
    CkEffectResources r;
    for (uint32_t id : {80020000u, 80010000u, 80000000u, 99010400u, 80040000u, 0xFFFFFFFFu, 80020000u})
        r.resources.push_back({"", id});
    return r;
}

// The module target: the selector of module `id`, record flags, window start and end
// in quarter units, the emission byte (2: one leaf, or three for the place emitters),
// step choices, a 64-bit mask of the block's reference words, then the parameter block.
std::vector<uint8_t> ModuleSeed(uint32_t id, uint8_t flags, uint8_t end, uint8_t choices, uint64_t refs,
                                const std::string& block) {
    std::vector<uint8_t> out = {EffectFuzzSelector(id), flags, 4, end, 2, choices};
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(refs >> (8 * i)));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

std::vector<uint8_t> TranslateSeed(uint32_t id, int mode, int type) {
    CkTranslate t;
    t.id = id;
    t.value[0] = 0.5f;
    t.value[1] = -1.0f;
    t.max[0] = 2.0f;
    t.ends[0] = 1.0f;
    t.ends[3] = -2.0f;
    t.phase = 30.0f;
    t.endRanges[1][1] = 3.0f;
    t.randomMode = mode;
    t.counter = int32_t(id % 4);
    t.vectorType = type;
    return ModuleSeed(id, 0x3, 40, 0xE4, 0, CkTranslateBlock(t)->bytes);
}

// A goal list of two entries laid out inside the block, every reference an offset
// from the block's start: the list, its table, the two entry references, the entries
// (target x, y, z, interpolation, duration, power, curve, continue, jump).
std::vector<uint8_t> GoalSeed(uint32_t counter, uint32_t id = 9100) {
    CkBlock b;
    b.U32(8).U32(counter);
    b.U32(2).U32(16);
    b.U32(24).U32(32);
    b.U32(0).U32(40).U32(0).U32(76);
    b.F32(1).F32(2).F32(3).I32(0).F32(4).F32(1).U32(0).I32(1).I32(1);
    b.F32(-1).F32(0).F32(5).I32(2).F32(3).F32(2).U32(1).I32(1).I32(0);
    const uint64_t refs = 1u << 0 | 1u << 3 | 1u << 4 | 1u << 5 | 1u << 7 | 1u << 9;
    return ModuleSeed(id, 0x1, 0xFF, 0xFF, refs, b.bytes);
}

// Rotate, scale and path-translate modules by their place in the target's id list
// (9 to 12 ids 8 to 11, 13 to 24 ids 20 to 31, 25 to 35 ids 40 to 50, 36 the wrap).
std::vector<uint8_t> RotateScaleSeed(uint32_t id, int mode, int32_t uniform) {
    CkTranslate t;
    t.id = id;
    t.value[0] = 30.0f;
    t.value[1] = -0.5f;
    t.max[0] = 90.0f;
    t.ends[1] = 45.0f;
    t.phase = 30.0f;
    t.endRanges[1][1] = 60.0f;
    t.randomMode = mode;
    t.counter = int32_t(id % 4);
    return ModuleSeed(id, 0x3, 40, 0x4E, 0, CkRotateScaleBlock(t, uniform)->bytes);
}

// Two translate goal points laid out as GoalSeed's entries, 44 bytes each: one at a
// node of the coordinate model, one relative to the parent.
std::vector<uint8_t> TranslateGoalSeed() {
    CkBlock b;
    b.U32(8).U32(1);
    b.U32(2).U32(16);
    b.U32(24).U32(32);
    b.U32(0).U32(40).U32(0).U32(84);
    b.F32(1).F32(2).F32(3).I32(0).F32(4).F32(1).U32(0).I32(-1).I32(2).I32(1).I32(1);
    b.F32(-1).F32(0).F32(5).I32(2).F32(3).F32(2).U32(1).I32(2).I32(0).I32(1).I32(0);
    const uint64_t refs = 1u << 0 | 1u << 3 | 1u << 4 | 1u << 5 | 1u << 7 | 1u << 9;
    return ModuleSeed(8, 0x1, 0xFF, 0x9C, refs, b.bytes);
}

// A block and every block it refers to, laid out one after the other; each reference
// becomes an offset from the start and is marked in the mask (the first 64 words).
std::vector<uint8_t> FlatModuleSeed(uint32_t id, uint8_t choices, const CkBlockPtr& root) {
    std::map<const CkBlock*, uint32_t> at;
    std::vector<const CkBlock*> order;
    std::function<void(const CkBlock*)> place = [&](const CkBlock* b) {
        if (!at.emplace(b, 0).second) return;
        order.push_back(b);
        for (const CkBlock::Ref& r : b->refs) place(r.to.get());
    };
    place(root.get());
    std::string out;
    for (const CkBlock* b : order) {
        at[b] = uint32_t(out.size());
        out += b->bytes;
        out.resize((out.size() + 3) / 4 * 4, '\0');
    }
    uint64_t refs = 0;
    for (const CkBlock* b : order) {
        for (const CkBlock::Ref& r : b->refs) {
            const uint32_t pos = at[b] + r.at, to = at[r.to.get()];
            std::memcpy(&out[pos], &to, 4);
            if (pos / 4 < 64) refs |= uint64_t(1) << (pos / 4);
        }
    }
    return ModuleSeed(id, 0x1, 0xFF, choices, refs, out);
}

// A send-param or colour module of every variant with one shared set of parameters;
// selectors follow the eight translate animators and the goal probe, in the order of
// the class tables.
CkScalarRandomGoalEntry SeedRandomGoal() {
    CkScalarRandomGoalEntry r;
    r.target[1] = 3;
    r.duration[1] = 2;
    return r;
}

std::vector<uint8_t> SendSeed(uint32_t id) {
    CkSendParam s;
    s.id = id;
    s.numbers = {0, 1};
    s.value = 1.5f;
    s.range[1] = 2;
    s.counter = 1;
    s.randomMode = int32_t(id % 4);
    s.clampMode = 2;
    s.clampMax = 1;
    s.period = 8;
    s.second = 1;
    s.periodRange[0] = 4;
    s.goals = {{1, 0, 2, 1, 0, 1, 1}, {-1, 2, 3, 2, 1, 1, 0}};
    s.randomGoals = {SeedRandomGoal(), SeedRandomGoal()};
    s.keys = {{2, 1, 0, 0, 0, 0, 0}, {2, 3, 0.5f, 0, 0, 0, 0}, {0, -1, 0, 0, 0, 0, 0}};
    return FlatModuleSeed(id, uint8_t(0xE4 ^ id), CkSendParamBlock(s));
}

std::vector<uint8_t> ColorSeed(uint32_t id) {
    CkMaterialColor c;
    c.id = id;
    c.target = int32_t(id & 1);
    c.randomMode = 3;
    c.range[0][1] = 1;
    c.period = 8;
    c.ends[1][0] = 1;
    c.endRanges[2][1][1] = 1;
    for (auto& g : c.goals) g = {{0.5f, 0, 2, 1, 0, 1, 0}};
    for (auto& g : c.randomGoals) g = {SeedRandomGoal()};
    c.stops = {{0, {1, 0, 0, 1}}, {20, {0, 1, 0, 1}}};
    return FlatModuleSeed(id, uint8_t(0x1B ^ id), CkMaterialColorBlock(c));
}

// The texture, UV and screen texture modules, with the writer's blocks laid out flat.
CkBlockPtr TextureSeedBlock(uint32_t id) {
    switch (id) {
    case 250:
    case 251:
    case 255: return CkTextureKeysBlock(id, {{1, 0, 2, 4, 0, 5}, {0, 1, 0, 3, 2, 4}, {2.5f, 0, 1, 2, 0, 3}}, 1, 1);
    case 253: return CkTextureSurfaceEasyBlock({0.5f, 0, 1, 1, 0, 1, 1});
    case 254: return CkTexturePatternEasyBlock({0.5f, 4, 0, 0, 2, 14, 1, 1, 0, 1});
    case 256: return CkTextureSetBlock({1, 1, 2, 1});
    case 611: {
        CkTexScreen t;
        t.coordinate = 0;
        t.scroll[0] = 0.3f;
        t.scrollEnd = -1;
        for (int i = 0; i < 4; ++i) {
            t.corners[i].end[0] = float(i * 10);
            t.corners[i].moveEnd = 4;
            t.corners[i].colorEnd = 6;
        }
        return CkTexScreenBlock(t);
    }
    default: {
        CkUv u;
        u.id = id;
        u.speed[0] = 0.3f;
        u.speed[1] = -1.5f;
        u.period = 6;
        u.u[1] = 1;
        u.counter = id % 4;
        u.uRanges = {{0, 30, 0.01f}, {30, 180, 0.004f}};
        u.vRanges = {{0, 90, 0.02f}};
        u.rectangle = id & 1;
        return CkUvBlock(u);
    }
    }
}

std::vector<uint8_t> TextureSeed(uint32_t id) { return FlatModuleSeed(id, uint8_t(0x6C ^ id), TextureSeedBlock(id)); }

// The game's screen and texture modules: copies into buffer 0 of each kind, a swap of
// leaf texture 0's second entry, the post effect through program buffer 2, and the
// screen rectangle and corners moving and scrolling.
std::vector<uint8_t> ScreenSeed(uint32_t id, int variant) {
    CkTextureCopy copy;
    copy.kind = variant;
    copy.scale = variant == 2 ? 48.0f : 1.5f;
    copy.sortMode = 6;
    copy.sortOffset = 0.5f;
    CkTexScreen2 rectangle;
    rectangle.head.coordinate = variant;
    rectangle.head.scroll[1] = 0.25f;
    rectangle.head.scrollEnd = -1;
    rectangle.key = {50, 40, 64, 32, 100, 50, 20, 80, 0, 4};
    rectangle.key.colorEnd = 6;
    CkTexScreen corners;
    corners.coordinate = variant;
    for (int i = 0; i < 4; ++i) {
        corners.corners[i].start[0] = float(25 * i);
        corners.corners[i].end[1] = 100.0f - float(10 * i);
        corners.corners[i].moveEnd = 3;
    }
    switch (id) {
    case 810004: return FlatModuleSeed(id, uint8_t(0x35 + variant), CkTextureCopyBlock(copy));
    case 810003: return FlatModuleSeed(id, 0x53, CkTextureSwapBlock(0, 1, 1));
    case 810008: return FlatModuleSeed(id, 0x81, CkPostEffectBlock(0, variant ? 2 : -1, uint32_t(variant)));
    case 5021: return FlatModuleSeed(id, 0x21, CkTexScreen2Block(rectangle));
    default: return FlatModuleSeed(id, 0x22, CkTexScreenBlock(corners));
    }
}

// Model, motion and timing modules (ids 230, 500, 501, 502, 650, 602, 5000, 5080);
// the emission byte picks the leaf's type (0 model, 1 camera, 2
// light, 3 cell sprite). Entry lists lie inside the block, referenced by offsets.
std::vector<uint8_t> MotionSeed(uint32_t id, uint8_t emit, uint64_t refs, const std::string& block) {
    std::vector<uint8_t> out = ModuleSeed(id, 0x1, 0xFF, 0x1B, refs, block);
    out[4] = emit;
    return out;
}

std::vector<uint8_t> MotionSetSeed(uint32_t id, uint8_t emit, uint32_t second) {
    CkBlock b;
    b.U32(0).I32(1).U32(0).U32(1).F32(2).U32(0x24).U32(1).I32(3).I32(4);
    b.U32(2).U32(0x2C).U32(0x34).U32(0x3C).U32(0).U32(0x44).U32(0).U32(0x70);
    b.U32(0).F32(1).F32(-1).F32(-1).I32(1).U32(0).U32(0).U32(0).F32(2).F32(1).U32(0);
    b.U32(second).F32(-1).F32(-1).F32(-1).I32(0).U32(0).U32(1).U32(1).F32(0).F32(0).U32(1);
    const uint64_t refs = 1u << 5 | 1u << 10 | 1u << 11 | 1u << 12 | 1u << 14 | 1u << 16;
    return MotionSeed(id, emit, refs, b.bytes);
}

// The place emitters whose block names a list (62 locations, 63 vertices): the
// list laid out behind the block's head, every reference an offset from the block's
// start (kept under 64 words, so each mask bit names one word).
std::vector<uint8_t> PlaceListSeed(uint32_t id, const CkBlock& head, uint32_t listWord,
                                   const std::vector<CkBlock>& entries) {
    std::vector<uint32_t> w(head.bytes.size() / 4);
    std::memcpy(w.data(), head.bytes.data(), head.bytes.size());
    uint64_t refs = 0;
    const auto ref = [&](uint32_t at, uint32_t to) {
        w[at] = to * 4;
        refs |= uint64_t(1) << at;
    };
    const uint32_t list = uint32_t(w.size()), n = uint32_t(entries.size());
    w.resize(list + 2 + 3 * n, 0);
    ref(listWord, list);
    w[list] = n;
    ref(list + 1, list + 2);
    for (uint32_t k = 0; k < n; ++k) {
        ref(list + 2 + k, list + 2 + n + 2 * k);
        const uint32_t at = uint32_t(w.size());
        w.resize(at + entries[k].bytes.size() / 4);
        std::memcpy(&w[at], entries[k].bytes.data(), entries[k].bytes.size());
        ref(list + 2 + n + 2 * k + 1, at);
    }
    return ModuleSeed(id, 0x1, 0xFF, 0xE4, refs, std::string(reinterpret_cast<const char*>(w.data()), w.size() * 4));
}

std::vector<uint8_t> PlaceSeed(uint32_t id) {
    if (id == 60) return ModuleSeed(60, 0, 0xFF, 0xE4, 0, CkBlock().U32(1).I32(0x1000).I32(0x5000).F32(2).U32(1).bytes);
    if (id == 61) return ModuleSeed(61, 0, 0xFF, 0xE4, 0, CkBlock().F32(-1).F32(0).F32(2).F32(3).F32(1).F32(-2).bytes);
    std::vector<CkBlock> entries;
    if (id == 62) {
        for (int k = 0; k < 3; ++k) {
            CkBlock b;
            b.F32(float(k)).F32(1).F32(-1).F32(30.0f * float(k)).F32(45).F32(0).F32(1).F32(2).F32(1);
            entries.push_back(b);
        }
        return PlaceListSeed(62, CkBlock().U32(0).U32(4), 0, entries);
    }
    const float corners[4][3] = {{0, 0, 0}, {3, 0, 0}, {3, 0, 2}, {0, 1, 2}};
    for (int k = 0; k < 4; ++k) {
        entries.push_back(CkBlock().F32(corners[k][0]).F32(corners[k][1]).F32(corners[k][2]).I32(k + 1).I32(k % 4));
    }
    return PlaceListSeed(63, CkBlock().U32(1).U32(0).U32(2).U32(0), 3, entries);
}

std::vector<uint8_t> ModelMotionSetSeed() {
    CkBlock b;
    b.U32(0).I32(0).U32(0).F32(1).U32(1).F32(2).F32(-1).U32(1).U32(2).U32(1).I32(5).I32(6).U32(0x34);
    b.U32(2).U32(0x3C).U32(0x44).U32(0x4C).U32(0).U32(0x54).U32(0).U32(0x88);
    b.U32(1).F32(-1).I32(1).F32(1).F32(0).U32(3).F32(1).F32(2).F32(3).U32(3).I32(10).I32(20).I32(30);
    b.U32(0).F32(3).I32(0).F32(0).F32(0).U32(0).F32(0).F32(0).F32(0).U32(0).I32(0).I32(0).I32(0);
    const uint64_t refs = 1u << 12 | 1u << 14 | 1u << 15 | 1u << 16 | 1u << 18 | 1u << 20;
    return MotionSeed(501, 0, refs, b.bytes);
}

// The lens flare's block with two elements laid out behind it as the kit writes
// them: the list at word 10, its table at 12, the key references at 14 and 16, the
// elements at 18 and 38; every reference an offset from the block's start.
std::vector<uint8_t> FlareSeed() {
    CkLensFlare f;
    f.overlayRadius = 1.0f;
    f.overlayAlpha = 0.8f;
    f.facingWidth = 45;
    f.combine = 1;
    CkFlareElement moving;
    moving.speed = 0.1f;
    moving.moveStart = 1.0f;
    moving.size[1][1] = 2.0f;
    moving.red[0] = 0.2f;
    CkFlareElement beyond;
    beyond.surface = 1;
    beyond.position = 1.5f;
    f.elements = {moving, beyond};
    const CkBlockPtr head = CkLensFlareBlock(f);
    const CkBlockPtr table = head->refs[0].to->refs[0].to;
    std::string block = head->bytes.substr(0, 36);
    for (uint32_t word : {40u, 2u, 48u, 56u, 64u, 0u, 72u, 0u, 152u}) block += CkBlock().U32(word).bytes;
    for (const CkBlock::Ref& key : table->refs) block += key.to->refs[0].to->bytes;
    const uint64_t refs = 1u << 9 | 1u << 11 | 1u << 12 | 1u << 13 | 1u << 15 | 1u << 17;
    return ModuleSeed(613, 0, 0xFF, 0x1B, refs, block);
}

// A blur belt between the two nodes: widened, faded out after frame 6, on the
// module's counter or on the motion frame that comes back round.
std::vector<uint8_t> BlurBeltSeed(uint32_t id, int32_t timeBase) {
    CkBlurBelt b;
    b.timeBase = timeBase;
    b.end = 6.0f;
    b.fadeOut = 3.0f;
    b.historySteps = 3;
    b.divisions = 6;
    b.edge[1].node = 1;
    b.edge[0].widenMode = 2;
    b.edge[0].widen = 0.5f;
    b.edge[1].offset[1] = 1.0f;
    b.colorMode = 3;
    b.approach = 0.25f;
    b.lengthScale = 2.0f;
    return ModuleSeed(id, 0, 0xFF, 0x1B, 0, CkBlurBeltBlock(id, b)->bytes);
}

std::vector<uint8_t> ScratchSeed(int32_t bossParam) {
    CkScratch c;
    c.bossParam = bossParam;
    c.vertexNum = 6;
    c.end = 20.0f;
    c.seed = 9997;
    c.spread = 0.3f;
    c.jitter = 0.5f;
    std::vector<uint8_t> out = ModuleSeed(5032, 0, 0xFF, 0x2D, 0, CkScratchBlock(c)->bytes);
    out[4] = 1; // an odd emission index: the boss stage holds
    return out;
}

std::vector<uint8_t> ContactLensSeed(int32_t mode) {
    CkContactLens c;
    c.mode = mode;
    c.distance = 3.0f;
    c.point[0] = 1.0f;
    c.point[1] = 5.0f;
    c.point[2] = -2.0f;
    c.lowest = -1.0f;
    c.highest = 2.0f;
    return ModuleSeed(612, 0, 0xFF, 0x2D, 0, CkContactLensBlock(c)->bytes);
}

// The particle emitters' blocks (101 Ex, 103 PV, 106 ND) with one colour key
// (and ND's two nodes) laid out behind them, every reference an offset from the
// block's start; a mask bit i stands for words i and 64 + i.
std::vector<uint8_t> ParticleSeed(uint32_t id) {
    CkParticle p;
    p.billboard = 2;
    const float directions[3][2] = {{1, 1}, {0.5f, 0.5f}, {0.25f, 1}}; // words 3, 4, 6 stay floats
    std::memcpy(p.direction, directions, sizeof directions);
    p.shape = 1;
    p.radius = 1;
    p.box[0] = p.box[1] = p.box[2] = 2;
    p.velocity[1][1] = 2;
    p.accel[1][0] = -0.1f;
    p.perEmission = 3;
    p.rotation = 3;
    p.sheet = 1;
    p.columns = 2;
    p.rows = 2;
    p.endPattern = 3;
    p.prewarm = 4;
    p.lifeValue = 6;
    CkNodeParticle n;
    n.shape = 1;
    n.decay[0] = n.decay[1] = 0.1f;
    n.velocity[0][1] = 1;
    n.fade = 3;
    n.life[0] = 5;
    n.life[1] = 8;
    n.prewarm = 2;
    n.rotation = 1;
    const std::string head = id == 106 ? CkNodeParticleBlock(n)->bytes : CkParticleBlock(id, p)->bytes;
    std::vector<uint32_t> w((head.size() + 3) / 4, 0);
    std::memcpy(w.data(), head.data(), head.size());
    uint64_t refs = 0;
    const auto ref = [&](uint32_t at, uint32_t to) {
        w[at] = to * 4;
        refs |= uint64_t(1) << (at % 64);
    };
    const uint32_t colour = uint32_t(w.size()), colourRef = id == 101 ? 53 : id == 103 ? 46 : 39;
    ref(colourRef, colour);
    w.insert(w.end(), {1, 0, 0, 0, 0});
    ref(colour + 1, colour + 2);
    ref(colour + 2, colour + 3);
    ref(colour + 4, colour + 5);
    for (float f : {0.0f, 1.0f, 0.5f, 0.25f, 1.0f}) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        w.push_back(bits);
    }
    if (id == 103) {
        // Two size keys: their references fall on words 6 to 12 (radius, box, width
        // and height minimum), which hold non-zero floats and so stay as they are.
        const uint32_t list = uint32_t(w.size());
        ref(16, list);
        w.insert(w.end(), {2, 0, 0, 0, 0, 0, 0, 0});
        ref(list + 1, list + 2);
        ref(list + 2, list + 4);
        ref(list + 3, list + 6);
        ref(list + 5, list + 8);
        ref(list + 7, list + 16);
        for (const CkSizeKey& k : {CkSizeKey{0, 1, 1, {}}, CkSizeKey{8, 2, 0.5f, {}}}) {
            for (float f : {k.time, k.x, k.y, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}) {
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                w.push_back(bits);
            }
        }
        w[15] = 1; // size curve mode 1
    }
    if (id == 106) {
        const uint32_t list = uint32_t(w.size());
        ref(51, list);
        w.insert(w.end(), {2, 0, 0, 0, 0, 0, 0, 0});
        ref(list + 1, list + 2);
        ref(list + 2, list + 4);
        ref(list + 3, list + 6);
        ref(list + 5, list + 8);
        ref(list + 7, list + 17);
        for (int k = 0; k < 2; ++k) {
            const float node[9] = {float(k), 0.5f, 0, 1, 0, k ? 2.0f : 0.0f, 3, 1, 1};
            for (int i = 0; i < 9; ++i) {
                uint32_t bits;
                std::memcpy(&bits, &node[i], 4);
                w.push_back(i == 0 || i >= 6 ? uint32_t(int32_t(node[i])) : bits);
            }
        }
    }
    std::string block(w.size() * 4, '\0');
    std::memcpy(block.data(), w.data(), block.size());
    return ModuleSeed(id, 0x1, 0xFF, 0x1B, refs, block);
}

// A kit-made block with every block it refers to laid out behind it, each reference
// an offset from the block's start and marked in the mask (bit i: words i and 64 + i).
std::vector<uint8_t> LaidOutSeed(uint32_t id, const CkBlockPtr& root, uint8_t choices) {
    std::string bytes;
    uint64_t refs = 0;
    std::map<const CkBlock*, uint32_t> placed;
    std::function<uint32_t(const CkBlockPtr&)> place = [&](const CkBlockPtr& b) {
        const auto found = placed.find(b.get());
        if (found != placed.end()) return found->second;
        const uint32_t at = uint32_t(bytes.size());
        placed[b.get()] = at;
        bytes += b->bytes;
        bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
        for (const CkBlock::Ref& r : b->refs) {
            const uint32_t to = place(r.to);
            std::memcpy(&bytes[at + r.at], &to, 4);
            refs |= uint64_t(1) << ((at + r.at) / 4 % 64);
        }
        return at;
    };
    place(root);
    return ModuleSeed(id, 0x1, 0xFF, choices, refs, bytes);
}

std::vector<uint8_t> LineSeed(int32_t type) {
    CkLineEmitter l;
    l.lineType = type;
    l.shape = 3;
    l.box[0] = l.box[1] = l.box[2] = 1;
    l.velocity[0][1] = 2;
    l.accel[1][0] = -0.2f;
    l.velocityRate = -0.1f;
    l.velocityClamp = 1;
    l.prewarm = 3;
    l.perEmission = 2;
    l.life = 5;
    l.colorKeys = {{0, 1, 0, 0, 1}, {2, 0, 1, 0, 1}};
    l.colorLoop = 1;
    return LaidOutSeed(102, CkLineEmitterBlock(l), 0x1B);
}

std::vector<uint8_t> ThunderSeed(int32_t placement) {
    CkThunder t;
    t.segments = 8;
    t.sections = 3;
    t.textureLength = 2;
    t.combine = 1;
    t.widthVariation = 0.2f;
    t.first.color[0][1] = 0.4f;
    t.middle.jitter[1] = 0.5f;
    t.pathPeriod = 3;
    t.jitterPeriod = 2;
    t.headPoints = 2;
    t.tailPoints = 2;
    CkThunderPathPoint a, b, c;
    b.time = 0.5f;
    b.placement = placement;
    b.node = 1;
    b.position[1][0] = 2;
    b.position[0][1] = 1;
    c.time = 1;
    c.placement = 1;
    c.position[0][0] = 5;
    t.path = {a, b, c};
    return LaidOutSeed(600, CkThunderBlock(t), 0x2D);
}

// The billboard tail on a node or its leaf, through the spline or straight, repeating
// its texture; the sparkling tail on each path with scale keys and a sheet.
std::vector<uint8_t> TailSeed(int32_t node, uint32_t curve) {
    CkBillboardTail t;
    t.node = node;
    t.curve = curve;
    t.history = 6;
    t.intervals = 5;
    t.repeat = 2;
    t.fadeStart = 6.0f;
    t.fadeTime = 3.0f;
    t.facing = 1;
    t.uvMode = curve == 0 ? 1 : 0;
    t.colorMode = 3;
    t.alphaStep = 0.1f;
    t.approach = 0.25f;
    return LaidOutSeed(122, CkBillboardTailBlock(t), 0x1B);
}

std::vector<uint8_t> SparkleSeed(uint32_t path) {
    CkSparklingTail s;
    s.pathMode = path;
    s.node = path == 1 ? 1 : -1;
    s.count[0] = 1;
    s.count[1] = 3;
    s.poolSize = 24;
    s.sizeMode = 1;
    s.sizeKeys = {CkSizeKey{}, CkSizeKey{2.0f, 0.5f, 2.0f, {}}, CkSizeKey{1.0f, 1.0f, 1.0f, {}}};
    s.colorKeys = {CkColorKey{}, CkColorKey{3.0f, 0.0f, 0.5f, 1.0f, 0.0f}};
    s.colorLoop = 1;
    s.velocityMode = path == 2 ? 1 : 0;
    s.velocity[0][1] = s.speed[1] = 1.0f;
    s.lifeValue = 4.0f;
    s.rotation = int32_t(path);
    s.sheet = 1;
    s.columns = 2;
    s.endPattern = 3;
    s.randomStart = 1;
    return LaidOutSeed(105, CkSparklingTailBlock(s), 0x2D);
}

// The effect-trunk target: an operations byte, a steps byte, then the ABDA chunk.
std::vector<uint8_t> TrunkSeed(uint8_t ops, uint8_t steps, const CkEffectData& data) {
    const std::string abda = CkWriteEffectData(data);
    std::vector<uint8_t> out = {ops, steps};
    out.insert(out.end(), abda.begin(), abda.end());
    return out;
}

// Module ids of the trunk target's probes: 9001 logs its calls, 9002 moves its leaf by
// the (x, y, z) of its parameter block times its time.
CkMomentum TrunkProbe(uint32_t id, float x) {
    CkMomentum m;
    m.id = id;
    m.control = 1;
    m.params = CkBlock().F32(x).F32(0.5f).F32(-x).Done();
    return m;
}

// Every branch and leaf feature at once: a nested branch with node following and
// attachment, a flat branch that repeats, loops and chains with a matrix, a branch
// that follows another's first leaf, two lists per control, timed messages.
CkEffectData BusyTrunks() {
    CkMomentumList a, b;
    a.id = 0;
    a.momentums = {TrunkProbe(9002, 1.0f), TrunkProbe(9001, 0.0f)};
    b.id = 3;
    b.startMatrixMode = 2;
    b.node = 1;
    b.momentums = {TrunkProbe(9002, -2.0f)};
    CkLeafControl model;
    model.resourceType = 0;
    model.flags = 0x001 | 0x100;
    model.countMin = 1;
    model.countMax = 3;
    model.interval = 2;
    model.lifeMin = 4;
    model.lifeMax = 6;
    model.momentumLists = {a, b};
    CkLeafControl child = model;
    child.resourceType = 8;
    child.followNode = 1;
    child.nodeIndex = 2;
    child.flags = 0x200 | 0x002;
    child.interval = 1;
    CkLeafControl grandChild = child;
    grandChild.attachControl = 0;
    CkBranch nested;
    nested.flags = 0x001 | 0x100 | 0x020;
    nested.leaves = {model, child, grandChild};
    nested.chains = {CkBranchChain{0x2, 1, 1}};
    nested.length = 5;
    nested.loop = 2;
    CkBranch flat;
    flat.flags = 0x001 | 0x008 | 0x040;
    flat.id = 1;
    flat.farDistance = 1000;
    flat.leaves = {model, child};
    flat.leaves[0].interval = -1;
    flat.leaves[0].nearDistance = 1;
    flat.leaves[0].farDistance = 100;
    flat.loop = -1;
    flat.length = 3;
    CkBranch follower;
    follower.coordinateMode = 2;
    follower.coordinateBranch = 0;
    follower.node = 1;
    follower.leaves = {child};
    CkBranch named;
    named.coordinateMode = 1;
    named.nodeName = "Node3";
    named.nodeRotation = 1;
    named.delay = 2;
    named.leaves = {model};
    CkTrunk t;
    t.length = 6;
    t.messages = {CkTrunkMessage{1.0f, 1, 2}, CkTrunkMessage{1.0f, 3, 4}};
    t.branches = {nested, flat, follower, named};
    CkEffectData d;
    d.trunks = {CkTrunkSlot{t, 0}, CkTrunkSlot{CkTexturedLeafTrunk(0), 0}};
    return d;
}

// A trunk whose leaves move by the translate modules: Add along world axes, then a
// random Sin, then Accel in camera axes.
CkEffectData TranslateTrunks() {
    CkEffectData d = BusyTrunks();
    CkTranslate add;
    add.id = 1;
    add.value[0] = 0.5f;
    add.vectorType = 1;
    CkTranslate sine;
    sine.id = 7;
    sine.endRanges[0][1] = 2.0f;
    sine.randomMode = 0;
    CkTranslate accel;
    accel.id = 2;
    accel.value[1] = -0.1f;
    accel.counter = 2;
    accel.vectorType = 3;
    std::vector<CkMomentum> list;
    for (const CkTranslate* t : {&add, &sine, &accel}) {
        CkMomentum m;
        m.id = t->id;
        m.control = 1;
        m.params = CkTranslateBlock(*t);
        list.push_back(m);
    }
    for (CkTrunkSlot& slot : d.trunks)
        if (slot.trunk)
            for (CkBranch& branch : slot.trunk->branches)
                for (CkLeafControl& leaf : branch.leaves)
                    for (CkMomentumList& l : leaf.momentumLists) l.momentums = list;
    return d;
}

// The data-bank target: the bank selector byte (0 an ordinary bank, 1 a common-texture
// bank, 2..4 banks with VMDL texture rows), then a bank file.
std::vector<uint8_t> Bank(uint8_t selector, const std::vector<std::vector<CkItem>>& lists) {
    const std::string bytes = CkWriteBank(lists);
    std::vector<uint8_t> out = {selector};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}
template <class T> std::string AsText(const std::vector<T>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}
CkItem BankCube(const char (&tag)[5]) { return CkItem(tag, AsText(NnWhiteCubeFile())); }
CkItem BankArchive() { return CkItem("HTEX", AsText(texc::Ddm({SmallPlain(7), SmallDxt1()}))); }
CkItem BankTable(const std::vector<uint32_t>& entries) {
    const texc::Bytes block = texc::Httb(entries);
    return CkItem("HTTB", std::string(reinterpret_cast<const char*>(block.data()) + 16, block.size() - 16));
}
CkItem BankMotion() {
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", NnShortNodeMotion());
    return CkItem("HMOT", AsText(b.Build()));
}

std::vector<uint8_t> VcueSeed(int defaultCue) {
    const std::string a = SfdEncodeAdx(SfdToneFrames(440, 22050, 600, 1), 1, 22050);
    const std::string b = SfdEncodeAdx(SfdToneFrames(300, 48000, 400, 2), 2, 48000);
    const std::string bytes = CkMakeVcuePackage({{1, false, a}, {4, true, b}}, defaultCue);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> BgcSeed(const CkBgcItem& item) {
    const std::string bytes = CkBgCollisionBytes(item);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Without the marker, an entry of three points after two short strips.
CkBgcItem BgcPlain() {
    CkBgcItem item;
    item.marker = false;
    CkBgcPart part;
    part.material = 5;
    part.strips = {{{{0, 0, 0}}, {{1, 0, 0}}}, {{{0, 0, 1}}, {{1, 0, 1}}, {{0, 1, 1}, {1, 1, 1}, {0, 2, 1}}}};
    item.groups = {{part}, {}};
    CkBgcFitBounds(item);
    return item;
}

// The ranking rows' target: 8 control bytes (totals, grades, a row, a damage choice),
// then ten rows of six words (score, three letter codes, end mark, grade).
std::vector<uint8_t> RankRowsSeed(const std::vector<uint8_t>& control, const std::vector<std::array<int32_t, 6>>& rows) {
    std::vector<uint8_t> out = control;
    out.resize(8);
    for (const auto& row : rows)
        for (int32_t w : row) {
            const uint8_t* b = reinterpret_cast<const uint8_t*>(&w);
            out.insert(out.end(), b, b + 4);
        }
    return out;
}

std::vector<std::array<int32_t, 6>> StockRankRows() {
    std::vector<std::array<int32_t, 6>> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({210000 - 15000 * i, i % 26, (i * 7) % 26, (i * 3) % 26, 0, 3 + i / 2});
    return rows;
}

const ByteSeed kByteSeeds[] = {
    {"bgcollision_fuzz", "stage", [] { return BgcSeed(CkStageCollision(CkStage01Pieces())); }},
    {"bgcollision_fuzz", "plain", [] { return BgcSeed(BgcPlain()); }},
    {"enemy_collision_fuzz", "zako", [] {
         const std::string b = CkEnemyCollisionBytes(CkZakoCollision());
         return std::vector<uint8_t>(b.begin(), b.end());
     }},
    {"databank_fuzz", "containers", [] {
         return Bank(0, {{CkItem("HCCL", "cell"), CkItem("ABDA", "effect")}, {}, {CkItem("HSND", "pack")}});
     }},
    {"databank_fuzz", "models", [] {
         return Bank(0, {{BankArchive(), BankCube("HMDL"), BankTable({1}), BankMotion()},
                         {BankCube("HMDL"), BankTable({0x01030000})}});
     }},
    {"databank_fuzz", "common", [] { return Bank(1, {{BankArchive(), CkItem("HCCL", "x")}}); }},
    {"databank_fuzz", "vr-none", [] { return Bank(2, {{BankCube("VMDL"), BankCube("VMDL"), BankCube("VMDL")}}); }},
    {"databank_fuzz", "vr-row", [] { return Bank(3, {{BankCube("VMDL"), BankArchive(), BankCube("VMDL")}}); }},
    {"vcue_fuzz", "two-cues-default", [] { return VcueSeed(4); }},
    {"vcue_fuzz", "two-cues", [] { return VcueSeed(-1); }},
    {"texfile_fuzz", "file", [] { return TexFileEntry(0, "t.dds", SmallDxt1()); }},
    {"texfile_fuzz", "file-slashed-dir", [] { return TexFileEntry(2, "./t.dds", SmallPlain(7)); }},
    {"texfile_fuzz", "escape", [] { return TexFileEntry(0, "x/../../out.dds", SmallPlain(3)); }},
    {"spkcellsprite_fuzz", "one-cast", CellSpriteBlocks},
    {"spkcellsprite_fuzz", "scene-template", SceneTemplateBlocks},
    {"cellsprite_fuzz", "scene-template", SceneTemplateBlocks},
    {"MlTextBlock_fuzz", "subtitles", [] { return CkMbunBlock(CkSubtitleLines(0, CK_SUBTITLE_LINES)); }},
    {"texture_fuzz", "labelled-archive", [] {
         return Road(0, Bytes(CkTextureArchive({CkLabelledPicture(60, 103, 0, CkSmallLayout())})));
     }},
    {"texture_fuzz", "ddm", [] { return Road(0, texc::Ddm({SmallDxt1(), SmallPlain(7)})); }},
    {"texture_fuzz", "pvmh-background", [] { return Road(3, texc::Pvmh({SmallPlain(2), SmallDxt1()})); }},
    {"texture_fuzz", "gbix-pvrt", [] { return Road(1, texc::Concat({texc::Gbix(1), texc::Pvrt(SmallPlain(11))})); }},
    {"texture_fuzz", "dsck", [] { return Road(2, texc::Dsck(dds::Image(8, 8, 1, dds::Dxt("DXT5"), 2))); }},
    {"texture_fuzz", "httb", [] { return Road(4, texc::Httb({0, 2, 0x01000001, 0x01010000})); }},
    {"texture_fuzz", "dds-reduce", [] { return Road(9, dds::Image(16, 16, 5, dds::MaskFormats()[7], 3)); }},
    {"texture_fuzz", "dds-dxt3", [] { return Road(8, dds::Image(16, 8, 3, dds::Dxt("DXT3"), 3)); }},
    {"texture_fuzz", "ddm-layer", [] {
         return Road(12, texc::Concat({texc::ArchiveHead("DDM ", 2), texc::Dsck(SmallPlain(5)), texc::Gbix(0),
                                       texc::Dsck(SmallDxt1())}));
     }},
    {"texture_fuzz", "dds-layer", [] { return Road(16, SmallPlain(9)); }},
    {"texture_fuzz", "dds-essence", [] { return Road(20, SmallDxt1()); }},
    {"effect_data_fuzz", "sample", [] { return EffectChunks(0, CkSampleEffectData(), DdsAndVirtual()); }},
    {"effect_data_fuzz", "sample-head-resolve", [] { return EffectChunks(3 | 16, CkSampleEffectData(), DdsAndVirtual()); }},
    {"effect_data_fuzz", "stand-ins", [] { return EffectChunks(1, StandIns(), CkEffectResources{}); }},
    {"effect_data_fuzz", "pof0-names-the-trunk-count", [] { return Pof0Seed({0x14}, false); }},
    {"effect_data_fuzz", "pof0-names-a-word-twice", [] { return Pof0Seed({}, true); }},
    {"effect_data_fuzz", "pof0-names-its-own-chunk", [] { return Pof0Seed({0}, false); }},
    {"effect_data_fuzz", "unterminated-node-name", UnterminatedNameSeed},
    {"effect_data_fuzz", "resource-count-past-the-end", [] { return ResourceSeed(true); }},
    {"effect_data_fuzz", "resource-chunk-past-the-end", [] { return ResourceSeed(false); }},
    {"effect_data_fuzz", "resolve-trunk-outside", [] {
         const std::string abda = CkWriteEffectData(StandIns());
         return ResolveSeed(abda, 0x20, uint32_t(abda.size()));
     }},
    {"effect_data_fuzz", "resolve-name-off-the-word-grid", [] {
         uint32_t name = 0;
         const std::string abda = SampleEndingInACode(&name);
         return ResolveSeed(abda, name, WordOf(abda, name) + 1);
     }},
    {"effect_set_fuzz", "stand-ins", [] { return EffectChunks(0x17, StandIns(), DdsAndVirtual()); }},
    {"effect_set_fuzz", "messages-looping", [] { return EffectChunks(0x0F, MessageTrunks(), VirtualIds()); }},
    {"article_effect_set_fuzz", "stand-ins", [] { return EffectChunks(0x0B, StandIns(), DdsAndVirtual()); }},
    {"article_effect_set_fuzz", "messages", [] { return EffectChunks(0x05, MessageTrunks(), VirtualIds()); }},
    {"effect_module_fuzz", "translate-normal", [] { return TranslateSeed(0, 0, 0); }},
    {"effect_module_fuzz", "translate-add", [] { return TranslateSeed(1, 0, 1); }},
    {"effect_module_fuzz", "translate-accel", [] { return TranslateSeed(2, 0, 3); }},
    {"effect_module_fuzz", "translate-random-normal", [] { return TranslateSeed(3, 0, 2); }},
    {"effect_module_fuzz", "translate-random-add", [] { return TranslateSeed(4, 3, 4); }},
    {"effect_module_fuzz", "translate-random-accel", [] { return TranslateSeed(5, 1, 0); }},
    {"effect_module_fuzz", "translate-sin", [] { return TranslateSeed(6, 0, 5); }},
    {"effect_module_fuzz", "translate-random-sin", [] { return TranslateSeed(7, 2, 1); }},
    {"effect_module_fuzz", "goal-chain", [] { return GoalSeed(1); }},
    {"effect_module_fuzz", "add-goal-chain", [] { return GoalSeed(0x100); }},
    {"effect_module_fuzz", "translate-goal", TranslateGoalSeed},
    {"effect_module_fuzz", "spline", [] { return GoalSeed(0, 9); }},
    {"effect_module_fuzz", "translate-add-goal", [] { return GoalSeed(1, 10); }},
    {"effect_module_fuzz", "rotate-accel", [] { return RotateScaleSeed(22, 0, 0); }},
    {"effect_module_fuzz", "rotate-random-sin", [] { return RotateScaleSeed(27, 3, 0); }},
    {"effect_module_fuzz", "rotate-goal", [] { return GoalSeed(1, 28); }},
    {"effect_module_fuzz", "rotate-add-goal", [] { return GoalSeed(0, 30); }},
    {"effect_module_fuzz", "scale-random-add", [] { return RotateScaleSeed(44, 3, 1); }},
    {"effect_module_fuzz", "scale-goal", [] { return GoalSeed(2, 48); }},
    {"effect_module_fuzz", "wrap", [] { return ModuleSeed(810001, 0x0, 0xFF, 0x00, 0, CkWrapBlock(10, 0, -3, 20)->bytes); }},
    {"effect_module_fuzz", "send-700", [] { return SendSeed(700); }},
    {"effect_module_fuzz", "send-701", [] { return SendSeed(701); }},
    {"effect_module_fuzz", "send-702", [] { return SendSeed(702); }},
    {"effect_module_fuzz", "send-703", [] { return SendSeed(703); }},
    {"effect_module_fuzz", "send-704", [] { return SendSeed(704); }},
    {"effect_module_fuzz", "send-705", [] { return SendSeed(705); }},
    {"effect_module_fuzz", "send-706", [] { return SendSeed(706); }},
    {"effect_module_fuzz", "send-707", [] { return SendSeed(707); }},
    {"effect_module_fuzz", "send-708", [] { return SendSeed(708); }},
    {"effect_module_fuzz", "send-709", [] { return SendSeed(709); }},
    {"effect_module_fuzz", "send-710", [] { return SendSeed(710); }},
    {"effect_module_fuzz", "send-711", [] { return SendSeed(711); }},
    {"effect_module_fuzz", "send-712", [] { return SendSeed(712); }},
    {"effect_module_fuzz", "color-200", [] { return ColorSeed(200); }},
    {"effect_module_fuzz", "color-201", [] { return ColorSeed(201); }},
    {"effect_module_fuzz", "color-202", [] { return ColorSeed(202); }},
    {"effect_module_fuzz", "color-203", [] { return ColorSeed(203); }},
    {"effect_module_fuzz", "color-204", [] { return ColorSeed(204); }},
    {"effect_module_fuzz", "color-205", [] { return ColorSeed(205); }},
    {"effect_module_fuzz", "color-206", [] { return ColorSeed(206); }},
    {"effect_module_fuzz", "color-207", [] { return ColorSeed(207); }},
    {"effect_module_fuzz", "model-set", [] { return MotionSeed(230, 0, 0, CkBlock().U32(1).U32(2).F32(2).bytes); }},
    {"effect_module_fuzz", "motion-set-model", [] { return MotionSetSeed(500, 0, 1); }},
    {"effect_module_fuzz", "motion-set-light", [] { return MotionSetSeed(500, 2, 1); }},
    {"effect_module_fuzz", "motion-set-cell-sprite", [] { return MotionSetSeed(500, 3, 1); }},
    {"effect_module_fuzz", "model-motion-set", [] { return ModelMotionSetSeed(); }},
    {"effect_module_fuzz", "motion-frame-set", [] {
         return MotionSeed(502, 0, 0, CkBlock().U32(0).F32(1.5f).F32(1).F32(4).bytes);
     }},
    {"effect_module_fuzz", "time-rate", [] { return MotionSeed(650, 0, 0, std::string()); }},
    {"effect_module_fuzz", "detach", [] { return MotionSeed(602, 0, 0, CkBlock().F32(3).U32(0).bytes); }},
    {"effect_module_fuzz", "camera-motion-set", [] { return MotionSetSeed(5000, 1, 2); }},
    {"effect_module_fuzz", "translate-erase", [] { return MotionSeed(5080, 0, 0, CkBlock().U32(3).U32(1).bytes); }},
    {"effect_module_fuzz", "particle-ex", [] { return ParticleSeed(101); }},
    {"effect_module_fuzz", "particle-pv", [] { return ParticleSeed(103); }},
    {"effect_module_fuzz", "particle-nd", [] { return ParticleSeed(106); }},
    {"effect_module_fuzz", "line-ribbon", [] { return LineSeed(1); }},
    {"effect_module_fuzz", "line-points", [] { return LineSeed(0); }},
    {"effect_module_fuzz", "thunder-node", [] { return ThunderSeed(-1); }},
    {"effect_module_fuzz", "thunder-world", [] { return ThunderSeed(2); }},
    {"effect_module_fuzz", "tail-node-spline", [] { return TailSeed(1, 0); }},
    {"effect_module_fuzz", "tail-leaf-straight", [] { return TailSeed(-1, 1); }},
    {"effect_module_fuzz", "sparkle-line", [] { return SparkleSeed(0); }},
    {"effect_module_fuzz", "sparkle-bezier", [] { return SparkleSeed(1); }},
    {"effect_module_fuzz", "sparkle-spline", [] { return SparkleSeed(2); }},
    {"effect_module_fuzz", "texture-250", [] { return TextureSeed(250); }},
    {"effect_module_fuzz", "texture-251", [] { return TextureSeed(251); }},
    {"effect_module_fuzz", "texture-253", [] { return TextureSeed(253); }},
    {"effect_module_fuzz", "texture-254", [] { return TextureSeed(254); }},
    {"effect_module_fuzz", "texture-255", [] { return TextureSeed(255); }},
    {"effect_module_fuzz", "texture-256", [] { return TextureSeed(256); }},
    {"effect_module_fuzz", "texture-300", [] { return TextureSeed(300); }},
    {"effect_module_fuzz", "texture-301", [] { return TextureSeed(301); }},
    {"effect_module_fuzz", "texture-302", [] { return TextureSeed(302); }},
    {"effect_module_fuzz", "texture-303", [] { return TextureSeed(303); }},
    {"effect_module_fuzz", "texture-611", [] { return TextureSeed(611); }},
    {"effect_module_fuzz", "screen-copy-fixed", [] { return ScreenSeed(810004, 0); }},
    {"effect_module_fuzz", "screen-copy-extent", [] { return ScreenSeed(810004, 1); }},
    {"effect_module_fuzz", "screen-copy-square", [] { return ScreenSeed(810004, 2); }},
    {"effect_module_fuzz", "screen-swap", [] { return ScreenSeed(810003, 0); }},
    {"effect_module_fuzz", "screen-post-effect", [] { return ScreenSeed(810008, 0); }},
    {"effect_module_fuzz", "screen-post-effect-program", [] { return ScreenSeed(810008, 1); }},
    {"effect_module_fuzz", "screen-rectangle", [] { return ScreenSeed(5021, 2); }},
    {"effect_module_fuzz", "screen-corners-resolution", [] { return ScreenSeed(5022, 3); }},
    {"effect_module_fuzz", "turn-camera", [] { return MotionSeed(150, 0, 0, CkTurnCameraBlock(0, 2, 1)->bytes); }},
    {"effect_module_fuzz", "turn-camera-axis", [] { return MotionSeed(150, 2, 0, CkTurnCameraBlock(2, 0, 0)->bytes); }},
    {"effect_module_fuzz", "point-light", [] { return MotionSeed(370, 0, 0, CkPointLightBlock(1, 2, 3)->bytes); }},
    {"effect_module_fuzz", "specular-light", [] {
         return MotionSeed(373, 0, 0, CkSpecularLightBlock(1, 0.5f, 0.5f, 1)->bytes);
     }},
    {"effect_module_fuzz", "light-id", [] { return MotionSeed(374, 0, 0, std::string()); }},
    {"effect_module_fuzz", "fog", [] { return MotionSeed(401, 0, 0, CkFogSetBlock(1, 10, 100, 1, 0, 0)->bytes); }},
    {"effect_module_fuzz", "camera-position", [] { return MotionSeed(450, 0, 0, CkWord(1)->bytes); }},
    {"effect_module_fuzz", "camera-target", [] { return MotionSeed(451, 1, 0, CkWord(0)->bytes); }},
    {"effect_module_fuzz", "camera-roll", [] { return MotionSeed(452, 0, 0, CkWord(1)->bytes); }},
    {"effect_module_fuzz", "perspective", [] { return MotionSeed(550, 0, 0, std::string()); }},
    {"effect_module_fuzz", "background", [] { return MotionSeed(607, 0, 0, std::string()); }},
    {"effect_module_fuzz", "place-fan", [] { return PlaceSeed(60); }},
    {"effect_module_fuzz", "place-line", [] { return PlaceSeed(61); }},
    {"effect_module_fuzz", "place-select", [] { return PlaceSeed(62); }},
    {"effect_module_fuzz", "place-polygon", [] { return PlaceSeed(63); }},
    {"effect_module_fuzz", "lens-flare", FlareSeed},
    {"effect_module_fuzz", "contact-lens-view", [] { return ContactLensSeed(0); }},
    {"effect_module_fuzz", "contact-lens-offset", [] { return ContactLensSeed(2); }},
    {"effect_module_fuzz", "contact-lens-facing", [] { return ContactLensSeed(3); }},
    {"effect_module_fuzz", "blur-belt", [] { return BlurBeltSeed(120, 0); }},
    {"effect_module_fuzz", "blur-belt-motion-frame", [] { return BlurBeltSeed(120, 1); }},
    {"effect_module_fuzz", "blur-belt-2", [] { return BlurBeltSeed(5031, 0); }},
    {"effect_module_fuzz", "scratch", [] { return ScratchSeed(0); }},
    {"effect_module_fuzz", "scratch-held", [] { return ScratchSeed(4); }},
    {"effect_module_fuzz", "parallel-light", [] { return ModuleSeed(371, 0, 0xFF, 0x3A, 0, CkParallelLightBlock(2)->bytes); }},
    {"effect_module_fuzz", "force-light-node", [] { return ModuleSeed(371, 0, 40, 0x5C, 0, CkParallelLightBlock(99)->bytes); }},
    {"effect_module_fuzz", "ambient-light", [] { return ModuleSeed(372, 0, 0xFF, 0x1E, 0, CkAmbientLightBlock(0, 0.2f, 0.4f, 0.6f)->bytes); }},
    {"effect_module_fuzz", "fog-set-r", [] { return ModuleSeed(400, 0, 0xFF, 0x27, 0, std::string()); }},
    {"effect_module_fuzz", "post-effect-dof", [] { return ModuleSeed(5001, 0, 0xFF, 0x93, 0, CkPostEffect2Block(5)->bytes); }},
    {"effect_module_fuzz", "post-effect-glare", [] { return ModuleSeed(5001, 0, 40, 0x6B, 0, CkPostEffect2Block(7)->bytes); }},
    {"effect_module_fuzz", "get-object", [] { return ModuleSeed(5002, 0, 40, 0x4D, 0, CkGetObjectBlock(3)->bytes); }},
    {"effect_module_fuzz", "shadow-set", [] {
         CkShadowSet c;
         c.caster = 1;
         c.offset = -20.0f;
         return ModuleSeed(5003, 0, 40, 0xB1, 0, CkShadowSetBlock(c)->bytes);
     }},
    {"effect_module_fuzz", "shadow-ctrl", [] { return ModuleSeed(5004, 0, 0xFF, 0x2E, 0, CkShadowCtrlBlock(1, 0, 1)->bytes); }},
    {"effect_module_fuzz", "user-uniform-smooth", [] {
         const float v[7] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
         return ModuleSeed(5008, 0, 0xFF, 0xC3, 0, CkUserUniformBlock(v, 1)->bytes);
     }},
    {"effect_trunk_fuzz", "busy", [] { return TrunkSeed(0x00, 0x00, BusyTrunks()); }},
    {"effect_trunk_fuzz", "busy-operations", [] { return TrunkSeed(0xFF, 0x1B, BusyTrunks()); }},
    {"effect_trunk_fuzz", "busy-all-branches", [] { return TrunkSeed(0x9E, 0xC4, BusyTrunks()); }},
    {"effect_trunk_fuzz", "translate", [] { return TrunkSeed(0x3C, 0x66, TranslateTrunks()); }},
    {"effect_trunk_fuzz", "sample", [] { return TrunkSeed(0x2A, 0x00, CkSampleEffectData()); }},
    {"effect_trunk_fuzz", "stand-ins", [] { return TrunkSeed(0x01, 0x00, StandIns()); }},
    {"texture_fuzz", "ddm-essence", [] { return Road(24, texc::Ddm({SmallPlain(8), SmallDxt1()})); }},
    {"subtitle_font_fuzz", "three-texts", [] {
         FreeTypeFont ft(kFtDejaVuSans, 11, 8, 8);
         const std::string item = SfFontItem(ft, {u"AB", u"one\ntwo", u"\u3042"});
         return std::vector<uint8_t>(item.begin(), item.end());
     }},
    {"rank_rows_fuzz", "stock", [] { return RankRowsSeed({0x40, 0x42, 0x0F, 0x00, 0x0B, 0x02, 0x05, 0x00}, StockRankRows()); }},
    {"rank_rows_fuzz", "odd-values", [] {
         std::vector<std::array<int32_t, 6>> rows = StockRankRows();
         rows[0] = {9999999, 26, 27, -1, -999, 9};
         rows[3] = {-5, -2, 1000, 25, 0, -1};
         rows[9] = {0, -1, -1, -1, -999, 7};
         return RankRowsSeed({0xFF, 0xFF, 0xFF, 0x7F, 0x3F, 0x09, 0x81, 0xC7}, rows);
     }},
    {"rank_rows_fuzz", "zero-rows-copy-damaged", [] {
         return RankRowsSeed({0, 0, 0, 0, 0, 0xFF, 0x10, 0x40}, std::vector<std::array<int32_t, 6>>(10, {0, 0, 0, 0, 0, 0}));
     }},
    // The name entry's shot columns (a byte of rows, then a byte a shot: bit 7 the
    // player, bit 6 a time-out, the cell plus one; 28 delete, 29 blank, 30 end).
    {"name_entry_fuzz", "letters-end", [] { return std::vector<uint8_t>{0x21, 1, 2, 3, 30, 0x84, 0x85, 0x9E}; }},
    {"name_entry_fuzz", "unwanted-name", [] { return std::vector<uint8_t>{0x05, 1, 19, 19, 30}; }},
    {"name_entry_fuzz", "edits", [] { return std::vector<uint8_t>{0x0A, 1, 28, 28, 29, 29, 29, 5, 28, 6, 7, 8, 30, 0xC0}; }},
    {"name_entry_fuzz", "empty-name", [] { return std::vector<uint8_t>{0x31, 30, 0xC0}; }},
    {"name_entry_fuzz", "outside", [] { return std::vector<uint8_t>{0xFF, 0, 31, 32, 63, 0x80, 0xBF, 0x9E}; }},
    {"mltext_print_fuzz", "codes", [] {
         const std::string text = "\x1D" "A@c3:B@fs48,48C\n@u3042@w0,0 2,1 FF00FF00@t1,1\x82\xA0@@@q";
         return std::vector<uint8_t>(text.begin(), text.end());
     }},
};

}  // namespace

// Small movies of each container for the movie player's targets.
// The tutorial's recording target reads a length word and a filling: the kit's
// recording at its length filled with its first frames (header, gun columns), one byte
// short, with a tail, a header alone, and the button and shake columns' stretches.
static void AddTutorialRecordingSeeds(const std::string& target, std::vector<FuzzSeed>& out) {
    const char* const t = "tutorial_recording_fuzz";
    if (!target.empty() && target != t) return;
    const std::string whole = CkWriteTutorialRecording();
    const uint32_t size = uint32_t(whole.size());
    auto seed = [&](const char* name, uint32_t length, const std::string& fill) {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &length, 4);
        bytes.insert(bytes.end(), fill.begin(), fill.end());
        out.push_back({t, name, bytes});
    };
    seed("whole", size, whole.substr(0, 4096));
    seed("short", size - 1, whole.substr(0, 4096));
    seed("tail", size + 16, whole.substr(0, 4096));
    seed("header", 52, whole.substr(0, 52));
    seed("buttons", size, whole.substr(32820, 2048));
    seed("shake", size, whole.substr(49204, 2048));
}

static void AddMovieSeeds(const std::string& target, std::vector<FuzzSeed>& out) {
    const char* const targets[] = {"sfd_header_fuzz", "sfd_play_fuzz"};
    if (std::none_of(std::begin(targets), std::end(targets), [&](const char* t) { return target.empty() || target == t; }))
        return;
    MovieSpec mpeg2;
    mpeg2.mpeg = 2;
    mpeg2.frames = 8;
    mpeg2.bFrames = 2;
    MovieSpec mpeg1;
    mpeg1.frames = 8;
    const std::string es = SfdEncodeMovieEs(mpeg1);
    const std::vector<std::pair<const char*, std::string>> movies = {
        {"es", es},
        {"ps-adx", SfdPackProgramStream(es, SfdEncodeAdx(SfdToneFrames(440, 22050, 2000, 1), 1, 22050))},
        {"ps-muxed", MuxMovie(mpeg2, "mpeg")},
        {"ts", MuxMovie(mpeg2, "mpegts")},
    };
    for (const char* t : targets) {
        if (!target.empty() && target != t) continue;
        for (const auto& [name, bytes] : movies) {
            if (!bytes.empty()) out.push_back({t, name, std::vector<uint8_t>(bytes.begin(), bytes.end())});
        }
    }
}

// One record of every form of the command table, each argument a value of its kind,
// named by its command (and the form's number when it has several).
struct EventFormRecord {
    std::string name;
    std::vector<int32_t> words;
};
static std::vector<EventFormRecord> EventFormRecords() {
    std::vector<EventFormRecord> out;
    const auto add = [&](int32_t code, const EventForm& form, const std::string& name) {
        int top = 63;
        while ((form.counts >> top & 1) == 0) --top;
        std::vector<int32_t> words = {code, top};
        for (int i = 0; i < top; ++i) {
            const char kind = EventArgKind(form, i);
            const float f = kind == 'a' ? -0.7853982f : 1.5f + float(i);
            int32_t w = int32_t(i);
            switch (kind) {
            case 'k': w = form.selector; break;
            case 'o': w = i % 2 != 0 ? kEventKeywordOn : kEventKeywordOff; break;
            case 'b': w = 291; break;
            case 'z': w = 297; break;
            case 'l': w = 268; break;
            case 's': w = 279; break;
            case 'd': w = 317; break;
            case 'r': w = 318; break;
            case 'f': case 'a': std::memcpy(&w, &f, 4); break;
            default: break;
            }
            words.push_back(w);
        }
        out.push_back({name, words});
    };
    for (int32_t code = 0; code < kEventCodeCount; ++code) {
        const EventCommandRow& row = kEventCommands[code];
        if (row.use != EventCodeUse::Command || code == 0 || code == 3 || code == 59) continue;
        if (row.forms == nullptr) add(code, row.form, row.name);
        for (int i = 0; i < row.formCount; ++i) add(code, row.forms[i], std::string(row.name) + "-" + std::to_string(i));
    }
    return out;
}

// The script assembler's target: the game's stand-in script sources as they are, one
// script holding a record of every form of the command table, and for each form a
// small script of that record alone (so that the checks of one command are reached
// without a whole file to read first), written as listings.
static void AddEventScriptSeeds(const std::string& target, std::vector<FuzzSeed>& out) {
    const char* const name = "event_asm_fuzz";
    if (!target.empty() && target != name) return;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(VARN_EVENT_SCRIPT_DIR)) {
        if (entry.path().extension() == ".evs") paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    for (const std::filesystem::path& p : paths) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        out.push_back({name, p.stem().string(), std::vector<uint8_t>(s.begin(), s.end())});
    }
    CkEventScript every;
    every.name = "every_form";
    every.labels = {{0, 0}, {1, 0}, {2, 0}};
    for (const EventFormRecord& r : EventFormRecords()) {
        every.words.insert(every.words.end(), r.words.begin(), r.words.end());
        CkEventScript one;
        one.name = "one";
        one.labels = every.labels;
        one.words = r.words;
        one.words.insert(one.words.end(), {3, 0});
        const std::string listing = CkEventListing(one);
        out.push_back({name, "form-" + r.name, std::vector<uint8_t>(listing.begin(), listing.end())});
    }
    every.words.insert(every.words.end(), {3, 0});
    const std::string listing = CkEventListing(every);
    out.push_back({name, "every-form", std::vector<uint8_t>(listing.begin(), listing.end())});
}

// The interpreter's target: scripts as words behind the two header bytes (frames and
// step; the record label 2 marks, whose value also picks the stage), each passing the
// script check: a few written here, the game's stand-in scene scripts as the build
// assembles them, and each command form's record alone.
static void AddEventWordsSeeds(const std::string& target, std::vector<FuzzSeed>& out, std::vector<std::string>& errors) {
    const char* const name = "event_script_fuzz";
    if (!target.empty() && target != name) return;
    // The rig's scene tables have this many rows (every one the input's script).
    constexpr int kRows = 16;
    // Header bytes for a script whose label 2 is at record `label2` of `records`, on
    // stage `stage`: the second byte picks the record by its remainder and the stage
    // by its remainder modulo 6.
    const auto head = [](uint8_t first, size_t label2, size_t records, int stage) {
        int pick = int(label2);
        for (int b = 0; b < 256; ++b)
            if (size_t(b) % records == label2 && b % 6 == stage) {
                pick = b;
                break;
            }
        return std::vector<uint8_t>{first, uint8_t(pick)};
    };
    // A script the rig's check would refuse is a fault of the seeds, except for a form
    // that stands only inside its block (ELSE, LOOPEND ...), which `optional` lets go.
    const auto add = [&](const std::string& seed, uint8_t first, int stage, const std::vector<int32_t>& words,
                         const std::vector<EventLabel>& labels, bool optional = false) {
        // The rig puts labels 0 and 1 at the first record and label 2 where the script has it.
        EventLabel rig[3] = {{0, 0}, {1, 0}, {2, 0}};
        for (const EventLabel& l : labels)
            if (l.id == 2) rig[2].offset = l.offset;
        size_t records = 0, label2 = 0;
        for (size_t at = 0; at + 2 <= words.size(); at += 2 + size_t(words[at + 1]), ++records)
            if (int32_t(at) == rig[2].offset) label2 = records;
        const std::vector<CkEventFault> faults = CkCheckEventWords(words.data(), words.size(), rig, 3, kRows);
        if (!faults.empty()) {
            if (!optional) errors.push_back(std::string(name) + "/seed-" + seed + ": " + faults[0].message);
            return;
        }
        std::vector<uint8_t> bytes = head(first, label2, records, stage);
        const uint8_t* w = reinterpret_cast<const uint8_t*>(words.data());
        bytes.insert(bytes.end(), w, w + words.size() * 4);
        out.push_back({name, seed, bytes});
    };
    struct {
        const char* name;
        uint8_t first;
        int stage;
        const char* source;
    } scripts[] = {
        {"advertise", 0x4F, 0, "label 0\nlabel 1\nlabel 2\nSELECTINIT 4\nWAIT 269, 6, 1\nFINISH\n"},
        {"flow", 0x1F, 0,
         "label 0\nlabel 1\nlabel 2\nSCENEINIT 0\nSETVAR 0, 5\nIF 270, 0, 5\nSETVAR 1, 1\nELSEIF 270, 0, 4\n"
         "SETVAR 1, 2\nELSE\nSETVAR 1, 3\nENDIF\nLOOP\nIF 270, 2, 3\nSETVAR 3, 1\nELSE\nWAIT 269, 1, 0\n"
         "SETVAR 2, 3\nLOOPEND\nENDIF\nEND\n"},
        {"waits", 0x2F, 0,
         "label 0\nlabel 1\nlabel 2\nSCENEINIT 0\nWAIT 261, 268\nWAIT 262, 1\nWAIT 263, 1\nWAIT 264, 0, 0.5\n"
         "WAIT 265, 0\nWAIT 267, 10, 0.5, 40.0\nWAIT 269, 2, 0\nWAIT 273, 279, 3\nWAIT 273, 280, 3\n"
         "WAIT 274\nWAIT 275\nWAIT 276, 3, 0, 0.5\nWAIT 277, 0\nWAITCAMFRAME -1\nSETVAR 4, 1\nWAIT 270, 4\nEND\n"},
        {"conditions", 0x0F, 0,
         "label 0\nlabel 1\nSTAGEBANKLOAD 0, 1\nJOBFLUSH\nlabel 2\nSCENEINIT 0\nDECIDEENDINGPATTERN\nIF 316\n"
         "SETVAR 0, 1\nENDIF\nIF 319, 0\nIF 320, 0\nIF 321, 8, 4\nIF 322, 1\nIF 323, 2, 1\nIF 324, 1\n"
         "IF 325\nSETVAR 1, 1\nENDIF\nSETCREDITDISP on\nSETFRAMERATE 5, 20\nSETEXTRASERVEREXEC 0\n"
         "ATTACKLOCK\nATTACKUNLOCK\nDIFFICULTYMARK\nLASTBOSS\nALLCLEAR\nCAMMODE 9, on\nFINISH\n"},
    };
    for (const auto& s : scripts) {
        CkEventScript script;
        std::string faults;
        if (!CkAssembleEventScript(s.source, script, faults)) {
            errors.push_back(std::string(name) + "/seed-" + s.name + ": " + faults);
            continue;
        }
        add(s.name, s.first, s.stage, script.words, script.labels);
    }
    // The stand-in scenes, entered at their label 2 on their own stage (the extra
    // scripts as extra scripts), for the frames the header gives most.
    std::vector<std::string> readErrors;
    for (const CkEventSourceFile& file : CkReadEventSourceDir(VARN_EVENT_SCRIPT_DIR, readErrors)) {
        const std::string stem = std::filesystem::path(file.path).stem().string();
        const bool extra = stem.rfind("stage", 0) != 0;
        const int stage = extra ? 0 : std::max(0, std::atoi(stem.c_str() + 5) - 1);
        for (const CkEventScript& s : file.scripts)
            add(s.name, uint8_t(extra ? 0x5F : 0x1F), stage, s.words, s.labels);
    }
    for (const std::string& e : readErrors) errors.push_back(std::string(name) + ": " + e);
    for (const EventFormRecord& r : EventFormRecords()) {
        std::vector<int32_t> words = r.words;
        words.insert(words.end(), {3, 0});
        add("form-" + r.name, 0x13, 1, words, {{0, 0}, {1, 0}, {2, 0}}, true);
    }
}

std::vector<FuzzSeed> FuzzSeedsFor(const std::string& target, std::vector<std::string>& errors) {
    std::vector<FuzzSeed> out;
    for (const Seed& s : kSeeds) {
        if (!target.empty() && target != s.target) continue;
        NnImageBuilder b;
        s.write(b);
        const std::vector<uint32_t> words = b.Build();
        const uint32_t length = static_cast<uint32_t>(words.size() * 4);
        const NnBinCheckResult check = nnCheckBinImageResult(words.data(), length);
        if (check != NND_BINCHECK_OK) {
            char message[160];
            std::snprintf(message, sizeof message, "%s/seed-%s refused by the checker (%d)", s.target, s.name, int(check));
            errors.push_back(message);
            continue;
        }
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(words.data());
        out.push_back({s.target, s.name, std::vector<uint8_t>(bytes, bytes + length)});
    }
    for (const ByteSeed& s : kByteSeeds) {
        if (!target.empty() && target != s.target) continue;
        out.push_back({s.target, s.name, s.write()});
    }
    AddMovieSeeds(target, out);
    AddTutorialRecordingSeeds(target, out);
    AddEventScriptSeeds(target, out);
    AddEventWordsSeeds(target, out, errors);
    AddFormatSeeds(target, out, errors);
    return out;
}
