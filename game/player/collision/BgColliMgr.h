// Background collision: the scenery that shots, grenades, zako and the camera must not
// pass through, as triangle meshes built from data-bank items (static meshes placed once,
// moving meshes carried by a matrix) or from four points every frame (quads of doors,
// shutters and lifts), kept in one ordered map by key; and the segment and swept-sphere
// tests against them, whose results stay in module statics until the next test.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "kf_varn/KfTypes.h"
#include "system/IzCollision.h"
#include "task/MlTask.h"

class CColliHitMsg;

// Background materials 0 to 15; the test orders pick among them.
enum eMATBG : int {
    MATBG_00 = 0,
    MATBG_WATER = 5,
    MATBG_08 = 8,
    MATBG_09 = 9,
    MATBG_10 = 10,
    MATBG_11 = 11,
    MATBG_NUM = 16,
};

// Which materials a test sees (orders above 11 filter nothing):
//  0 all but 8           4 only 8        8 only 5 (water)
//  1 all but 8, 9, 10    5 only 9        9 all but 8, 9
//  2 all but 5, 8, 11    6 only 10      10 all but 5, 8, 9, 10
//  3 all                 7 9 and 10     11 all but 8, 9, 10, and only quad meshes
enum eColOrder : int {
    COLORDER_00 = 0,
    COLORDER_01,
    COLORDER_02,
    COLORDER_03,
    COLORDER_04,
    COLORDER_05,
    COLORDER_06,
    COLORDER_07,
    COLORDER_08,
    COLORDER_09,
    COLORDER_10,
    COLORDER_11,
};

// Three floats, as props hand over the corners of a quad.
struct IzVectorXYZ {
    float x, y, z;
};

// Keys of the map.
constexpr int BGCOLLI_KEY_ITEM_BANK = 0x10000;       // bank x this + item
constexpr uint32_t BGCOLLI_KEY_INSTANCE = 0x1000000; // + instance x this
constexpr int BGCOLLI_INSTANCES = 256;
constexpr int BGCOLLI_KEY_MOVE = 0x450000;           // + 0..255
constexpr int BGCOLLI_KEY_QUAD = 0x450100;           // + 0..255
constexpr int BGCOLLI_MOVE_MAX = 256;
constexpr int BGCOLLI_QUAD_MAX = 256;

// Key of instance i of (bank, item). Worked in unsigned arithmetic: from instance 128
// the key passes INT_MAX and is meant to wrap negative, which is where the map orders it.
inline int BgColliItemKey(int bank, int item, int instance = 0)
{
    return int(uint32_t(bank) * uint32_t(BGCOLLI_KEY_ITEM_BANK) + uint32_t(item) +
               uint32_t(instance) * BGCOLLI_KEY_INSTANCE);
}

// One triangle, with its normal, its box on the 2-unit grid and its part's material.
class CTriData {
public:
    KfVectorNNGL m_Pos[3];
    KfVectorNNGL m_Norm; // (P1 - P0) x (P2 - P0), unit length
    int32_t m_Min[3];    // box corners, each coordinate halved and truncated toward zero
    int32_t m_Max[3];
    int32_t m_Material;
};

// One part: the triangles of one material.
class CMeshDevide {
public:
    KfVectorNNGL m_Center;
    float m_Radius = 0.0f;
    std::vector<CTriData> m_Tri;
    int32_t m_AllTest = 1; // 1: no sphere bounds the part, every triangle is tested
};

// One mesh. Static meshes and quads hold world coordinates, moving meshes their own
// coordinates and the matrix that places them.
class CBgColliSub {
public:
    CBgColliSub();

    std::vector<std::unique_ptr<CMeshDevide>> m_Parts;
    KfVectorNNGL m_Center;
    float m_Radius = 0.0f;
    CColliHitMsg* m_pHitMsg = nullptr;
    KfMatrixNNGL m_Matrix;
    int32_t m_Move = 0;
    int32_t m_NoPartSphere = 1;

    // Builds from the item's bytes through M (see BgColliMgr.cpp); 0 and nothing
    // built when the item does not read whole.
    int rrrDrawObjectInitialPose(const void* data, uint32_t size, const KfMatrixNNGL* m, const char** why);
    // Pushes a point into the quad's own three-point window; from the third point on,
    // each makes a triangle with alternating winding.
    void AddMeshVtx(CMeshDevide* part, const KfVectorNNGL* p, int material);

private:
    KfVectorNNGL m_Window[3];
    int m_WindowCount = 0;
};

