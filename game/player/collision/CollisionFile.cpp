/*
 * Turns collision items of the data banks into cached shape records, one entry per character
 * number, and places those records in the world as the hit shapes of a scan. Create checks and
 * loads an item into ms_List; SetNodeSubFunction later looks the entry up by kind and combines
 * each record with the pose's node matrix and the owner's matrix. Create must therefore have run
 * for a number before its shapes can be built. Triangles and single capsules skip the cache and
 * are built from the owner's own points. The placed shapes point back into the cache for their hit
 * sounds, so they must not be used after DestroyAll.
 */
#include "game/player/collision/CollisionFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/frame/data/DataMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "game/player/collision/EnemyColliData.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "system/IzError.h"

CCollisionFileManage::EnemyCollisionDataList CCollisionFileManage::ms_List;
float CCollisionUtl::ms_St6Blend = 0.0f;

namespace {

// The stage-6 boss's data places two shapes between its nodes 77 and 78 by how far the
// two have turned apart, from node 6.
constexpr int kSt6Node = 6;
constexpr int kSt6NodeA = 77;
constexpr int kSt6NodeB = 78;

KfVectorNNGL Vec(float x, float y, float z, float w = 1.0f)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = w;
    return v;
}

KfVectorNNGL Vec(const EnColliVec& e) { return Vec(e.x, e.y, e.z); }

float Dist2(const KfVectorNNGL& a, const KfVectorNNGL& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// Turns a direction or offset by the matrix. Callers here clear the matrix's translation first and
// add the shape's centre themselves, then set w of the sum again.
KfVectorNNGL Rotate(const KfMatrixNNGL* r, const KfVectorNNGL& v)
{
    KfVectorNNGL out;
    KfCalcVector(&out, r, &v);
    out.w = 1.0f;
    return out;
}

KfVectorNNGL Centroid(const KfVectorNNGL* p)
{
    return Vec((p[0].x + p[1].x + p[2].x) / 3.0f, (p[0].y + p[1].y + p[2].y) / 3.0f,
               (p[0].z + p[1].z + p[2].z) / 3.0f);
}

bool NodeInShot(const HyNnMatrixShot* shot, int node) { return node >= 0 && node < shot->nodeCount; }

// The node matrix of a shape of the stage-6 boss's nodes 77 and 78.
void St6NodeMatrix(KfMatrixNNGL* n, const HyNnMatrixShot* shot, int node)
{
    // The blend is worked out for node 77 alone and kept in a static, so a shape on node 78 uses
    // whatever the last shape on 77 left there. Within an item, 77 must come before 78 for both to
    // follow the same pose.
    if (node == kSt6NodeA) {
        KfMatrixNNGL a = shot->nodes[kSt6NodeA], b = shot->nodes[kSt6NodeB];
        KfUnitMatrixTranslation(&a);
        KfUnitMatrixTranslation(&b);
        const KfVectorNNGL up = Vec(0, 1, 0);
        const KfVectorNNGL ya = Rotate(&a, up), yb = Rotate(&b, up);
        // The dot product of the two up axes is 1 when the nodes are parallel and falls as they
        // turn apart. It is held to 0.441 (about 64 degrees) and above, then stretched to 0 to 1:
        // 1 gives 1, 0.7205 gives 0.5, 0.441 or less gives 0. The absolute value makes opposite
        // axes count as parallel.
        float d = std::fabs(KfInnerProduct(&ya, &yb));
        d = std::min(std::max(d, 0.441f), 1.0f);
        CCollisionUtl::ms_St6Blend = (d - 0.441f) / 0.559f;
    }
    const float t = CCollisionUtl::ms_St6Blend;
    // The shapes sit on opposite sides along z and move closer as the nodes line up: at blend 0
    // they are at -10 and 10, at 0.5 at -9 and 9, at 1 at -8 and 8.
    const float z = node == kSt6NodeA ? -10.0f * (1.0f - t) - 8.0f * t : 10.0f * (1.0f - t) + 8.0f * t;
    const KfVectorNNGL shift = Vec(0.0f, -11.0f, z);
    // Nodes 77 and 78 supply just the angle; the position and rotation of both shapes come from
    // node 6.
    KfTranslateMatrix(n, &shot->nodes[kSt6Node], &shift);
}

} // namespace

