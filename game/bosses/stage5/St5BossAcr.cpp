/*
 * Poses the cloak in step with the base motion class, hands out points on its strands, and ties
 * effect holders to slots that tell whether they are still alive. A holder writes itself into its
 * slot on construction and clears it on destruction, but the slot is left alone once it names
 * another holder. St5BossAcr_Kill cuts that tie first and then ends the holder. The cloak
 * publishes itself through one static pointer under the same rule.
 */
#include "game/bosses/stage5/St5BossAcr.h"

#include <cstdint>
#include <new>

#include "game/bosses/base/BossMgr.h"
#include "game/effect/AvpDiamante.h"
#include "game/effect/EffectCommon.h"
#include "game/frame/app/GameMath.h"
#include "graphics/HyMatrixShot.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nn/SpkNnObject.h"

CST5BOSSCLOAK* CST5BOSSCLOAK::ms_pCST5BOSSCLOAK = nullptr;

CST5BOSSACR* spCST5BOSSACR_KNIFE01A = nullptr;
CST5BOSSACR* spCST5BOSSACR_KNIFE01B = nullptr;
CST5BOSSACR* spCST5BOSSACR_KNIFE02 = nullptr;
CST5BOSSACR* spCST5BOSSACR_SHOCK01 = nullptr;
CST5BOSSACR* spCST5BOSSACR_TORNADO = nullptr;
CST5BOSSACR* spCST5BOSSACR_AURA01 = nullptr;
CST5BOSSACR* spCST5BOSSACR_AURA02 = nullptr;
CST5BOSSACR* spCST5BOSSACR_BIT[6] = {};

namespace {

// The holders place their effect in the followed matrix's frame.
constexpr int kCoordinateMode = 4;
constexpr int kCloakHangNode = 1;
// The last node of strands 1 to 5, whose tip lies along its x axis.
constexpr int kTipNode[5] = {16, 30, 9, 37, 23};
constexpr float kTipLength = 10.0f;

} // namespace

void St5Boss_SwitchTarget(CMotionUnion& motion, HyObject3D* target)
{
    // Callbacks go only from a model being left; switching to the current model keeps them but
    // still runs AllocShots again.
    if (motion.m_pTarget && motion.m_pTarget != target)
        motion.m_pTarget->DeleteAllCallback();
    motion.m_pTarget = target;
    motion.AllocShots();
}

CST5BOSSCLOAK::CST5BOSSCLOAK() { ms_pCST5BOSSCLOAK = this; }

CST5BOSSCLOAK::~CST5BOSSCLOAK()
{
    // A cloak built later has taken the pointer over, so an older one being destroyed must not
    // null it.
    if (ms_pCST5BOSSCLOAK == this)
        ms_pCST5BOSSCLOAK = nullptr;
}

int CST5BOSSCLOAK::Pre() { return CMotionUnion::Pre(); }

int CST5BOSSCLOAK::Main()
{
    // The base pass runs before the callback is added, and its result is what the caller gets.
    const int r = CMotionUnion::Main();
    if (m_pTarget) {
        HyCallbackSetModelFunction(EraseTraslate);
        m_pTarget->AddCallback(kCloakHangNode, unsigned(reinterpret_cast<uintptr_t>(this)));
    }
    return r;
}

KfVectorNNGL CST5BOSSCLOAK::GetCalcedVector(int i)
{
    KfVectorNNGL out = KfPoint(0.0f, 0.0f, 0.0f);
    // A bad index, or a call before the shots exist, yields the origin instead of reading past the
    // tables.
    if (i < 0 || i >= ST5BOSS_CLOAK_CORNERS || !m_pMatShot)
        return out;
    // The cloak nodes of corners 0 to 29: five strands of six, each from the top down.
    static constexpr int idx[30] = {11, 12, 13, 14, 15, 16, 25, 26, 27, 28, 29, 30, 4,  5,  6,
                                    7,  8,  9,  32, 33, 34, 35, 36, 37, 18, 19, 20, 21, 22, 23};
    if (i < 30) {
        GetNodePos(out, idx[i]);
    } else {
        KfMatrixNNGL m;
        // A tip extends its strand's last node. Corner 32 takes kTipNode[2], node 9, which is also
        // corner 17, and lies 10 units further along that node's x axis.
        GetNodeMatrix(m, kTipNode[i - 30]);
        const KfVectorNNGL along = KfPoint(kTipLength, 0.0f, 0.0f);
        KfCalcPoint(&out, &m, &along);
    }
    out.w = 1.0f;
    return out;
}

void CST5BOSSCLOAK::ShowLook(int look)
{
    // Any nonzero look selects the second model. A missing model leaves the current one on show.
    HyObject3D* want = m_pDispObj[look ? 1 : 0];
    if (want && m_pTarget != want)
        St5Boss_SwitchTarget(*this, want);
}

// ---- Holders ----

CST5BOSSACR::CST5BOSSACR(MlTask* parent, KfMatrixNNGL* matrix, HyObject3D* model, int effect, CST5BOSSACR** slot)
    : CAcrCoordinate(parent, 0, 0.0f), m_ppSlot(slot), m_Effect(effect)
{
    m_followed = matrix;
    m_colorOverride = 0;
    m_nodeMode = kCoordinateMode;
    KfUnitMatrix(&m_offset);
    // Overwrites whatever holder the slot named; that holder's destructor then finds a different
    // pointer and leaves the slot as it is.
    if (m_ppSlot)
        *m_ppSlot = this;
    StartBossTrunk(model, effect);
}

CST5BOSSACR::~CST5BOSSACR()
{
    if (m_ppSlot && *m_ppSlot == this)
        *m_ppSlot = nullptr;
}

CST5BOSSACR_BIT::CST5BOSSACR_BIT(MlTask* parent, KfMatrixNNGL* matrix, int bit, CST5BOSSACR** slot)
    : CST5BOSSACR(parent, matrix, nullptr, 14, slot), m_Bit(bit)
{
}

CST5BOSSACR_BLOOD::CST5BOSSACR_BLOOD(MlTask* parent, const KfVectorNNGL& at)
    : CST5BOSSACR(parent, &m_Own, nullptr, 15)
{
    // Read from the holder's first MainOut on, after this.
    KfUnitMatrix(&m_Own);
    KfTranslateMatrix(&m_Own, &m_Own, &at);
}

CST5BOSSACR_DASH::CST5BOSSACR_DASH(MlTask* parent, HyObject3D* model, const KfMatrixNNGL& offset)
    : CST5BOSSACR(parent, &m_Own, model, 17)
{
    // The followed matrix is set to identity, so the placement comes from the offset and the
    // model.
    KfUnitMatrix(&m_Own);
    SetOffsetMat(offset);
}

void St5BossAcr_Kill(CST5BOSSACR** slot)
{
    CST5BOSSACR* h = *slot;
    if (!h)
        return;
    *slot = nullptr;
    // Both links are cut before Kill, so the slot can take a new holder at once and the old one's
    // destructor cannot touch it.
    h->m_ppSlot = nullptr;
    h->Kill();
}
