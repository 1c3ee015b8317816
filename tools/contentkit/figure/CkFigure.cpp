#include "tools/contentkit/figure/CkFigure.h"

#include <bit>

#include "nnlib/Camera/nnCamera.h"
#include "nnlib/Material/nnMaterialMotion.h"
#include "nnlib/Math/nnMotion.h"

#include <algorithm>
#include <cmath>

namespace {

NNS_MATERIAL_COLOR WhiteColor()
{
    NNS_MATERIAL_COLOR c{};
    for (int i = 0; i < 4; ++i) {
        c.ambient[i] = 0.5f;
        c.diffuse[i] = 1.0f;
    }
    c.shininess = 8;
    return c;
}

} // namespace

void CkUnlitPictureMaterial(NnObjectDesc& o, uint32_t wrap)
{
    o.colors = {WhiteColor()};
    o.logics = {NnOpaqueLogic()};
    // Unlit, so a drawn model shows its picture's own colours, which name it.
    NnMaterialDesc m;
    m.flags = NND_MATFLAG_UNLIT;
    NnTextureDesc t;
    t.gl.flags = NND_TEXFLAG_COORD0;
    t.gl.texIndex = 0;
    t.gl.envMode = 0x2100;  // GL_MODULATE
    t.gl.scale[0] = t.gl.scale[1] = 1;
    t.gl.wrapS = t.gl.wrapT = wrap;
    m.textures = {t};
    o.materials = {m};
}

void CkFadingPictureMaterial(NnObjectDesc& o, uint32_t wrap)
{
    CkUnlitPictureMaterial(o, wrap);
    // Black but for its emission and the diffuse alpha: a light (per vertex or per
    // fragment) adds nothing to the white the picture is modulated by.
    NNS_MATERIAL_COLOR c{};
    c.diffuse[3] = 1.0f;
    for (int i = 0; i < 4; ++i)
        c.emission[i] = 1.0f;
    c.shininess = 8;
    o.colors = {c};
    o.materials[0].flags &= ~NND_MATFLAG_UNLIT;
    o.logics[0].flags |= NND_LOGIC_BLEND;
    o.logics[0].blendEquation = 0x8006; // GL_FUNC_ADD
}

namespace {

// A node's own box: 24 corners, four a face, each face spanning the whole picture
// upright as seen from outside, and one strip of two triangles a face, wound
// counter-clockwise from outside.
void AddNodeBox(NnObjectDesc& o, const CkNodeBox& box, const NNS_VECTOR& node)
{
    // The axes of the face's normal, of its picture's rightward and upward directions,
    // and their signs.
    struct Face {
        int normal, right, up;
        float n, r, u;
    };
    static const Face faces[] = {
        {2, 0, 1, 1, 1, 1},  {2, 0, 1, -1, -1, 1}, {0, 2, 1, 1, -1, 1},
        {0, 2, 1, -1, 1, 1}, {1, 0, 2, 1, 1, -1},  {1, 0, 2, -1, 1, 1},
    };
    NnVtxListDesc v;
    v.format = NND_VTXFMT_POSITION | NND_VTXFMT_TEXCOORD0;
    v.vertexCount = 24;
    std::vector<float> data;
    NnPrimListDesc p;
    for (const Face& f : faces) {
        const uint16_t first = uint16_t(data.size() / 5);
        // Bottom left, bottom right, top left, top right.
        for (int corner = 0; corner < 4; ++corner) {
            const float r = corner & 1 ? 1.0f : -1.0f, u = corner & 2 ? 1.0f : -1.0f;
            std::array<float, 3> at = {box.centre[0] - node.x, box.centre[1] - node.y, box.centre[2] - node.z};
            at[size_t(f.normal)] += f.n * box.half[size_t(f.normal)];
            at[size_t(f.right)] += f.r * r * box.half[size_t(f.right)];
            at[size_t(f.up)] += f.u * u * box.half[size_t(f.up)];
            data.insert(data.end(), at.begin(), at.end());
            data.push_back(corner & 1 ? 1.0f : 0.0f);
            data.push_back(corner & 2 ? 0.0f : 1.0f);
        }
        p.strips.push_back({first, uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 3)});
    }
    v.data = NnBytes(data);
    v.arrays = {{NND_VTXFMT_POSITION, 3, 0x1406 /* GL_FLOAT */, 20, 0},
                {NND_VTXFMT_TEXCOORD0, 2, 0x1406, 20, 12}};
    o.vtxLists.push_back(v);
    o.primLists.push_back(p);
}