// Allocates exactly count parts and as many shapes, part i pointing at shape i. The set owns both
// arrays and m_pParts is only a view of the first, so it must not be freed. Shapes start zeroed
// and kinds at 0; the builder has to fill each part.
tagPartsCollision::tagPartsCollision(int count)
    : m_Num(count), m_pParts(nullptr), m_bPos(0), m_bDirect(0), m_Pos(Vec(0, 0, 0)),
      m_Parts(new tagHitPart[size_t(count)]), m_Shapes(new tagHitShape[size_t(count)])
{
    m_pParts = m_Parts.get();
    for (int i = 0; i < count; ++i) {
        m_pParts[i] = tagHitPart{0, 0, nullptr, &m_Shapes[size_t(i)]};
        memset(&m_Shapes[size_t(i)], 0, sizeof(tagHitShape));
    }
}

// ---- The cache ----

const int32_t* CCollisionFileManage::EnemyCollision::HitSe(int node) const
{
    // The table holds three words per node, so node 5 starts at index 15. The result points into
    // the cache entry itself; null means that the node has no sound data.
    if (node < 0 || node >= m_NodeNum || m_Node2.empty())
        return nullptr;
    return &m_Node2[size_t(node) * 3];
}

int CCollisionFileManage::Load(const void* data, uint32_t size, EnemyCollision* out, const char** why)
{
    EnColliItemInfo info;
    // The loop and table copies below do no bounds checks of their own; they rely on this check
    // having accepted the whole item.
    if (!EnColliCheckItem(data, size, &info, why))
        return 0;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Everything is built in a local entry and moved out at the end, so a refused item leaves the
    // caller's entry untouched.
    EnemyCollision e;
    e.m_ShapeNum = int32_t(info.shapeCount);
    e.m_NodeNum = info.nodeCount;
    e.m_Shapes.resize(info.shapeCount);
    uint32_t at = ENCOLLI_HEADER_BYTES;
    for (ShapeRecord& s : e.m_Shapes) {
        // Records differ in length, so the common head is read first to learn the kind, then the
        // full record is read again from the same offset. Copying with memcpy avoids any demand on
        // the alignment of the item's bytes.
        EnColliCommon c;
        memcpy(&c, p + at, sizeof c);
        s.m_Kind = c.m_Kind;
        s.m_Node = c.m_Node;
        s.m_Offset = Vec(c.m_Offset);
        switch (c.m_Kind) {
        case ENCOLLI_CAPSULE: {
            EnColliCapsuleRec r;
            memcpy(&r, p + at, sizeof r);
            s.m_Record = collision::CollisionCapsule{Vec(r.m_End1), Vec(r.m_End2), r.m_Radius, r.m_BoundRadius,
                                                     Vec(r.m_BoundCentre)};
            break;
        }
        case ENCOLLI_SPHERE: {
            EnColliSphereRec r;
            memcpy(&r, p + at, sizeof r);
            s.m_Record = r.m_Radius;
            break;
        }
        case ENCOLLI_TRI: {
            EnColliTriRec r;
            memcpy(&r, p + at, sizeof r);
            collision::CollisionTri t;
            for (int k = 0; k < 3; ++k)
                t.m_Pos[k] = Vec(r.m_Pos[k]);
            t.m_Culling.m_Radius = r.m_BoundRadius;
            t.m_Culling.m_Center = Vec(r.m_BoundCentre);
            s.m_Record = t;
            break;
        }
        case ENCOLLI_RECT: {
            EnColliRectRec r;
            memcpy(&r, p + at, sizeof r);
            collision::CollisionRect t;
            t.m_A = Vec(r.m_A);
            t.m_B = Vec(r.m_B);
            t.m_Culling[0].m_Radius = r.m_Radius1;
            t.m_Culling[0].m_Center = Vec(r.m_Centre1);
            t.m_Culling[1].m_Radius = r.m_Radius2;
            t.m_Culling[1].m_Center = Vec(r.m_Centre2);
            s.m_Record = t;
            break;
        }
        default:
            break; // a bare record: loaded, never a hit shape
        }
        // The step must match the kind just read; a wrong size would make every later record start
        // in the wrong place.
        at += EnColliRecordSize(c.m_Kind);
    }
    if (info.nodeCount > 0) {
        // Three tables follow one another, with 16, 12 and 12 bytes per node. For 10 nodes the
        // second starts 160 bytes in and the third 280 bytes in, 400 bytes in all.
        const size_t n = size_t(info.nodeCount);
        e.m_Node0.resize(n * 4);
        e.m_Node1.resize(n * 3);
        e.m_Node2.resize(n * 3);
        memcpy(e.m_Node0.data(), p + info.nodeTable, n * 16);
        memcpy(e.m_Node1.data(), p + info.nodeTable + n * 16, n * 12);
        memcpy(e.m_Node2.data(), p + info.nodeTable + n * 28, n * 12);
    }
    *out = std::move(e);
    return 1;
}

