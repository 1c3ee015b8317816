/*
 * Builds door and breakable-part items by filling in model, motion or collision descriptions and
 * wrapping their bytes under the item's tag.
 */
#include "tools/contentkit/CkPropFigures.h"

#include "tools/contentkit/CkBgCollision.h"
#include "tools/contentkit/CkFigure.h"

CkItem CkPropModelItem(int nodes) { return CkItem("HMDL", CkModelImage(CkFigureDesc{nodes, {}, 0.6f})); }

NnMotionDesc CkDoorMotion(const std::vector<int>& leaves, float start, float end, int32_t turn)
{
    const uint32_t play = NN_MOTION_PLAY_CLAMP;
    NnMotionDesc m{NN_MOTION_KIND_NODE | play, start, end, {}};
    for (int node : leaves)
        m.subs.push_back(NnSubMotionDesc{NN_MOTION_CH_ROTATE_XYZ, 2 | play, node, start, end, start, end, 2,
                                         NnKeyBytes().F(start).I(0).I(0).I(0).F(end).I(0).I(turn).I(0).bytes});
    return m;
}

CkItem CkDoorMotionItem(const std::vector<int>& leaves, float start, float end, int32_t turn)
{
    NnImageBuilder b;
    NnWriteMotion(b, "NLMO", CkDoorMotion(leaves, start, end, turn));
    return CkItem("HMOT", CkImageBytes(b));
}

CkItem CkPartMeshItem(float halfWidth, float height)
{
    CkBgcPart part;
    // Both strips use the same four corners; swapping the middle two reverses the winding, so the
    // second faces the other way.
    part.strips = {CkBgcPlainStrip({{-halfWidth, 0, 0}, {-halfWidth, height, 0}, {halfWidth, 0, 0}, {halfWidth, height, 0}}),
                   CkBgcPlainStrip({{-halfWidth, 0, 0}, {halfWidth, 0, 0}, {-halfWidth, height, 0}, {halfWidth, height, 0}})};
    CkBgcItem item;
    item.groups = {{part}};
    // Bounds are fitted from the strips, so this comes after the groups are filled and before the
    // bytes are written.
    CkBgcFitBounds(item);
    return CkItem("HBCL", CkBgCollisionBytes(item));
}
