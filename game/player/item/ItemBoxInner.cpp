/*
 * Runs the prize inside an item box, from hidden, through rising and shootable, to collected, with
 * a flight in between for the life and the grenade. Main drives the states: while the item waits
 * it takes its matrix from the shell each frame, lets the item's own Calc method change it, then
 * moves the capsule and checks the shots. ItemGet records who collected it and pays score items at
 * once, whereas life and grenade are paid by ItemGotten when their flight ends. Init must run
 * before Main, because it sets the table row, the node arrays and the flight calculator that the
 * later steps use. Draw reads what Main left behind and changes no state except the flag for the
 * first flight frame.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "game/effect/EffectCommon.h"
#include "game/effect/MistrelaMatrixCalculator.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/player/item/Item00.h"
#include "graphics/HyAttribute.h"
#include "graphics/HyDraw.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

constexpr int kItemBank = 60;
constexpr int kBellMotionItem = 52;
constexpr int kFrogMotionItem = 53;
constexpr int kFlyEnv = 15;
constexpr int kItemLightScene = 4;
constexpr int kAfterimageLightScene = 1;
constexpr int kRiseFrames = 20;
constexpr int kBellRings = 20;
constexpr int kRingLock = 5;
constexpr int kSeBell = 0x12791;
constexpr int kSeFrog = 0x1278E;
constexpr int kSeMagician = 0x1278F;
constexpr int kSeBusHit = 0x1271B;
constexpr int kSeBusHorn = 0x12790;

// The player manager's ItemTable rows the score items send.
constexpr int kScoreRow[ITEMBOX_ITEMS] = {-1, -1, -1, 0, 1, 2, 3, 4, 5, 6, 7};

// Carries a point given in the matrix's own axes through the matrix, so any scale in the matrix
// also stretches the offset.
KfVectorNNGL At(const KfMatrixNNGL& m, float x, float y, float z)
{
    KfVectorNNGL p = KfPoint(x, y, z), out;
    KfCalcPoint(&out, &m, &p);
    return out;
}

// The rotation (and scale) part of `from` into `to`, keeping `to`'s translation.
void CopyRotation(KfMatrixNNGL* to, const KfMatrixNNGL& from) { KfCopyMatrixRotation(to, &from); }

// Reinterprets the bits instead of converting the number; memcpy does this without breaking the
// aliasing rules.
float FloatOf(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace

// clang-format off
const SItemInnerRow CItemBoxInner::Item00Table_Inner[ITEMBOX_ITEMS] = {
    {-1, -1, 4.0f, 1, -1},
    {60, 19, 4.0f, 1, 1},
    {60, 17, 4.0f, 1, 1},
    {60, 13, 4.0f, 1, 1},
    {60, 15, 4.0f, 1, 1},
    {60, 14, 4.0f, 1, 1},
    {60, 18, 4.0f, 1, 1},
    {60, 10, 4.0f, 2, 20},
    {60, 16, 4.0f, 1, 1},
    {60, 21, 4.0f, 2, 1},
    {60, 11, 4.0f, 2, 20},
};
// clang-format on

CItemBoxInner::CItemBoxInner(CITEM00* owner)
    : CItemBoxParts(owner), m_RingLockTime(-1), m_ItemNo(-1), m_pRow(nullptr), m_pModel(nullptr), m_pData(nullptr),
      m_pFly(nullptr), m_Collector(-1), m_MagTrailCount(0), m_MagHops(0), m_MagVertical(0), m_MagHorizontal(0),
      m_MagResting(0), m_MagTimer(0), m_BellFrame(0.0f), m_pBellMotion(nullptr), m_Rings{0, 0}, m_FrogFrame(0.0f),
      m_pFrogMotion(nullptr), m_BusGround(0.0f), m_BusParam{0, 0, 0, 0, 0}, m_bMoved(0), m_bFirstFlyDraw(1)
{
    // Everything gets a defined value here, but the item number stays -1 and the row null until
    // Init chooses an item.
    KfUnitMatrix(&m_ItemMatrix);
    m_MagPos = KfPoint(0, 0, 0);
    for (KfVectorNNGL& t : m_MagTrail)
        t = m_MagPos;
    m_MagStep = m_MagPos;
    KfUnitMatrix(&m_BellUpright);
    KfUnitMatrix(&m_FrogUpright);
    m_BusPos = m_BusVelocity = m_BusTarget = m_MagPos;
    KfUnitMatrix(&m_BusRotation);
    KfUnitMatrix(&m_BodyMatrix);
}

CItemBoxInner::~CItemBoxInner()
{
    delete m_pFly;
    if (m_pModel)
        m_pModel->Destroy();
}

// Replaces the model with a fresh duplicate for the current row, so m_pRow must be set first. A
// row with a negative bank or model, such as item 0, leaves the pointer null, which is why every
// use of the model tests it.
void CItemBoxInner::NewModel(int clearFlags)
{
    if (m_pModel)
        m_pModel->Destroy();
    m_pModel = nullptr;
    if (m_pRow->bank < 0 || m_pRow->model < 0)
        return;
    m_pModel = DataMgr_DuplicateObject3D(m_pRow->bank, m_pRow->model);
    if (m_pModel && clearFlags) {
        m_pModel->m_duplicateFlag = 0;
        m_pModel->m_copyFlag = 0;
    }
}

// The item number indexes the table unchecked, so the caller must pass 0 to ITEMBOX_ITEMS - 1;
// SetItem does check it.
void CItemBoxInner::Init(int item, CAvpDiamante* data)
{
    CItemBoxParts::Init(1);
    m_ItemNo = item;
    m_pRow = &Item00Table_Inner[item];
    m_pData = data;
    NewModel(1);
    KfUnitMatrix(&m_ItemMatrix);
    // Dropping the old calculator first lets Init run again without a leak. The new one may be
    // null when memory is short, and Main then ends a flight at once.
    delete m_pFly;
    m_pFly = new (std::nothrow) CMistrelaMatrixCalculator;
}

// An out-of-range number leaves the current item as it is. Only the number, row and model change:
// state, hits and matrices carry on.
void CItemBoxInner::SetItem(int item)
{
    if (item < 0 || item >= ITEMBOX_ITEMS)
        return;
    m_ItemNo = item;
    m_pRow = &Item00Table_Inner[item];
    NewModel(0);
}

// Copies five words from p, so p must point to at least that many. Calc_Bus reads them only on its
// first call, and a later change has no effect on a bus already moving.
void CItemBoxInner::SetParam(int id, void* p)
{
    if (id == ITEMBOX_PARAM_BUS && p)
        std::memcpy(m_BusParam, p, sizeof m_BusParam);
}

// Sends nothing unless the collector is player 0 or 1, which covers the -1 held before anyone has
// collected the item.
void CItemBoxInner::Pay(int type, int row, int value) const
{
    if ((m_Collector == 0 || m_Collector == 1) && pPlayerMgr)
        pPlayerMgr->SendMessage(m_Collector, type, row, value);
}

void CItemBoxInner::SetCollision()
{
    const KfMatrixNNGL& m = m_ItemMatrix;
    // The offsets go through the item's matrix but the radii do not. The bus matrix is scaled by
    // 3, so its 0.75 and 0.7 become 2.25 up and 2.1 to each end, while 1.7 is passed on unscaled.
    switch (m_ItemNo) {
    case ITEM_BUS:
        PlaceCapsule(At(m, 0, 0.75f, 0.7f), At(m, 0, 0.75f, -0.7f), 1.7f);
        break;
    case ITEM_MAGICIAN:
        PlaceCapsule(At(m, 0, 1.5f, 0), At(m, 0, -1.5f, 0), 1.0f);
        break;
    case ITEM_FROG:
        // The frog's capsule follows the animated body rather than the item matrix, so shots must
        // hit it where it is drawn in its jump.
        PlaceCapsule(At(m_BodyMatrix, 0, 0.3f, 0), 2.5f);
        break;
    case ITEM_BELL:
        PlaceCapsule(At(m, 0, -0.7f, 0), 2.5f);
        break;
    default:
        PlaceCapsule(At(m, 0, 0, 0), 2.5f);
        break;
    }
}

void CItemBoxInner::Main()
{
    // The item stays hidden until the shell has left its closed state; an empty box never leaves
    // this state. The tests below are separate ifs, so one call can pass through several states.
    if (m_State == ITEMBOX_ITEM_HIDDEN && m_pOwner && m_pOwner->GetEnclosureState() != ITEMBOX_CLOSED &&
        m_ItemNo != ITEM_NONE) {
        SetState(ITEMBOX_ITEM_RISING);
        m_BodyMatrix = m_ItemMatrix;
    }
    if (m_State == ITEMBOX_ITEM_RISING) {
        m_pOwner->GetEnclosureAppearMatrix(&m_ItemMatrix);
        // The item is released once the state counter passes 20. Box kind 0 does not wait for the
        // rise.
        if (m_StateFrame > kRiseFrames || m_pOwner->m_BoxKind == 0) {
            // The capsule is placed and the hit count cleared before hits are switched on, so the
            // item starts with its full number of shots and no stale position.
            SetCollision();
            SetState(ITEMBOX_ITEM_SHOOTABLE);
            m_Hits = 0;
            ColiHitOn();
        }
    }
    if (m_State == ITEMBOX_ITEM_SHOOTABLE) {
        // This overwrites the whole matrix each frame, so the Calc methods must put back whatever
        // they want to keep: bell and frog their first rotation, magician their position, bus
        // both.
        m_pOwner->GetEnclosureAppearMatrix(&m_ItemMatrix);
        // The first shootable frame only sets up the moving items; their motion starts on the next
        // one.
        const int first = !m_bMoved;
        switch (m_ItemNo) {
        case ITEM_BELL:
            Calc_Bell(first);
            break;
        case ITEM_FROG:
            Calc_Flog(first);
            break;
        case ITEM_MAGICIAN:
            Calc_Magician(first);
            break;
        case ITEM_BUS:
            Calc_Bus(first);
            break;
        default:
            break;
        }
        m_bMoved = 1;
        // Placed again after the Calc method, so that the capsule matches this frame's matrix.
        SetCollision();
        // The bell goes by rings, which its lock spaces out, and not by raw hits. Other items
        // compare hits with their row, where a negative count means they can never be collected.
        const bool done =
            m_ItemNo == ITEM_BELL ? m_Rings[0] + m_Rings[1] >= kBellRings : m_pRow->hits >= 0 && m_Hits >= m_pRow->hits;
        if (done)
            ItemGet();
    } else if (m_State == ITEMBOX_ITEM_FLYING) {
        // Reached from the frame after ItemGet at the earliest, since it is the else branch of the
        // shootable test. The flight's matrix goes to node 0, which carries the effect.
        if (m_pFly) {
            m_pFly->Calc(Effect_FrameStep());
            m_pFly->GetMatrix(&m_pNodeMatrix[0]);
        }
        // A flight whose trunk could not start ends at once, so that its reward is not lost.
        if (!m_pFly || !m_pFly->m_trunk || m_pFly->IsEnd())
            ItemGotten();
    }
    CommonTail(FliesToScore() ? kFlyEnv : ARTICLE_ENV_SCENE);
}

void CItemBoxInner::ItemGet()
{
    m_Collector = m_LastHitter;
    // Score items are paid here; for example the frog, item 8, sends row 5. Life and grenade have
    // row -1 and wait for ItemGotten, and the bell has already paid ring by ring in Calc_Bell.
    if (m_ItemNo >= 0 && kScoreRow[m_ItemNo] >= 0 && m_ItemNo != ITEM_BELL)
        Pay(1, kScoreRow[m_ItemNo], 0);
    ColiHitOff();
    if (!m_pData || !m_NodeNum) {
        SetState(ITEMBOX_ITEM_COLLECTED);
        return;
    }
    // Node 0 owns its trunk, so the old one is deleted before the pointer is replaced. The new one
    // may be null and is tested before each use.
    delete m_ppNodeEffect[0];
    m_ppNodeEffect[0] = Effect_StartTrunk(m_pData, 0, nullptr);
    const int second = m_Collector == 1;
    if (FliesToScore()) {
        // Branches 10 and 20 accompany the flight of player 0 and player 1; 11 and 21 play on
        // collection.
        if (m_ppNodeEffect[0])
            m_ppNodeEffect[0]->StartBranch(second ? 20 : 10, 1);
        SetState(ITEMBOX_ITEM_FLYING);
        // The flight starts from the item's position taken through both camera matrices, with its
        // rotation reset.
        KfMatrixNNGL base, camera, m, input;
        GetBaseCameraMatrix(&base);
        GetCameraMatrix(&camera);
        nnMultiplyMatrix(&m, &base, &camera);
        nnMultiplyMatrix(&input, &m, &m_ItemMatrix);
        KfUnitMatrixRotation(&input);
        // Picks the flight path by player and item: player 0 uses 8000 for a grenade and 8001 for
        // a life, player 1 uses 8100 and 8101.
        const int node = (second ? 8100 : 8000) + (m_ItemNo == ITEM_LIFE ? 1 : 0);
        if (m_pFly)
            m_pFly->Start(m_pData, node, input);
        return;
    }
    // An item that does not fly plays its effect where it was shot, which for the frog is its
    // animated body.
    m_pNodeMatrix[0] = m_ItemNo == ITEM_FROG ? m_BodyMatrix : m_ItemMatrix;
    if (m_ppNodeEffect[0])
        m_ppNodeEffect[0]->StartBranch(second ? 21 : 11, 1);
    SetState(ITEMBOX_ITEM_COLLECTED);
}

// Ends the flight: the travelling branch is finished, the collection branch starts on the same
// trunk, and the reward held back by ItemGet is paid, type 2 for a life and 4 for a grenade.
void CItemBoxInner::ItemGotten()
{
    const int second = m_Collector == 1;
    if (m_ppNodeEffect && m_ppNodeEffect[0]) {
        m_ppNodeEffect[0]->FinishBranch(second ? 20 : 10, 0);
        m_ppNodeEffect[0]->StartBranch(second ? 21 : 11, 1);
    }
    Pay(m_ItemNo == ITEM_LIFE ? 2 : 4, 0, 0);
    SetState(ITEMBOX_ITEM_COLLECTED);
}

void CItemBoxInner::Calc_Bell(int first)
{
    if (first) {
        m_BellFrame = 0.0f;
        m_pBellMotion = nullptr;
        m_Rings[0] = m_Rings[1] = 0;
        m_BellUpright = m_ItemMatrix;
        return;
    }
    // Keeps the rotation of the first frame while the position still follows the shell.
    CopyRotation(&m_ItemMatrix, m_BellUpright);
    // A ring sets the timer to 5, and the lock opens when it drops below 0, on the sixth call
    // after. Rings are therefore at least six frames apart, however fast the shots come.
    if (m_HitLock) {
        --m_RingLockTime;
        if (m_RingLockTime < 0)
            m_HitLock = 0;
    }
    if (m_bHitThisFrame && !m_HitLock) {
        SoundMgr_SePlay(kSeBell, 1.0f);
        // The first ring loads the motion and starts it. A later ring restarts it only if it has
        // reached its last frame; otherwise the swing goes on undisturbed.
        if (m_pBellMotion) {
            if (m_BellFrame >= m_pBellMotion->GetMaxMotionFrame() - 1.0f)
                m_BellFrame = m_pBellMotion->GetStartMotionFrame();
        } else if ((m_pBellMotion = DataMgr_GetMotion(kItemBank, kBellMotionItem))) {
            if (m_pModel)
                m_pModel->SetMotion(m_pBellMotion);
            m_BellFrame = m_pBellMotion->GetStartMotionFrame();
        }
        // Each player has a separate count, and the message carries that player's own running
        // total. The sum of both decides when the bell is finished.
        const int p = m_LastHitter == 0 ? 0 : 1;
        ++m_Rings[p];
        if (m_Rings[0] + m_Rings[1] <= kBellRings && (m_LastHitter == 0 || m_LastHitter == 1) && pPlayerMgr)
            pPlayerMgr->SendMessage(m_LastHitter, 1, kScoreRow[ITEM_BELL], m_Rings[p]);
        m_HitLock = 1;
        m_RingLockTime = kRingLock;
    }
    if (m_pBellMotion) {
        // Held on the last frame until another ring, unlike the frog's motion, which loops.
        m_BellFrame = std::min(m_BellFrame + Effect_FrameStep(), m_pBellMotion->GetMaxMotionFrame() - 1.0f);
        if (m_pModel)
            m_pModel->SetFrameMotion(m_BellFrame);
    }
}

void CItemBoxInner::Calc_Flog(int first)
{
    if (first) {
        m_FrogUpright = m_ItemMatrix;
        m_pFrogMotion = DataMgr_GetMotion(kItemBank, kFrogMotionItem);
        if (m_pFrogMotion) {
            m_FrogFrame = m_pFrogMotion->GetStartMotionFrame();
            if (m_pModel)
                m_pModel->SetMotion(m_pFrogMotion);
        }
        m_BodyMatrix = m_ItemMatrix;
        return;
    }
    CopyRotation(&m_ItemMatrix, m_FrogUpright);
    if (m_pFrogMotion) {
        m_FrogFrame += Effect_FrameStep();
        if (m_FrogFrame >= m_pFrogMotion->GetMaxMotionFrame() - 1.0f)
            m_FrogFrame = m_pFrogMotion->GetStartMotionFrame();
        if (m_pModel)
            m_pModel->SetFrameMotion(m_FrogFrame);
    }
    KfMatrixNNGL node;
    // The body is the item matrix combined with the model's animated node 0. Without a model or
    // node it falls back to the item matrix, so the capsule always has a place.
    if (m_pModel && m_pModel->GetNodeMatrix(&node, 0))
        nnMultiplyMatrix(&m_BodyMatrix, &m_ItemMatrix, &node);
    else
        m_BodyMatrix = m_ItemMatrix;
    if (m_FrameCount % 50 == 0)
        SoundMgr_SePlay(kSeFrog, 1.0f);
}

void CItemBoxInner::Calc_Magician(int first)
{
    if (first) {
        KfGetMatrixTranslation(&m_MagPos, &m_ItemMatrix);
        m_MagPos.w = 1.0f;
        // Filling the whole trail with the start point keeps the afterimages from appearing at the
        // origin.
        for (KfVectorNNGL& t : m_MagTrail)
            t = m_MagPos;
        m_MagTrailCount = 6;
        m_MagHops = 0;
        m_MagVertical = 0;
        m_MagHorizontal = KfRandomI(2);
        m_MagStep = KfPoint(0, 0, 0);
        m_MagResting = 1;
        m_MagTimer = 0;
        return;
    }
    // The position set here is the one reached on the previous frame, as the move is made further
    // down.
    KfSetMatrixTranslation(&m_ItemMatrix, &m_MagPos);
    // The trail takes a new point every fourth frame: a count of 5 goes to 3, 1 and -1, and the
    // next call shifts the points and sets 5 again. Index 0 is the newest.
    if (m_MagTrailCount > 0) {
        m_MagTrailCount -= 2;
    } else {
        for (int i = 7; i > 0; --i)
            m_MagTrail[i] = m_MagTrail[i - 1];
        m_MagTrail[0] = m_MagPos;
        m_MagTrailCount = 5;
    }
    if (m_MagResting) {
        if (m_MagTimer > 0) {
            --m_MagTimer;
        } else {
            m_MagResting = 0;
            m_MagTimer = 15;
        }
    } else {
        // One hop is 15 moves, then a frame that chooses the next step, then 11 resting frames.
        // The first hop uses a zero step, so the magician stays in place for it.
        const int was = m_MagTimer--;
        if (was > 0) {
            m_MagPos.x += m_MagStep.x, m_MagPos.y += m_MagStep.y, m_MagPos.z += m_MagStep.z;
        } else {
            // A fifteenth of the hop per frame, turned into the item's axes, so a full hop covers
            // 2.5 sideways and 3.75 along local y.
            const float h = m_MagHorizontal ? -2.5f : 2.5f;
            const float v = m_MagVertical ? -3.75f : 3.75f;
            const KfVectorNNGL local = KfPoint(h / 15.0f, v / 15.0f, 0.0f);
            KfCalcVector(&m_MagStep, &m_ItemMatrix, &local);
            // The flags changed here serve the hop after the one just chosen. Hops come in pairs
            // with the same vertical direction and opposite sides, so two go up in a zigzag and
            // the next two come down, each pair starting on a random side.
            if (m_MagHops & 1) {
                m_MagHops = 0;
                m_MagVertical = !m_MagVertical;
                m_MagHorizontal = KfRandomI(2);
            } else {
                m_MagHorizontal = !m_MagHorizontal;
                m_MagHops = 1;
            }
            m_MagTimer = 10;
            m_MagResting = 1;
        }
    }
    if (m_FrameCount % 70 == 0)
        SoundMgr_SePlay(kSeMagician, 1.0f);
}

void CItemBoxInner::Calc_Bus(int first)
{
    if (first) {
        KfVectorNNGL ground;
        KfGetMatrixTranslation(&ground, m_pOwner->GetPlaceBaseMatrix());
        m_BusGround = ground.y;
        KfGetMatrixTranslation(&m_BusPos, &m_ItemMatrix);
        m_BusPos.w = 1.0f;
        m_BusTarget = KfPoint(FloatOf(m_BusParam[0]), FloatOf(m_BusParam[1]), FloatOf(m_BusParam[2]));
        const float time = FloatOf(m_BusParam[3]);
        // A time of 0 would divide by zero, so a fixed factor stands in.
        const float k = time != 0.0f ? 1.0f / time : 0.1f;
        KfVectorNNGL v =
            KfPoint((m_BusTarget.x - m_BusPos.x) * k, (m_BusTarget.y - m_BusPos.y) * k, (m_BusTarget.z - m_BusPos.z) * k);
        KfMatrixNNGL r;
        KfUnitMatrix(&r);
        KfRotateMatrixY(&r, &r, KfArcTan2(v.x, v.z));
        // The scale is part of what m_BusRotation stores, so restoring the rotation each frame
        // also restores the size.
        nnScaleMatrix(&r, &r, 3.0f, 3.0f, 3.0f);
        CopyRotation(&m_ItemMatrix, r);
        m_BusRotation = m_ItemMatrix;
        // After normalising, only the direction to the target counts: a farther target does not
        // make the bus faster. The upward speed of 1 gives it a hop out of the box.
        KfNormalizeVector(&v, &v);
        m_BusVelocity = KfPoint(v.x * 0.1f, 1.0f, v.z * 0.1f);
        return;
    }
    if (m_bHitThisFrame)
        SoundMgr_SePlay(kSeBusHit, 1.0f);
    CopyRotation(&m_ItemMatrix, m_BusRotation);
    // Gravity is applied before the move, so the hop rises by 0.7, 0.4 and 0.1 to a peak of 1.2
    // and then falls. The height is then held at the level of the box's place.
    m_BusVelocity.y -= 0.3f;
    m_BusPos.x += m_BusVelocity.x, m_BusPos.y += m_BusVelocity.y, m_BusPos.z += m_BusVelocity.z;
    m_BusPos.y = std::max(m_BusPos.y, m_BusGround);
    KfSetMatrixTranslation(&m_ItemMatrix, &m_BusPos);
    if (m_FrameCount % 60 == 0)
        SoundMgr_SePlay(kSeBusHorn, 1.0f);
}

void CItemBoxInner::Draw()
{
    HyEnv* env = EnvMgr_SetEnv(m_pOwner ? m_pOwner->SceneEnv() : ARTICLE_ENV_SCENE);
    // Entries already queued share the environment's attribute: every change is made
    // on a copy of its own.
    auto attribute = [env]() -> HyAttribute* {
        env->_stackAttribute();
        return env->GetAttribute();
    };
    // Taken once so that the depth settings changed for the flight are put back at the end under
    // the same condition.
    const bool flying = m_State == ITEMBOX_ITEM_FLYING;
    if (env && flying)
        if (HyAttribute* a = attribute()) {
            a->depthTest[0] = a->depthTest[1] = 1;
            a->depthTest[2] = 0;
        }
    if (env) {
        KfMatrixNNGL m;
        nnMultiplyMatrix(&m, &m_ItemMatrix, &m_ShakeMatrix);
        LightMgr_SetLightScene(kItemLightScene);
        ShadowMgr_SetShadowCast(env);
        // Once collected or flying, only the node effects remain visible, not the model.
        if (m_pModel && (m_State == ITEMBOX_ITEM_RISING || m_State == ITEMBOX_ITEM_SHOOTABLE)) {
            env->SetCurrentMatrix(&m);
            m_pModel->Draw();
            // The trail holds real positions only after the first Calc_Magician, which m_bMoved
            // marks.
            if (m_ItemNo == ITEM_MAGICIAN && m_bMoved) {
                LightMgr_SetLightScene(kAfterimageLightScene);
                for (int i = 0; i < 8; ++i) {
                    HyAttribute* a = attribute();
                    if (!a)
                        break;
                    a->_setControl(~0u, HY_ATTR_ALPHA_MULTIPLY);
                    // Fades from 0.5 at the newest point to 0.0625 at the oldest.
                    a->alpha = 0.5f - 0.0625f * float(i);
                    KfMatrixNNGL t = m;
                    KfSetMatrixTranslation(&t, &m_MagTrail[i]);
                    env->SetCurrentMatrix(&t);
                    m_pModel->Draw();
                }
                // Returns to full opacity, so that later drawing in this environment does not
                // inherit the fade.
                if (HyAttribute* a = attribute()) {
                    a->_setControl(~HY_ATTR_ALPHA_MULTIPLY, 0);
                    a->alpha = 1.0f;
                }
            }
        }
    }
    if (FliesToScore() && m_bFirstFlyDraw && m_ppNodeEffect && m_ppNodeEffect[0]) {
        // The flight's first frame has no matrix of its own yet.
        m_bFirstFlyDraw = 0;
    } else {
        DrawNodeEffects(FliesToScore() ? kFlyEnv : ARTICLE_ENV_SCENE);
    }
    if (env && flying)
        if (HyAttribute* a = attribute())
            a->depthTest[0] = a->depthTest[1] = a->depthTest[2] = 1;
}

void CItemBoxInner::Kill()
{
    delete m_pFly;
    // Cleared because the destructor deletes the same pointer again. The model is kept until then.
    m_pFly = nullptr;
    CItemBoxParts::Kill();
}
