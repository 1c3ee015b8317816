// fuzz-libs: game_code
// Untrusted bytes as a background collision item: the payload of an "HBCL" data
// container of a loaded bank, built through the three creators (static, static with
// instances and a turn, moving), then met by a few segment and sweep tests of each form
// and order, moved, joined by a quad, and destroyed: nothing may stay behind.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/frame/data/DataMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "graphics/HyObjectManager.h"
#include "kf_varn/KfMath.h"
#include "system/IzChunk.h"
#include "system/IzError.h"

namespace {

constexpr int kBank = 110;

bool Start()
{
    _hyObjectManagerOpenLibrary();
    _hyObjectManagerInit(nullptr);
    DataMgr_Init();
    // The refusals' lines would flood the run.
    IzErrorSetOutputLevel(IZ_ERROR_OUTPUT_LEVEL_SILENT);
    return g_pDataMgr != nullptr;
}

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

KfVectorNNGL V(float x, float y, float z)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = 1.0f;
    return v;
}

void Probe()
{
    static const KfVectorNNGL ends[][2] = {
        {V(0, 50, 0), V(0, -50, 0)},  {V(-40, 1, 0), V(40, 1, 0)},  {V(3, 3, -30), V(-3, -3, 30)},
        {V(0.5f, 2, 0.5f), V(0.5f, -2, 0.5f)},
    };
    for (const auto& e : ends)
        for (int order : {COLORDER_01, COLORDER_03, COLORDER_08, COLORDER_11}) {
            IzCollisionLine line;
            IzCollisionGetSegment(&line, &e[0], &e[1]);
            if (CBgColliMgr::CheckCollision(&line, 1, eColOrder(order), order == COLORDER_01)) {
                Check(sLineIntersection >= 0.0f && sLineIntersection <= 1.0f);
            }
            IzCollisionSphere s;
            s.center = e[1];
            s.radius = 1.5f;
            KfVectorNNGL from = e[0], mode = V(0, 0, 0);
            CBgColliMgr::CheckCollision(&s, &from, 1, nullptr, eColOrder(order), 0);
            CBgColliMgr::CheckCollision(&s, &from, 0, &mode, eColOrder(order), 1);
        }
    float height = 0;
    KfVectorNNGL at = V(1, 10, 1);
    CBgColliMgr::GetHeight(&height, &at, COLORDER_02);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    if (!started)
        return 0;
    // The chunk as a bank holds it: the 16-byte head, then the bytes.
    std::vector<uint8_t> chunk(sizeof(IzChunk) + size);
    IzChunk head{};
    memcpy(head.id, "HBCL", 4);
    head.dataSize = uint32_t(size);
    head.headerSize = sizeof(IzChunk);
    memcpy(chunk.data(), &head, sizeof head);
    if (size)
        memcpy(chunk.data() + sizeof head, data, size);
    auto* container = new CDataContainer(chunk.data(), unsigned(chunk.size()));
    DATABANKITEM item{container, DATAKIND_HBCL};
    DataBankEntryInfo[kBank] = {1, &item, 0, nullptr, DATABANK_STATE_LOADED, nullptr};

    const KfVectorNNGL at = V(2, -1, 3);
    CBgColliMgr::CreateBgCollision(kBank, 0, &at);
    const int multi = CBgColliMgr::CreateBgCollisionMulti(kBank, 0, nullptr, 12000, nullptr);
    KfMatrixNNGL m;
    KfUnitMatrix(&m);
    KfRotateMatrixXYZ(&m, &m, 1000, 20000, -3000);
    const int moving = CBgColliMgr::CreateMoveBgCollision(kBank, 0, &m, nullptr);
    // Built whole or not at all, by every creator alike.
    const bool built = CBgColliMgr::ms_pList.count(BgColliItemKey(kBank, 0)) != 0;
    Check(built == (multi != 0) && built == (moving != 0));
    Probe();
    if (moving) {
        const KfVectorNNGL shift = V(5, 0, -5);
        KfTranslateMatrix(&m, &m, &shift);
        CBgColliMgr::MoveBg(moving, &m);
    }
    const IzVectorXYZ q[4] = {{-1, 0, 1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, -1}};
    QuadCollisionAdd(&m, &q[0], &q[1], &q[2], &q[3], MATBG_00, nullptr);
    Probe();
    CBgColliMgr::DestroyBgCollisionAll();
    Check(CBgColliMgr::ms_pList.empty());

    DataBankEntryInfo[kBank] = {};
    container->Destroy();
    for (int i = 0; i < 4 && HyObjectManagerGetDestroyedContainerCount() > 0; ++i)
        _hyObjectManagerServer();
    Check(HyObjectManagerGetContainerCount() == 0);
    CBgColliMgr::ms_iMeshCollisionIdx = 0;
    return 0;
}
