#include "tools/contentkit/content/CkSceneryFigures.h"

#include "tools/contentkit/content/CkResident.h"
#include "tools/contentkit/writers/CkLabel.h"

#include "nnlib/Math/nnMotion.h"

namespace {

// The motions of bank 113 the figures play, by item, and their lengths.
constexpr int kFigureMotions[][2] = {
    {15, CK_CSPLAYER_LONG_FRAMES},
    {16, CK_CSPLAYER_SHORT_FRAMES},
    {17, CK_CSPLAYER_LONG_FRAMES},
    {18, CK_CSPLAYER_SHORT_FRAMES},
};

// The monitor view's camera stands 200 in front of the origin: each trunk's quad is
// a band across its view, trunk 0 above the middle, trunk 1 below it, swinging.
constexpr float kQuadHalfWidth = 100.0f, kQuadHalfHeight = 35.0f;
constexpr float kBandY[CK_MONITOR_TRUNKS] = {40.0f, -40.0f};
constexpr float kSwing = 30.0f, kSwingFrames = 120.0f;

CkPictureLayout MonitorLayout()
{
    CkPictureLayout l;
    l.width = 128, l.height = 32;
    l.cellWidth = 128, l.cellHeight = 32;
    l.columns = 1, l.rows = 1;
    return l;
}

// The screen: a quad just in front of the box's front face.
constexpr float kScreenHalf = CK_BOX_HALF * 0.85f;
constexpr float kScreenZ = CK_BOX_HALF * 1.02f;

void Put(std::vector<CkItem>& list, int at, CkItem item)
{
    while (int(list.size()) <= at)
        list.push_back(CkEmptyItem());
    list[size_t(at)] = std::move(item);
}

} // namespace

CkFigureBankDesc CkCrowdFigures()
{
    // The crowds' figures share bank 202 with the watching zombie's: one description.
    for (const CkFigureBankDesc& d : CkZnClassFigures())
        if (d.bank == CK_CROWD_BANK)
            return d;
    return {};
}

std::string CkMonitorLabel(int trunk) { return std::to_string(CK_INTRO_BANK) + " monitor " + std::to_string(trunk); }

CkEffectData CkMonitorEffect()
{
    CkEffectData data;
    for (int t = 0; t < CK_MONITOR_TRUNKS; ++t) {
        CkTrunk trunk = CkTexturedLeafTrunk(uint32_t(t));
        // Endless: the monitor never restarts its trunks.
        trunk.length = -1.0f;
        CkLeafControl& leaf = trunk.branches[0].leaves[0];
        leaf.halfWidth = kQuadHalfWidth;
        leaf.halfHeight = kQuadHalfHeight;
        // Sin: x swings from side to side, y holds the band.
        CkTranslate move;
        move.id = 6;
        move.period = kSwingFrames;
        const float ends[6] = {-kSwing, kSwing, kBandY[t], kBandY[t], 0.0f, 0.0f};
        std::copy(std::begin(ends), std::end(ends), move.ends);
        move.phase = t ? 180.0f : 0.0f;
        CkMomentum m;
        m.id = move.id;
        m.params = CkTranslateBlock(move);
        CkMomentumList list;
        list.momentums = {m};
        leaf.momentumLists = {list};
        data.trunks.push_back(CkTrunkSlot{trunk, 0});
    }
    return data;
}

CkEffectResources CkMonitorPictures()
{
    CkEffectResources r;
    for (int t = 0; t < CK_MONITOR_TRUNKS; ++t) {
        const CkRgba paper = CkBankColour(CK_INTRO_BANK, t);
        const CkPicture picture = CkLabelledCells(
            MonitorLayout(), 1, [t](uint32_t) { return CkMonitorLabel(t); }, [paper](uint32_t) { return paper; },
            paper);
        r.resources.push_back({CkResourceChunk("DDS ", CkDdsArgb(picture)), 0});
    }
    return r;
}

CkBank CkIntroBank()
{
    std::vector<CkItem> list;
    Put(list, CK_MONITOR_SET_DATA, CkEffectDataItem(CkMonitorEffect()));
    Put(list, CK_MONITOR_SET_RESOURCE, CkEffectResourceItem(CkMonitorPictures()));
    // The figures stand and gesture in place: the cut scene does not carry them.
    for (const auto& [item, frames] : kFigureMotions)
        Put(list, item, CkItem("HMOT", CkWalkMotionImage(CK_CSPLAYER_NODES, frames, 0.0f, NN_MOTION_PLAY_CLAMP)));
    return CkBank{CK_INTRO_BANK, {list}, {}};
}

NnObjectDesc CkMonitorFigure()
{
    NnObjectDesc o = CkBoxFigure(CkFigureDesc{1, {}, 0.6f});
    o.texCount = 2;
    NnMaterialDesc screen = o.materials[0];
    screen.textures[0].gl.texIndex = 1;
    o.materials.push_back(screen);
    NnVtxListDesc v;
    v.format = NND_VTXFMT_POSITION | NND_VTXFMT_TEXCOORD0;
    v.vertexCount = 4;
    std::vector<float> data;
    // The screen always shows the monitor view's render texture, which is stored
    // bottom-up (v 0 its bottom row): the top of the screen takes v 1.
    for (int i = 0; i < 4; ++i) {
        data.push_back(i & 1 ? kScreenHalf : -kScreenHalf);
        data.push_back(i & 2 ? kScreenHalf : -kScreenHalf);
        data.push_back(kScreenZ);
        data.push_back(float(i & 1));
        data.push_back(float((i >> 1) & 1));
    }
    v.data = NnBytes(data);
    v.arrays = {{NND_VTXFMT_POSITION, 3, 0x1406 /* GL_FLOAT */, 20, 0}, {NND_VTXFMT_TEXCOORD0, 2, 0x1406, 20, 12}};
    o.vtxLists.push_back(v);
    NnPrimListDesc p;
    p.strips = {{0, 1, 2, 3}}; // counter-clockwise seen from the front (+z)
    o.primLists.push_back(p);
    o.subobjs[0].meshSets.push_back({0, 0, 1, 1, 1});
    o.subobjs[0].texIndexes = {0, 1};
    return o;
}

std::string CkMonitorModelImage()
{
    NnImageBuilder b;
    NnWriteTexFileList(b, 2);
    NnWriteObject(b, CkMonitorFigure());
    return CkImageBytes(b);
}

CkBank CkMonitorBank()
{
    std::vector<CkItem> list;
    for (int k = 0; k < CK_MONITOR_OBJECT; ++k)
        list.emplace_back("HMDL", CkModelImage(CkFigureDesc{1, {}, 0.6f}));
    list.emplace_back("HMDL", CkMonitorModelImage());
    // One picture per stand-in, then the casing's and the screen's.
    const int pictures = CK_MONITOR_OBJECT + 2;
    list.push_back(CkTextureItem("HTEX", CK_MONITOR_BANK, int(list.size()), pictures, CkSmallLayout()));
    for (int k = 0; k < CK_MONITOR_OBJECT; ++k)
        list.push_back(CkTextureTableItem(uint32_t(k)));
    list.push_back(CkTextureTableItem({uint32_t(CK_MONITOR_OBJECT), uint32_t(CK_MONITOR_OBJECT + 1)}));
    return CkBank{CK_MONITOR_BANK, {list}, {}};
}