std::vector<int16_t> FigureParents(const CkFigureDesc& figure)
{
    std::vector<int16_t> parents = figure.parents;
    if (parents.empty())
        for (int n = 0; n < figure.nodes; ++n)
            parents.push_back(int16_t(n == 0 ? -1 : n == 1 ? 0 : 1));
    return parents;
}

// Node n's place relative to its parent: node 1 stands one unit above the root; its
// children form rows of eight above it (below it when the spacing is negative), so
// every box shows apart from the others.
NNS_VECTOR FigureOffset(const CkFigureDesc& figure, int n, int16_t parent)
{
    if (n == 1 && parent == 0)
        return {0.0f, 1.0f, 0.0f};
    if (parent < 0)
        return {0.0f, 0.0f, 0.0f};
    return {(float((n - 2) % 8) - 3.5f) * figure.spacing, float((n - 2) / 8 + 1) * figure.spacing, 0.0f};
}

} // namespace

std::vector<NNS_VECTOR> CkFigurePlaces(const CkFigureDesc& figure)
{
    const std::vector<int16_t> parents = FigureParents(figure);
    std::vector<NNS_VECTOR> world(size_t(figure.nodes));
    for (int n = 0; n < figure.nodes; ++n) {
        const int16_t parent = parents[size_t(n)];
        world[size_t(n)] = FigureOffset(figure, n, parent);
        if (parent >= 0) {
            world[size_t(n)].x += world[size_t(parent)].x;
            world[size_t(n)].y += world[size_t(parent)].y;
        }
    }
    return world;
}

NnObjectDesc CkBoxFigure(const CkFigureDesc& figure)
{
    const std::vector<int16_t> parents = FigureParents(figure);
    NnObjectDesc o;
    o.matrixCount = figure.nodes;
    o.texCount = 1;
    o.flags = NND_SUBOBJ_KIND1;
    const std::vector<NNS_VECTOR> world = CkFigurePlaces(figure);
    float reach = 0;
    for (int n = 0; n < figure.nodes; ++n) {
        const NNS_VECTOR at = FigureOffset(figure, n, parents[size_t(n)]);
        NNS_OBJECT_NODE node = NnNode(0, int16_t(n), at.x, at.y, 0);
        node.radius = figure.half * std::sqrt(3.0f);
        node.boxSize = {figure.half, figure.half, figure.half};
        o.nodes.push_back(node);
        reach = std::max(reach, std::hypot(world[size_t(n)].x, world[size_t(n)].y));
    }
    NnLinkNodes(o.nodes, parents);
    // Each node's box is given in the node's own space (not in the bind pose), so the
    // palette is the node's matrix itself: no inverse bind.
    for (NNS_OBJECT_NODE& node : o.nodes)
        node.invBind = NnNode(0, 0).invBind;
    o.radius = reach + 2 * figure.half;
    // A node's own box bounds it; the object's sphere takes it in wherever the node
    // turns about its place.
    for (const CkNodeBox& box : figure.boxes) {
        NNS_OBJECT_NODE& node = o.nodes[size_t(box.node)];
        const NNS_VECTOR& at = world[size_t(box.node)];
        node.center = {box.centre[0] - at.x, box.centre[1] - at.y, box.centre[2] - at.z};
        node.boxSize = {box.half[0], box.half[1], box.half[2]};
        node.radius = std::hypot(box.half[0], box.half[1], box.half[2]);
        o.radius = std::max(o.radius, std::hypot(at.x, at.y, at.z) +
                                          std::hypot(node.center.x, node.center.y, node.center.z) + node.radius);
    }
    (figure.fades ? CkFadingPictureMaterial : CkUnlitPictureMaterial)(o, 0x2901 /* GL_REPEAT */);

    // The box: eight corners, each with the texture coordinates of its x and y, so the
    // labelled picture spans the front and back faces.
    NnVtxListDesc v;
    v.format = NND_VTXFMT_POSITION | NND_VTXFMT_TEXCOORD0;
    v.vertexCount = 8;
    std::vector<float> data;
    for (int i = 0; i < 8; ++i) {
        for (int axis = 0; axis < 3; ++axis)
            data.push_back((i >> axis) & 1 ? figure.half : -figure.half);
        data.push_back(float(i & 1));
        data.push_back(float(((i >> 1) & 1) ^ 1));
    }
    v.data = NnBytes(data);
    v.arrays = {{NND_VTXFMT_POSITION, 3, 0x1406 /* GL_FLOAT */, 20, 0},
                {NND_VTXFMT_TEXCOORD0, 2, 0x1406, 20, 12}};
    o.vtxLists = {v};
    NnPrimListDesc p;
    // One strip of twelve triangles, two a face, each wound counter-clockwise seen
    // from outside (corner i has x, y, z from bits 0, 1, 2), so culled back faces
    // leave the box closed.
    p.strips = {{0, 1, 4, 5, 7, 1, 3, 0, 2, 4, 6, 7, 2, 3}};
    o.primLists = {p};
    NnSubobjDesc s;
    for (int n = 0; n < figure.nodes; ++n)
        s.meshSets.push_back({n, n, 0, 0, 0});
    for (const CkNodeBox& box : figure.boxes) {
        const int list = int(o.vtxLists.size());
        AddNodeBox(o, box, world[size_t(box.node)]);
        s.meshSets[size_t(box.node)].vtxList = s.meshSets[size_t(box.node)].primList = list;
    }
    s.texIndexes = {0};
    o.subobjs = {s};
    return o;
}

