// The zako parts tables: for each parts-table row, the bone list of the type's models,
// the map from a hit part code (a logical bone number) to a damage part, the mesh
// nodes of each damage part and the range of extra (damage) nodes. Constant data,
// header only: the content tools include it without linking the game.
//
// A bone list maps each node of a type's display models to the skeleton bone that
// poses it (entries of 1000 and above are accessories the type computes itself); the
// logical bone numbers the behaviours use are the skeleton's. The node layouts past
// the 39 shared bones are the generated figures': accessories after the skeleton,
// then one damage mesh node per damage part (the plated types a second mesh on their
// first four parts). The extra nodes run from the first to before the end node.
#pragma once

#include <cstddef>
#include <cstdint>

// Logical bone numbers the behaviours name; the type's bone list maps them to model
// nodes.
constexpr int ZAKO_BONE_NUM = 39;
// Bone-list entries from here on are accessories computed by CalcAccessory.
constexpr int32_t ZAKO_ACCESSORY_BONE = 1000;
constexpr int ZAKO_MIRROR_PAIR_NUM = 14;
constexpr int ZAKO_PARTS_TABLE_NUM = 17;

struct EnemyPartsTable {
    const int32_t* m_pBoneList;
    int32_t m_BoneNum;
    const int32_t* m_pDamageParts;
    int32_t m_DamagePartsNum;
    const int32_t (*m_pDamageMesh)[3];
    int32_t m_DamagePartNum;
    int32_t m_ExtraNodeStart;
    int32_t m_ExtraNodeEnd;
};
static_assert(sizeof(EnemyPartsTable) == 32 || sizeof(void*) != 4);

namespace zakoparts {

constexpr int32_t kAcc = ZAKO_ACCESSORY_BONE;

// Damage-mesh rows: part k's mesh node first + k, the plated parts (the first
// `plated`) a second one at plateFirst + k.
template <int Parts, int First, int Plated, int PlateFirst> struct MeshTable {
    int32_t rows[Parts][3];
    constexpr MeshTable() : rows()
    {
        for (int k = 0; k < Parts; ++k) {
            rows[k][0] = First + k;
            rows[k][1] = k < Plated ? PlateFirst + k : -1;
            rows[k][2] = -1;
        }
    }
};

} // namespace zakoparts

inline constexpr int32_t BoneTable_General[39] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                  13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                                  26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};
// The watching zombie's two eyes are accessories 1001 and 1002 (1000 is not used).
inline constexpr int32_t BoneTable_Zn01[41] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, zakoparts::kAcc + 1, zakoparts::kAcc + 2};
inline constexpr int32_t BoneTable_Zn03[40] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                               14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                               28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, zakoparts::kAcc};
inline constexpr int32_t BoneTable_Zt02[43] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, zakoparts::kAcc,
    zakoparts::kAcc + 1, zakoparts::kAcc + 2, zakoparts::kAcc + 3};
// The spider's skeleton has legs of its own past the shared bones.
inline constexpr int32_t BoneTable_Zs02[52] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                               13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                               26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,
                                               39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51};
// The small animal's model has the trunk, head and limbs only.
inline constexpr int32_t BoneTable_Zh05[25] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 13, 15,
                                               17, 19, 20, 21, 22, 24, 25, 27, 29, 31, 35, 36};

inline constexpr int32_t DamagePartsTable_Zn00[39] = {-1, -1, -1, 1,  -1, 5,  4,  -1, -1, -1, -1, -1, 9,
                                                      8,  -1, -1, -1, -1, -1, 10, 11, -1, -1, -1, 2,  3,
                                                      -1, -1, -1, -1, -1, 0,  -1, -1, -1, 6,  7,  -1, -1};
// The shared map followed by bones of the type's own that belong to no part.
inline constexpr int32_t DamagePartsTable_Zn01[41] = {-1, -1, -1, 1,  -1, 5,  4,  -1, -1, -1, -1, -1, 9,  8,
                                                      -1, -1, -1, -1, -1, 10, 11, -1, -1, -1, 2,  3,  -1, -1,
                                                      -1, -1, -1, 0,  -1, -1, -1, 6,  7,  -1, -1, -1, -1};
inline constexpr int32_t DamagePartsTable_Zn03[40] = {-1, -1, -1, 1,  -1, 5,  4,  -1, -1, -1, -1, -1, 9,  8,
                                                      -1, -1, -1, -1, -1, 10, 11, -1, -1, -1, 2,  3,  -1, -1,
                                                      -1, -1, -1, 0,  -1, -1, -1, 6,  7,  -1, -1, -1};
inline constexpr int32_t DamagePartsTable_Zt02[43] = {-1, -1, -1, 1,  -1, 5,  4,  -1, -1, -1, -1, -1, 9,  8,  -1,
                                                      -1, -1, -1, -1, 10, 11, -1, -1, -1, 2,  3,  -1, -1, -1, -1,
                                                      -1, 0,  -1, -1, -1, 6,  7,  -1, -1, -1, -1, -1, -1};
