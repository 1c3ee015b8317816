// Collision data and collision geometry: the cache of enemy collision data loaded from
// data-bank items by number (the enemy type number, or the grenade's), and the builder
// that turns a character collision's data, its model's node matrices and its matrix into
// this frame's world-space hit shapes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include "kf_varn/KfTypes.h"
#include "system/IzCollision.h"

class CCharaCollision;
class HyObject3D;
struct HyNnMatrixShot;

namespace collision {

// A bounding sphere.
struct Culling {
    Culling() {} // initialises nothing
    float m_Radius;
    KfVectorNNGL m_Center;
};

struct CollisionCapsule {
    KfVectorNNGL m_End1;
    KfVectorNNGL m_End2;
    float m_Radius;
    float m_BoundRadius;
    KfVectorNNGL m_BoundCenter;
};

struct CollisionTri {
    KfVectorNNGL m_Pos[3];
    Culling m_Culling;
};

// Corners +A, +B, -A, -B around the centre, split along the A diagonal.
struct CollisionRect {
    KfVectorNNGL m_A;
    KfVectorNNGL m_B;
    Culling m_Culling[2];
};

} // namespace collision

// Shape kinds of hit shapes (1 to 4 also the data's record kinds).
enum {
    HITPART_CAPSULE = 1,
    HITPART_SPHERE = 2,
    HITPART_TRI = 3,
    HITPART_RECT = 4,
    HITPART_TRI3 = 5, // a triangle given by three points (kind-263 collisions)
};

// World-space hit shapes.
struct tagCapsule {
    IzCollisionLine m_Segment; // end 1, then end 2 - end 1
    KfVectorNNGL m_End1;
    KfVectorNNGL m_End2;
    float m_Radius;
    KfVectorNNGL m_BoundCenter;
    float m_BoundRadius;
};

struct tagTri {
    KfVectorNNGL m_Pos[3];
    KfVectorNNGL m_BoundCenter;
    float m_BoundRadius;
};

struct tagRect {
    KfVectorNNGL m_Tri1[3];
    KfVectorNNGL m_Tri2[3];
    IzCollisionSphere m_Bound1;
    IzCollisionSphere m_Bound2;
};

// Storage of one hit shape of any kind.
union tagHitShape {
    tagCapsule capsule;
    IzCollisionSphere sphere;
    tagTri tri;
    tagRect rect;
};

struct tagHitPart {
    int32_t m_Kind;
    int32_t m_Node;             // the part code of a hit (0 for direct shapes)
    const int32_t* m_pHitSe;    // the node's hit sound kind; null: none (0)
    tagHitShape* m_pShape;

    const tagCapsule& Capsule() const { return m_pShape->capsule; }
    const IzCollisionSphere& Sphere() const { return m_pShape->sphere; }
    const tagTri& Tri() const { return m_pShape->tri; }
    const tagRect& Rect() const { return m_pShape->rect; }
};

// One collision's hit shapes of a frame; the caller owns it and deletes it.
struct tagPartsCollision {
    explicit tagPartsCollision(int count);

    int32_t m_Num;
    tagHitPart* m_pParts;
    int32_t m_bPos;    // m_Pos is valid
    int32_t m_bDirect; // made from a shape the collision carries (kinds 258, 259, 262, 263)
    KfVectorNNGL m_Pos;

private:
    std::unique_ptr<tagHitPart[]> m_Parts;
    std::unique_ptr<tagHitShape[]> m_Shapes;
};

class CCollisionFileManage {
public:
    // One shape record: its common part and its kind record (none for other kinds).
    struct ShapeRecord {
        int32_t m_Kind;
        int32_t m_Node;
        KfVectorNNGL m_Offset;
        std::variant<std::monostate, collision::CollisionCapsule, float, collision::CollisionTri,
                     collision::CollisionRect>
            m_Record;
    };
    struct EnemyCollision {
        std::vector<ShapeRecord> m_Shapes;
        int32_t m_ShapeNum = 0;
        int32_t m_NodeNum = 0;
        // The three node arrays as words (4, 3 and 3 a node); empty without nodes.
        std::vector<int32_t> m_Node0;
        std::vector<int32_t> m_Node1;
        std::vector<int32_t> m_Node2;

        // The node's hit sound kind, or null when the entry has no such node.
        const int32_t* HitSe(int node) const;
    };
    using EnemyCollisionDataList = std::map<int, EnemyCollision>;

    // Loads the item into the cache under `number`; nothing for -1 or a cached number.
    // A damaged item is refused with one line and nothing is cached.
    static void Create(int bank, int item, int number);
    // The entry's shape records and their count; null and 0 (with a line) when absent.
    static const ShapeRecord* GetPtr(int number, int* count);
    static const EnemyCollision* GetEntry(int number);
    static void DestroyAll();

    // Reads an item's bytes into an entry; 0 and why when they do not read whole.
    static int Load(const void* data, uint32_t size, EnemyCollision* out, const char** why);

    static EnemyCollisionDataList ms_List;
};

class CCollisionUtl {
public:
    // This frame's shapes of the collision, or null when it has none.
    static tagPartsCollision* SetNodeSubFunction(CCharaCollision* c, HyObject3D* model, HyNnMatrixShot* shot,
                                                 int kind);
    static void MakeHitCapsule(tagCapsule* out, const IzCollisionCapsule* capsule);
    static void MakeHitTri(tagTri* out, const KfVectorNNGL* centre, const collision::CollisionTri* tri,
                           const KfMatrixNNGL* rotation);
    static void MakeHitRect(tagRect* out, const KfVectorNNGL* centre, const collision::CollisionRect* rect,
                            const KfMatrixNNGL* rotation);
    static void GetTriCulling(collision::CollisionTri* tri);

    // The blend of the stage-6 boss's two special nodes, kept across frames.
    static float ms_St6Blend;
};

// The distance key of a hit shape seen from p; 0 for kinds that have none.
int CollisionUtl_DistanceKey(const tagHitPart& part, const KfVectorNNGL& p, float* key);