std::string CkImageBytes(const NnImageBuilder& b)
{
    const std::vector<uint32_t> words = b.Build();
    return std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4);
}

void CkWriteModel(NnImageBuilder& b, const CkFigureDesc& figure)
{
    NnWriteTexFileList(b, 1);
    NnWriteObject(b, CkBoxFigure(figure));
}

std::string CkModelImage(const CkFigureDesc& figure)
{
    NnImageBuilder b;
    CkWriteModel(b, figure);
    return CkImageBytes(b);
}

NnMotionDesc CkNodeMotion(int nodes, int root, int frames)
{
    const float end = float(frames);
    const uint32_t play = NN_MOTION_PLAY_REPEAT;
    NnMotionDesc m{NN_MOTION_KIND_NODE | play, 0, end, {}};
    auto sub = [&](uint32_t channel, uint32_t interpolation, int32_t target, int32_t count, NnKeyBytes keys) {
        return NnSubMotionDesc{channel, interpolation | play, target, 0, end, 0, end, count, keys.bytes};
    };
    const float travel = end / float(CK_MOTION_RATE);
    m.subs.push_back(sub(NN_MOTION_CH_TRANSLATE, 2, root, 2,
                         NnKeyBytes().F(0).F(0).F(1).F(0).F(end).F(0).F(1).F(travel)));
    for (int n = 0; n < nodes; ++n) {
        if (n == root)
            continue;
        m.subs.push_back(sub(NN_MOTION_CH_ROTATE_XYZ, 2, n, 3,
                             NnKeyBytes().F(0).I(0).I(0).I(0).F(end / 2).I(0).I(16384).I(0).F(end).I(0).I(0).I(0)));
    }
    return m;
}

std::string CkMotionImage(int nodes, int root, int frames)
{
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", CkNodeMotion(nodes, root, frames));
    return CkImageBytes(b);
}

namespace {

// A path's keys as a vector channel's: frame, x, y, z each.
NnKeyBytes PathKeys(const std::vector<CkPathKey>& path)
{
    NnKeyBytes keys;
    for (const CkPathKey& k : path)
        keys.F(k.frame).F(k.at.x).F(k.at.y).F(k.at.z);
    return keys;
}

} // namespace

NnMotionDesc CkPathMotion(int nodes, int frames, const std::vector<CkPathKey>& path, uint32_t play)
{
    const float end = float(frames);
    NnMotionDesc m{NN_MOTION_KIND_NODE | play, 0, end, {}};
    auto sub = [&](uint32_t channel, int32_t target, int32_t count, NnKeyBytes keys) {
        return NnSubMotionDesc{channel, NN_MOTION_IP_LINEAR | play, target, 0, end, 0, end, count, keys.bytes};
    };
    m.subs.push_back(sub(NN_MOTION_CH_TRANSLATE, 1, int32_t(path.size()), PathKeys(path)));
    for (int n = 2; n < nodes; ++n)
        m.subs.push_back(sub(NN_MOTION_CH_ROTATE_XYZ, n, 3,
                             NnKeyBytes().F(0).I(0).I(0).I(0).F(end / 2).I(0).I(16384).I(0).F(end).I(0).I(0).I(0)));
    return m;
}

std::string CkPathMotionImage(int nodes, int frames, const std::vector<CkPathKey>& path, uint32_t play)
{
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", CkPathMotion(nodes, frames, path, play));
    return CkImageBytes(b);
}

NnMotionDesc CkWalkMotion(int nodes, int frames, float speed, uint32_t play)
{
    const float end = float(frames);
    return CkPathMotion(nodes, frames, {{0.0f, {0.0f, 1.0f, 0.0f}}, {end, {0.0f, 1.0f, speed * end}}}, play);
}