void CCollisionFileManage::Create(int bank, int item, int number)
{
    // The first item loaded under a number stays until DestroyAll; later calls for it do nothing.
    // A failed load stores no entry, so calling again tries again.
    if (number == -1 || ms_List.count(number))
        return;
    const CDataContainer* c = DataMgr_GetContainer(bank, item, DATAKIND_HCCL);
    if (!c || !c->GetData()) {
        IzErrorPrint("enemy collision: bank %d item %d is no collision data", bank, item);
        return;
    }
    EnemyCollision e;
    const char* why = "";
    if (!Load(c->GetData(), c->GetDataSize(), &e, &why)) {
        IzErrorPrint("enemy collision: bank %d item %d refused (%s)", bank, item, why);
        return;
    }
    ms_List.emplace(number, std::move(e));
}

const CCollisionFileManage::EnemyCollision* CCollisionFileManage::GetEntry(int number)
{
    auto it = ms_List.find(number);
    return it == ms_List.end() ? nullptr : &it->second;
}

const CCollisionFileManage::ShapeRecord* CCollisionFileManage::GetPtr(int number, int* count)
{
    // A missing entry gives null and a count of 0. An entry without shapes also has count 0, and
    // its pointer may be null or not, so callers should test the count as well.
    const EnemyCollision* e = GetEntry(number);
    if (!e) {
        IzLogPrint("ENEMY NO [%d] COLLISION MISS", number);
        if (count)
            *count = 0;
        return nullptr;
    }
    if (count)
        *count = e->m_ShapeNum;
    return e->m_Shapes.data();
}

void CCollisionFileManage::DestroyAll() { ms_List.clear(); }

// ---- Geometry ----

void CCollisionUtl::MakeHitCapsule(tagCapsule* out, const IzCollisionCapsule* capsule)
{
    // m_Segment is not set here; the caller derives it from the two ends afterwards.
    out->m_End1 = capsule->p0;
    out->m_End2 = capsule->p1;
    out->m_Radius = capsule->radius;
    const KfVectorNNGL m = Vec((capsule->p0.x + capsule->p1.x) * 0.5f, (capsule->p0.y + capsule->p1.y) * 0.5f,
                               (capsule->p0.z + capsule->p1.z) * 0.5f);
    out->m_BoundCenter = m;
    // The bounding sphere sits at the middle and reaches past either end by the radius: ends 6
    // apart with radius 2 give 3 + 2 = 5.
    out->m_BoundRadius = capsule->radius + std::sqrt(Dist2(capsule->p0, m));
}

void CCollisionUtl::MakeHitTri(tagTri* out, const KfVectorNNGL* centre, const collision::CollisionTri* tri,
                               const KfMatrixNNGL* rotation)
{
    for (int k = 0; k < 3; ++k)
        out->m_Pos[k] = *centre + Rotate(rotation, tri->m_Pos[k]);
    out->m_BoundCenter = *centre + Rotate(rotation, tri->m_Culling.m_Center);
    // The radius is copied as it is, so the bound fits only if the matrix rotates without scaling.
    out->m_BoundRadius = tri->m_Culling.m_Radius;
    for (KfVectorNNGL* v : {&out->m_Pos[0], &out->m_Pos[1], &out->m_Pos[2], &out->m_BoundCenter})
        v->w = 1.0f;
}