// Appends the triangle (a, b, c) to the part: normal, box and material; a triangle of no
// area (or of points that are not finite) has no normal and is left out.
int BgColliAddTriangle(CMeshDevide* part, const KfVectorNNGL& a, const KfVectorNNGL& b, const KfVectorNNGL& c,
                       int material);
// A coordinate in box units: halved and truncated toward zero (one unit is 2 world units,
// the cell around 0 covers -2 to 2 exclusive).
int BgColliBoxUnit(float v);
// Whether a test of `order` sees `material`.
int BgColliOrderSees(int order, int material);

class CBgColliMgr : public MlTask {
public:
    explicit CBgColliMgr(MlTask* parent);
    ~CBgColliMgr() override;
    void PostOut() override;

    static void CreateBgCollision(int bank, int item, const KfVectorNNGL* position);
    static int CreateBgCollisionMulti(int bank, int item, const KfVectorNNGL* position, int rotY,
                                      const CColliHitMsg* receiver);
    static int CreateMoveBgCollision(int bank, int item, const KfMatrixNNGL* matrix, const CColliHitMsg* receiver);
    static void MoveBg(int key, const KfMatrixNNGL* matrix);
    static void DestroyBgCollision(int bank, int item);
    static void DestroyBgCollisionMulti(int key);
    static void DestroyBgCollisionAll();

    static int CheckCollision(IzCollisionLine* line, unsigned int faceNormal, eColOrder order, unsigned int backFace);
    static int CheckCollision(IzCollisionSphere* sphere, KfVectorNNGL* second, unsigned int faceProbe,
                              KfVectorNNGL* mode, eColOrder order, unsigned int backFace);
    static int GetHeight(float* height, KfVectorNNGL* point, eColOrder order);
    static void MoveInter(KfMatrixNNGL matrix, KfVectorNNGL* p1, KfVectorNNGL* p2, KfVectorNNGL* dir);

    static KfVectorNNGL GetInterPos();
    static KfVectorNNGL GetNorm();
    static KfVectorNNGL GetPosSphere();

    static std::map<int, std::unique_ptr<CBgColliSub>> ms_pList;
    static int ms_iMoveBgCollisionIdx;
    static int ms_iMeshCollisionIdx;
    static CBgColliMgr* ms_pCBgColliMgr;
};

class CBgCollisionUtil {
public:
    static int CheckTriSphere(const IzCollisionSphere* sphere, const KfVectorNNGL* second, const CTriData* tri,
                              float* fraction, unsigned int faceProbe, unsigned int backFace);
    static int CalcCrossPoint(const IzCollisionLine* line, const KfVectorNNGL* planePoint,
                              const KfVectorNNGL* normal, KfVectorNNGL* point, float* t);
    static int IsTriangleInside(const KfVectorNNGL* tri, const KfVectorNNGL* point, const KfVectorNNGL* normal);
    static void GetNormalVector(KfVectorNNGL* out, const KfVectorNNGL* p, const KfVectorNNGL* a,
                                const KfVectorNNGL* b);
    static KfVectorNNGL GetNormCollision();
};

// Adds this frame's quad (Q0, Q1, Q2) and (Q2, Q1, Q3), the corners mapped by the matrix.
void QuadCollisionAdd(const KfMatrixNNGL* matrix, const IzVectorXYZ* p0, const IzVectorXYZ* p1,
                      const IzVectorXYZ* p2, const IzVectorXYZ* p3, eMATBG material, const CColliHitMsg* receiver);

// Results of the last test; each test overwrites them (see CheckCollision).
extern KfVectorNNGL sPosInter;
extern KfVectorNNGL sColNorm;
extern KfVectorNNGL sPosInterSphere;
extern float sLineIntersection;
extern int sMaterialBG;
extern CColliHitMsg* spColliHitMsg;

// The manager task, a child of `parent` (reached through CBgColliMgr::ms_pCBgColliMgr).
void new_BgColliMgr(MlTask* parent);

// For a stage that shows a bank's scenery: creates the static mesh of (bank, item) once
// the bank is loaded. 1 once the mesh exists (so a caller may call it every frame until
// then), 0 while the bank is not loaded or the item is not collision data.
int BgColliMgr_CreateWhenLoaded(int bank, int item);