// Sixteen parts: the twelve of the human map, the pelvis, the waist and both feet.
inline constexpr int32_t DamagePartsTable_General[39] = {-1, 13, -1, 1,  -1, 5,  4,  -1, -1, -1, -1, -1, 9,
                                                         8,  -1, -1, -1, -1, -1, 10, 11, -1, 14, -1, 2,  3,
                                                         -1, -1, -1, 12, -1, 0,  -1, 15, -1, 6,  7,  -1, -1};
// The spider: head, body and its ten leg bones.
inline constexpr int32_t DamagePartsTable_Zs02[52] = {-1, -1, -1, 1,  -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                      -1, -1, -1, -1, -1, 0,  -1, -1, -1, -1, -1, -1, -1,
                                                      -1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, -1, -1};
inline constexpr int32_t DamagePartsTable_Zh05[25] = {-1, -1, -1, 0,  -1, 1,  2,  -1, -1, -1, 3,  4, -1,
                                                      -1, 5,  6,  -1, -1, 7,  -1, -1, -1, -1, -1, -1};

inline constexpr int32_t DamageMeshTable_Zn00[12][3] = {{39, -1, -1}, {40, -1, -1}, {41, -1, -1}, {42, -1, -1},
                                                        {43, -1, -1}, {44, -1, -1}, {45, -1, -1}, {46, -1, -1},
                                                        {47, -1, -1}, {48, -1, -1}, {49, -1, -1}, {50, -1, -1}};
inline constexpr zakoparts::MeshTable<12, 41, 0, 0> DamageMeshTable_Zn01;
inline constexpr zakoparts::MeshTable<12, 40, 0, 0> DamageMeshTable_Zn03;
inline constexpr zakoparts::MeshTable<16, 39, 0, 0> DamageMeshTable_General0;
inline constexpr zakoparts::MeshTable<12, 52, 0, 0> DamageMeshTable_Zs02;
inline constexpr zakoparts::MeshTable<12, 41, 4, 53> DamageMeshTable_Zt01;
inline constexpr zakoparts::MeshTable<12, 43, 4, 55> DamageMeshTable_Zt02;
inline constexpr zakoparts::MeshTable<8, 25, 0, 0> DamageMeshTable_Zh05;

namespace zakoparts {

constexpr EnemyPartsTable NoParts(const int32_t* bones, int count)
{
    return {bones, count, nullptr, 0, nullptr, 0, 39, 58};
}

template <size_t B, size_t M, size_t P>
constexpr EnemyPartsTable Parts(const int32_t (&bones)[B], const int32_t (&map)[M], const int32_t (&mesh)[P][3],
                                int first, int end)
{
    return {bones, int32_t(B), map, int32_t(M), mesh, int32_t(P), first, end};
}

} // namespace zakoparts

inline constexpr EnemyPartsTable g_EnemyPartsTable[ZAKO_PARTS_TABLE_NUM] = {
    zakoparts::NoParts(BoneTable_General, 39),
    zakoparts::Parts(BoneTable_General, DamagePartsTable_Zn00, DamageMeshTable_Zn00, 39, 51),
    zakoparts::Parts(BoneTable_Zn01, DamagePartsTable_Zn01, DamageMeshTable_Zn01.rows, 41, 53),
    zakoparts::Parts(BoneTable_General, DamagePartsTable_Zn00, DamageMeshTable_Zn00, 39, 51),
    zakoparts::Parts(BoneTable_Zn03, DamagePartsTable_Zn03, DamageMeshTable_Zn03.rows, 40, 52),
    zakoparts::Parts(BoneTable_Zn01, DamagePartsTable_Zn01, DamageMeshTable_Zn01.rows, 41, 53),
    zakoparts::NoParts(BoneTable_General, 39),
    zakoparts::Parts(BoneTable_General, DamagePartsTable_General, DamageMeshTable_General0.rows, 39, 55),
    zakoparts::Parts(BoneTable_Zs02, DamagePartsTable_Zs02, DamageMeshTable_Zs02.rows, 52, 64),
    zakoparts::Parts(BoneTable_General, DamagePartsTable_General, DamageMeshTable_General0.rows, 39, 55),
    zakoparts::Parts(BoneTable_General, DamagePartsTable_General, DamageMeshTable_General0.rows, 39, 55),
    zakoparts::NoParts(BoneTable_General, 39),
    zakoparts::Parts(BoneTable_Zn01, DamagePartsTable_Zn01, DamageMeshTable_Zt01.rows, 41, 57),
    zakoparts::Parts(BoneTable_Zt02, DamagePartsTable_Zt02, DamageMeshTable_Zt02.rows, 43, 59),
    zakoparts::NoParts(BoneTable_General, 39),
    zakoparts::Parts(BoneTable_Zh05, DamagePartsTable_Zh05, DamageMeshTable_Zh05.rows, 25, 33),
    zakoparts::NoParts(BoneTable_Zn01, 41),
};

// The logical mirror pairs; -1 is a bone mirrored onto itself.
inline constexpr int32_t g_ZakoMirrorPairs[ZAKO_MIRROR_PAIR_NUM][2] = {
    {1, -1}, {3, -1}, {19, -1}, {20, -1}, {29, -1}, {31, -1}, {5, 12},
    {6, 13}, {8, 15}, {10, 17}, {22, 33}, {24, 35}, {25, 36}, {27, 38},
};