std::string CkWalkMotionImage(int nodes, int frames, float speed, uint32_t play)
{
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", CkWalkMotion(nodes, frames, speed, play));
    return CkImageBytes(b);
}

std::vector<std::array<int32_t, 2>> CkMirrorPairs(int nodes)
{
    std::vector<std::array<int32_t, 2>> pairs;
    for (int n = 2; n < nodes; ++n) {
        const int row = (n - 2) / 8, column = (n - 2) % 8;
        const int partner = 2 + row * 8 + (7 - column);
        if (partner >= nodes)
            pairs.push_back({n, -1});
        else if (n < partner)
            pairs.push_back({n, partner});
    }
    return pairs;
}

NnMotionDesc CkFallMotion(int root, int frames, int down, bool backward)
{
    const float end = float(frames);
    const float lying = float(down < 0 || down > frames ? frames : down);
    const uint32_t play = NN_MOTION_PLAY_CLAMP;
    NnMotionDesc m{NN_MOTION_KIND_NODE | play, 0, end, {}};
    // Standing at frame 0 unless it lies from the start, lying from `lying` to the end.
    NnKeyBytes move, turn;
    int32_t keys = 0;
    auto key = [&](float frame, bool down) {
        move.F(frame).F(0).F(down ? CK_BOX_HALF : 1.0f).F(0);
        turn.F(frame).I(down ? (backward ? -16384 : 16384) : 0).I(0).I(0);
        ++keys;
    };
    if (lying > 0)
        key(0, false);
    key(lying, true);
    if (lying < end)
        key(end, true);
    auto sub = [&](uint32_t channel, NnKeyBytes keyBytes) {
        return NnSubMotionDesc{channel, 2 | play, root, 0, end, 0, end, keys, keyBytes.bytes};
    };
    m.subs.push_back(sub(NN_MOTION_CH_TRANSLATE, move));
    m.subs.push_back(sub(NN_MOTION_CH_ROTATE_XYZ, turn));
    return m;
}

std::string CkFallMotionImage(int root, int frames, int down, bool backward)
{
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", CkFallMotion(root, frames, down, backward));
    return CkImageBytes(b);
}

void CkWriteKeyedCamera(NnImageBuilder& b, const std::vector<CkPathKey>& eye, int frames, int32_t fovy, float far)
{
    const NNS_VECTOR first = eye.empty() ? NNS_VECTOR{} : eye.front().at;
    // The record's words as floats: the angle word is an integer's bits.
    NnWriteKindRecord(b, "NLCA", NN_CAMERA_KIND_TARGET_UPVECTOR,
                      {0, std::bit_cast<float>(fovy), 1.0f, 1.0f, far, first.x, first.y, first.z, 0, 0, 0, 0, 1, 0});
    const float end = float(frames);
    NnMotionDesc m{NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_CLAMP, 0, end, {}};
    auto sub = [&](uint32_t channel, int32_t count, NnKeyBytes keys) {
        return NnSubMotionDesc{channel, NN_MOTION_IP_LINEAR | NN_MOTION_PLAY_CLAMP, 0, 0, end, 0, end, count,
                               keys.bytes};
    };
    m.subs.push_back(sub(NN_CAMERA_CH_POSITION, int32_t(eye.size()), PathKeys(eye)));
    m.subs.push_back(sub(NN_CAMERA_CH_TARGET, 1, NnKeyBytes().F(0).F(0).F(0).F(0)));
    NnWriteMotion(b, "NLMC", m);
}

std::string CkKeyedCameraImage(const std::vector<CkPathKey>& eye, int frames, int32_t fovy, float far)
{
    NnImageBuilder b;
    CkWriteKeyedCamera(b, eye, frames, fovy, far);
    return CkImageBytes(b);
}

void CkWriteCamera(NnImageBuilder& b, float distance, float travel, int frames, float height, int32_t fovy)
{
    CkWriteKeyedCamera(b, {{0.0f, {0.0f, height, distance}}, {float(frames), {travel, height, distance}}}, frames,
                       fovy);
}