void CCollisionUtl::MakeHitRect(tagRect* out, const KfVectorNNGL* centre, const collision::CollisionRect* rect,
                                const KfMatrixNNGL* rotation)
{
    // A and B are half diagonals, so the corners are c + a, c + b, c - a and c - b, and the two
    // triangles share the diagonal from c + a to c - a. With a = (2, 1, 0) and b = (-2, 1, 0)
    // around the origin this is a 4 by 2 rectangle.
    const KfVectorNNGL a = Rotate(rotation, rect->m_A), b = Rotate(rotation, rect->m_B);
    const KfVectorNNGL& c = *centre;
    out->m_Tri1[0] = c + a;
    out->m_Tri1[1] = c + b;
    out->m_Tri1[2] = c - a;
    out->m_Tri2[0] = c + a;
    out->m_Tri2[1] = c - b;
    out->m_Tri2[2] = c - a;
    out->m_Bound1.center = c + Rotate(rotation, rect->m_Culling[0].m_Center);
    out->m_Bound1.radius = rect->m_Culling[0].m_Radius;
    out->m_Bound2.center = c + Rotate(rotation, rect->m_Culling[1].m_Center);
    out->m_Bound2.radius = rect->m_Culling[1].m_Radius;
    for (KfVectorNNGL* v : {&out->m_Tri1[0], &out->m_Tri1[1], &out->m_Tri1[2], &out->m_Tri2[0], &out->m_Tri2[1],
                            &out->m_Tri2[2], &out->m_Bound1.center, &out->m_Bound2.center})
        v->w = 1.0f;
}

// Finds the circle through the three corners by meeting the perpendicular bisectors of sides p0-p2
// and p1-p2; crossing a side with the triangle's normal gives a bisector's direction. Corners
// (0,0,0), (4,0,0), (0,3,0) give centre (2, 1.5, 0) and radius 2.5. For an obtuse triangle the
// sphere is larger than the smallest one that would enclose it.
void CCollisionUtl::GetTriCulling(collision::CollisionTri* tri)
{
    const KfVectorNNGL& p0 = tri->m_Pos[0];
    const KfVectorNNGL& p1 = tri->m_Pos[1];
    const KfVectorNNGL& p2 = tri->m_Pos[2];
    KfVectorNNGL e1 = p1 - p0, e2 = p2 - p0, n;
    KfOuterProduct(&n, &e1, &e2);
    IzCollisionLine l1, l2;
    l1.origin = (p0 + p2) * 0.5f;
    KfVectorNNGL d = p2 - p0;
    KfOuterProduct(&l1.direction, &d, &n);
    KfVectorNNGL f1 = p0 - p1, f2 = p2 - p1, n2;
    KfOuterProduct(&n2, &f1, &f2);
    l2.origin = (p1 + p2) * 0.5f;
    KfOuterProduct(&l2.direction, &f2, &n2);
    // Parallel bisectors (a degenerate triangle) leave the first bisector's point.
    KfVectorNNGL centre = l1.origin, other = l2.origin;
    IzCollisionDistanceL2L(&l1, &l2, &centre, &other);
    centre.w = 1.0f;
    tri->m_Culling.m_Center = centre;
    tri->m_Culling.m_Radius = std::sqrt(Dist2(p0, centre));
}

