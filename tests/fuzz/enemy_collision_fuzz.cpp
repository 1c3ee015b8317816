// fuzz-libs: game_code
// Untrusted bytes as an enemy collision item: the payload of an "HCCL" data container of
// a loaded bank, loaded into the cache under an enemy number, its shapes built on a
// few-node pose (and without a model), then met by one scan with a shot through the
// figure and an explosion at it, with a camera posed; the cache is emptied after.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/player/collision/AttackColliMgr.h"
#include "graphics/HyCamera.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyObjectManager.h"
#include "kf_varn/KfMath.h"
#include "system/IzChunk.h"
#include "system/IzError.h"

namespace {

constexpr int kBank = 110;
constexpr int kNumber = 7;
constexpr int kNodes = 6;

MlTaskSystem* s_tasks = nullptr;
MlTask* s_mode = nullptr;

KfVectorNNGL V(float x, float y, float z)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = 1.0f;
    return v;
}

bool Start()
{
    _hyObjectManagerOpenLibrary();
    _hyObjectManagerInit(nullptr);
    DataMgr_Init();
    IzErrorSetOutputLevel(IZ_ERROR_OUTPUT_LEVEL_SILENT);
    CamMgrInit();
    s_tasks = new MlTaskSystem;
    s_mode = new MlTask(s_tasks);
    new_CamCtrlMgr(s_mode);
    new_AttackColliMgr(s_mode);
    new_BodyColliMgr(s_mode);
    HyCamera* camera = CamMgr_GetCameraPtr(5);
    if (!camera || !g_pCAttackColliMgr || !pCamCtrlMgr)
        return false;
    const KfVectorNNGL eye = V(0, 1, 20), target = V(0, 1, 0);
    camera->SetPosition(&eye);
    camera->SetTarget(&target);
    return g_pDataMgr != nullptr;
}

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The owner of the collision: counts what it hears.
class Target : public CCharaCollision {
public:
    Target(const KfMatrixNNGL* m, const IzCollisionCapsule* c, HyObject3D** model, HyNnMatrixShot** shot)
        : CCharaCollision(m, c, model, shot, kNumber)
    {
    }
    void ColliHitMsg(HitMsgParam* msg) override
    {
        Check(msg->m_MsgKind == HITMSG_SHOT || msg->m_MsgKind == HITMSG_BODY);
        ++heard;
    }
    int heard = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    if (!started)
        return 0;
    std::vector<uint8_t> chunk(sizeof(IzChunk) + size);
    IzChunk head{};
    memcpy(head.id, "HCCL", 4);
    head.dataSize = uint32_t(size);
    head.headerSize = sizeof(IzChunk);
    memcpy(chunk.data(), &head, sizeof head);
    if (size)
        memcpy(chunk.data() + sizeof head, data, size);
    auto* container = new CDataContainer(chunk.data(), unsigned(chunk.size()));
    DATABANKITEM item{container, DATAKIND_HCCL};
    DataBankEntryInfo[kBank] = {1, &item, 0, nullptr, DATABANK_STATE_LOADED, nullptr};

    CCollisionFileManage::Create(kBank, 0, kNumber);
    // Nothing points into the item once it is loaded.
    DataBankEntryInfo[kBank] = {};
    container->Destroy();
    for (int i = 0; i < 4 && HyObjectManagerGetDestroyedContainerCount() > 0; ++i)
        _hyObjectManagerServer();
    const CCollisionFileManage::EnemyCollision* entry = CCollisionFileManage::GetEntry(kNumber);

    // A pose of a few nodes, turned and spread along y.
    KfMatrixNNGL nodes[kNodes];
    for (int n = 0; n < kNodes; ++n) {
        KfUnitMatrix(&nodes[n]);
        KfRotateMatrixXYZ(&nodes[n], &nodes[n], 3000 * n, 7000 * n, -2000 * n);
        nodes[n].m[13] = 0.5f * float(n);
    }
    HyNnMatrixShot shot{kNodes, 0, nodes, nullptr, nullptr, nullptr};
    HyNnMatrixShot* shotHandle = &shot;
    // A model object without model data (its node 0 is the origin), made once.
    static HyObject3D* model = new HyObject3D;
    HyObject3D* modelHandle = model;
    KfMatrixNNGL place;
    KfUnitMatrix(&place);
    IzCollisionCapsule body{V(0, 0, 0), V(0, 2, 0), 0.5f};
    {
        Target posed(&place, &body, &modelHandle, &shotHandle);
        Target bare(&place, &body, CHARACOLLI_MODEL_MARKER, nullptr);
        for (Target* t : {&posed, &bare}) {
            tagPartsCollision* set = CCollisionUtl::SetNodeSubFunction(t, t == &posed ? model : nullptr,
                                                                        t == &posed ? &shot : nullptr, kNumber);
            if (!entry || entry->m_ShapeNum == 0)
                Check(set == nullptr);
            if (set) {
                Check(set->m_Num > 0 && set->m_Num <= entry->m_ShapeNum);
                for (int i = 0; i < set->m_Num; ++i) {
                    const tagHitPart& p = set->m_pParts[i];
                    Check(p.m_Kind >= HITPART_CAPSULE && p.m_Kind <= HITPART_RECT);
                    if (t == &posed)
                        Check(p.m_Node >= 0 && p.m_Node < kNodes);
                    float key;
                    Check(CollisionUtl_DistanceKey(p, V(0, 0, 20), &key) == 1);
                }
                delete set;
            }
        }
        IzCollisionLine line{V(0, 1, 20), V(0, -0.02f, -1)};
        CAttackRequest shotRequest(0, &line);
        IzCollisionSphere blast{V(0.5f, 1, 0.5f), 3.0f};
        CAttackRequest blastRequest(1, &blast, 0);
        g_pCAttackColliMgr->ReqAttack(&shotRequest);
        g_pCAttackColliMgr->ReqAttack(&blastRequest);
        g_pCAttackColliMgr->Scan();
        Check(g_pCAttackColliMgr->m_Request.empty());
        Check(CAttackColliMgr::m_DMSList.empty());
        // Both capsules overlap the blast.
        Check(posed.heard >= 1 && bare.heard >= 1);
        Check(posed.m_pHitShape == nullptr && bare.m_pHitShape == nullptr);
    }
    Check(g_pCAttackColliMgr->m_List.empty());
    CCollisionFileManage::DestroyAll();
    Check(CCollisionFileManage::ms_List.empty());
    return 0;
}