std::string CkRisingCameraImage(float distance, float rise, float riseStart, float riseFrames, int frames,
                                float above, int32_t fovy, std::array<float, 3> at)
{
    NnImageBuilder b;
    const float x = at[0], y = at[1], z = at[2];
    NnWriteKindRecord(b, "NLCA", NN_CAMERA_KIND_TARGET_UPVECTOR,
                      {0, std::bit_cast<float>(fovy), 1.0f, 1.0f, 1000.0f, x, y + above, z + distance, x, y, z, 0, 1,
                       0});
    const float end = float(frames), top = riseStart + riseFrames;
    NnMotionDesc m{NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_CLAMP, 0, end, {}};
    // Position and target climb together: the camera keeps its slant all the way.
    auto keys = [&](float py, float pz) {
        return NnKeyBytes().F(0).F(x).F(py).F(pz).F(riseStart).F(x).F(py).F(pz).F(top).F(x).F(py + rise).F(pz).F(
            end).F(x).F(py + rise).F(pz);
    };
    for (uint32_t channel : {0x700u, 0x1C0000u}) {
        const bool eye = channel == 0x700u;
        m.subs.push_back(NnSubMotionDesc{channel, 2 | NN_MOTION_PLAY_CLAMP, 0, 0, end, 0, end, 4,
                                         keys(eye ? y + above : y, eye ? z + distance : z).bytes});
    }
    NnWriteMotion(b, "NLMC", m);
    return CkImageBytes(b);
}

void CkWriteRailCamera(NnImageBuilder& b, float dx, float dz, int frames, float height, float look)
{
    const float length = std::sqrt(dx * dx + dz * dz);
    const float ux = length > 0.0f ? dx / length : 0.0f;
    const float uz = length > 0.0f ? dz / length : 1.0f;
    CkWriteAimedRailCamera(b, dx, dz, frames, height, ux * look, uz * look);
}

void CkWriteAimedRailCamera(NnImageBuilder& b, float dx, float dz, int frames, float height, float aimX, float aimZ,
                            float startZ)
{
    // Eye and target both travel (dx, 0, dz), the target (aimX, 0, aimZ) from the eye.
    // The rides are played whole, so the record carries a field of view of its own (45
    // degrees).
    constexpr int32_t kFovy = 8192;
    const float z0 = startZ, z1 = startZ + dz;
    NnWriteKindRecord(b, "NLCA", NN_CAMERA_KIND_TARGET_UPVECTOR,
                      {0, std::bit_cast<float>(kFovy), 1.0f, 1.0f, 1000.0f, 0, height, z0, aimX, height, z0 + aimZ,
                       0, 1, 0});
    const float end = float(frames);
    NnMotionDesc m{NN_MOTION_KIND_CAMERA | NN_MOTION_PLAY_CLAMP, 0, end, {}};
    auto sub = [&](uint32_t channel, NnKeyBytes keys) {
        return NnSubMotionDesc{channel, 2 | NN_MOTION_PLAY_CLAMP, 0, 0, end, 0, end, 2, keys.bytes};
    };
    m.subs.push_back(sub(0x700, NnKeyBytes().F(0).F(0).F(height).F(z0).F(end).F(dx).F(height).F(z1)));
    m.subs.push_back(sub(0x1C0000, NnKeyBytes()
                                       .F(0).F(aimX).F(height).F(z0 + aimZ)
                                       .F(end).F(dx + aimX).F(height).F(z1 + aimZ)));
    NnWriteMotion(b, "NLMC", m);
}

std::string CkRailCameraImage(float dx, float dz, int frames, float height, float look)
{
    NnImageBuilder b;
    CkWriteRailCamera(b, dx, dz, frames, height, look);
    return CkImageBytes(b);
}

std::string CkAimedRailCameraImage(float dx, float dz, int frames, float height, float aimX, float aimZ, float startZ)
{
    NnImageBuilder b;
    CkWriteAimedRailCamera(b, dx, dz, frames, height, aimX, aimZ, startZ);
    return CkImageBytes(b);
}

std::string CkCameraImage(float distance, float travel, int frames, float height, int32_t fovy)
{
    NnImageBuilder b;
    CkWriteCamera(b, distance, travel, frames, height, fovy);
    return CkImageBytes(b);
}

NnMotionDesc CkTextureCycleMotion(int phases, int phaseFrames)
{
    const float end = float(phases * phaseFrames);
    const uint32_t play = NN_MOTION_PLAY_REPEAT;
    NnKeyBytes keys;
    for (int p = 0; p < phases; ++p)
        keys.F(float(p * phaseFrames)).I(p);
    // Material 0 (the low half of the target), texture slot 0 (the high half).
    return {NN_MOTION_KIND_MATERIAL | play, 0, end,
            {{NND_MATMOTION_CH_TEXINDEX, NN_MOTION_IP_CONSTANT | play, 0, 0, end, 0, end, phases, keys.bytes}}};
}

std::string CkTextureCycleImage(int phases, int phaseFrames)
{
    NnImageBuilder b;
    NnWriteMotion(b, "NLMA", CkTextureCycleMotion(phases, phaseFrames));
    return CkImageBytes(b);
}