// Builds the hit shapes of one collision in its present pose. The caller owns the returned set;
// null means that there is nothing to hit. A non-null model is dereferenced, so a collision that
// only carries the marker handle must come with a null model.
tagPartsCollision* CCollisionUtl::SetNodeSubFunction(CCharaCollision* c, HyObject3D* model, HyNnMatrixShot* shot,
                                                     int kind)
{
    if (kind == CHARACOLLI_KIND_TRIANGLE) {
        if (!c->m_pTriPoint[0] || !c->m_pTriPoint[1] || !c->m_pTriPoint[2])
            return nullptr;
        auto* set = new tagPartsCollision(1);
        tagHitPart& part = set->m_pParts[0];
        part.m_Kind = HITPART_TRI3;
        collision::CollisionTri tri;
        for (int k = 0; k < 3; ++k)
            tri.m_Pos[k] = *c->m_pTriPoint[k];
        GetTriCulling(&tri);
        // The corners are already where they should be, so they pass through with no offset and a
        // unit rotation.
        const KfVectorNNGL origin = Vec(0, 0, 0);
        MakeHitTri(&part.m_pShape->tri, &origin, &tri, &_kf_unit_matrix);
        set->m_bPos = 1;
        set->m_bDirect = 1;
        set->m_Pos = Centroid(part.m_pShape->tri.m_Pos);
        return set;
    }
    if (CharaColliIsDirectKind(kind)) {
        if (!c->m_pCapsule)
            return nullptr;
        auto* set = new tagPartsCollision(1);
        tagHitPart& part = set->m_pParts[0];
        part.m_Kind = HITPART_CAPSULE;
        tagCapsule& cap = part.m_pShape->capsule;
        MakeHitCapsule(&cap, c->m_pCapsule);
        IzCollisionGetSegment(&cap.m_Segment, &cap.m_End1, &cap.m_End2);
        set->m_bPos = 1;
        set->m_bDirect = 1;
        set->m_Pos = cap.m_BoundCenter;
        return set;
    }

    int count = 0;
    const CCollisionFileManage::ShapeRecord* records = CCollisionFileManage::GetPtr(kind, &count);
    const CCollisionFileManage::EnemyCollision* entry = CCollisionFileManage::GetEntry(kind);
    if (!records || count <= 0 || !entry)
        return nullptr;
    // Without both a model and a pose, node numbers are ignored and the records are placed by the
    // owner's matrix and their own offsets alone.
    const bool byNode = model && shot;
    // Shapes of other kinds, and shapes of nodes the pose does not have, are left out.
    auto usable = [&](const CCollisionFileManage::ShapeRecord& r) {
        // The kind was stored from the item as an ENCOLLI_ value and is compared here with
        // HITPART_ values, so the two sets must be numbered alike.
        if (r.m_Kind < HITPART_CAPSULE || r.m_Kind > HITPART_RECT)
            return false;
        if (!byNode)
            return true;
        // These two shapes are placed from node 6 and turned by 77 and 78, so the pose must have
        // all three.
        if (kind == CHARACOLLI_KIND_ST6BOSS && (r.m_Node == kSt6NodeA || r.m_Node == kSt6NodeB))
            return NodeInShot(shot, kSt6Node) && NodeInShot(shot, kSt6NodeA) && NodeInShot(shot, kSt6NodeB);
        return NodeInShot(shot, r.m_Node);
    };
    // The set is sized by the same test that the loop below applies, so the parts filled match the
    // parts allocated. Changing one test without the other would overrun the set or leave empty
    // parts.
    const int used = int(std::count_if(records, records + count, usable));
    if (used == 0)
        return nullptr;
    auto* set = new tagPartsCollision(used);
    if (model) {
        KfMatrixNNGL root;
        model->GetNodeMatrix(&root, 0);
        set->m_bPos = 1;
        set->m_Pos = Vec(root.m[12], root.m[13], root.m[14]);
    }
    const KfMatrixNNGL* placement = c->m_pMatrix ? c->m_pMatrix : &_kf_unit_matrix;
    int out = 0;
    for (int i = 0; i < count; ++i) {
        const CCollisionFileManage::ShapeRecord& r = records[i];
        if (!usable(r))
            continue;
        KfMatrixNNGL n, w;
        if (!byNode)
            KfUnitMatrix(&n);
        else if (kind == CHARACOLLI_KIND_ST6BOSS && (r.m_Node == kSt6NodeA || r.m_Node == kSt6NodeB))
            St6NodeMatrix(&n, shot, r.m_Node);
        else
            n = shot->nodes[r.m_Node];
        // The offset is applied after the node matrix, so it is in the node's own axes. The
        // resulting translation becomes the shape's centre and is then cleared, leaving w as the
        // rotation for the record's points; otherwise the position could be added twice.
        nnMultiplyMatrix(&w, placement, &n);
        KfTranslateMatrix(&w, &w, &r.m_Offset);
        const KfVectorNNGL centre = Vec(w.m[12], w.m[13], w.m[14]);
        KfUnitMatrixTranslation(&w);

        tagHitPart& part = set->m_pParts[out++];
        part.m_Kind = r.m_Kind;
        part.m_Node = r.m_Node;
        part.m_pHitSe = entry->HitSe(r.m_Node);
        tagHitShape* shape = part.m_pShape;
        switch (r.m_Kind) {
        case HITPART_SPHERE:
            shape->sphere.center = centre;
            shape->sphere.radius = std::get<float>(r.m_Record);
            break;
        case HITPART_TRI:
            MakeHitTri(&shape->tri, &centre, &std::get<collision::CollisionTri>(r.m_Record), &w);
            break;
        case HITPART_RECT:
            MakeHitRect(&shape->rect, &centre, &std::get<collision::CollisionRect>(r.m_Record), &w);
            break;
        // The capsule is what remains of the usable kinds. The std::get here throws if the record
        // holds another type, so a new usable kind needs its own case.
        default: {
            const auto& d = std::get<collision::CollisionCapsule>(r.m_Record);
            tagCapsule& cap = shape->capsule;
            cap.m_End1 = centre + Rotate(&w, d.m_End1);
            cap.m_End2 = centre + Rotate(&w, d.m_End2);
            cap.m_End1.w = cap.m_End2.w = 1.0f;
            cap.m_Radius = d.m_Radius;
            cap.m_BoundCenter = centre + Rotate(&w, d.m_BoundCenter);
            cap.m_BoundCenter.w = 1.0f;
            cap.m_BoundRadius = d.m_BoundRadius;
            IzCollisionGetSegment(&cap.m_Segment, &cap.m_End1, &cap.m_End2);
            // Building this boss's shapes has a side effect: each capsule is also handed in as an
            // attack request, so building the set twice for one pose requests the attacks twice.
            if (kind == CHARACOLLI_KIND_ST3BOSS && g_pCAttackColliMgr) {
                IzCollisionCapsule body;
                body.p0 = cap.m_End1;
                body.p1 = cap.m_End2;
                body.radius = cap.m_Radius;
                CAttackRequest request(&body);
                g_pCAttackColliMgr->ReqAttack(&request);
            }
            break;
        }
        }
    }
    return set;
}

// Gives a cheap figure for comparing how near shapes are to p, in squared units and without a
// root; it is no true distance. It returns 0 and leaves the key unset for other kinds.
int CollisionUtl_DistanceKey(const tagHitPart& part, const KfVectorNNGL& p, float* key)
{
    switch (part.m_Kind) {
    case HITPART_CAPSULE: {
        // Measures to the nearer end, not to the axis between them: squared distances 25 and 100
        // with radius 3 give 25 - 9 = 16.
        const tagCapsule& c = part.Capsule();
        *key = std::min(Dist2(p, c.m_End1), Dist2(p, c.m_End2)) - c.m_Radius * c.m_Radius;
        return 1;
    }
    // The key is negative when p lies inside the sphere.
    case HITPART_SPHERE:
        *key = Dist2(p, part.Sphere().center) - part.Sphere().radius * part.Sphere().radius;
        return 1;
    case HITPART_TRI:
    case HITPART_TRI3:
        *key = Dist2(p, Centroid(part.Tri().m_Pos));
        return 1;
    // A rectangle counts by the nearer of its two triangle centres; flat shapes have no radius to
    // subtract.
    case HITPART_RECT:
        *key = std::min(Dist2(p, Centroid(part.Rect().m_Tri1)), Dist2(p, Centroid(part.Rect().m_Tri2)));
        return 1;
    default:
        return 0;
    }
}
