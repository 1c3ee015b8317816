/*
 * Runs the stage's doors as small state machines: a message picks a motion and a moving state, and
 * the per-frame step advances the motion and settles the state once the end frame is near. The
 * state, the table row and the frame of slot 0 are what the steps share: Pre turns them into this
 * frame's collision quads, Main steps them, Draw shows them and Post finishes the effect. The
 * derived doors put their own rules around these steps. The helpers at the end work on any motion
 * set, not just a door's.
 */
#include "game/stage/articles/doors/Door.h"

#include <cstdio>

#include "game/effect/EffectCommon.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/render/EnvMgr.h"
#include "game/frame/render/LightMgr.h"
#include "game/frame/render/ReflectMgr.h"
#include "game/frame/render/ShadowMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/PlayerMgr.h"
#include "game/player/SubWeapon.h"
#include "game/stage/articles/base/ArticleMgr.h"
#include "game/stage/articles/base/ArticleMotion.h"
#include "game/stage/articles/base/ArticlePut.h"
#include "game/stage/articles/base/MountObj.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyEnv.h"
#include "graphics/HyModel.h"
#include "graphics/HyObject3D.h"
#include "kf_varn/KfMath.h"
#include "nnlib/nnMath.h"
#include "utility/mistrel/AckTrunk.h"

namespace {

using Row = DoorMotionRow;

bool HasMotion(const Row::Motion& m) { return m.bank != -1 && m.item != -1; }

} // namespace

const DoorMotionRow* const CDOOR01::MotionTable = DoorMotionTable;

const DoorMotionRow CDOOR01::EmptyRow = doortable::R(-1, 0, doortable::kNoMotion, doortable::kNoMotion, 7);

// The scan runs through the whole table instead of stopping at the first match, which is how a
// later row overrides an earlier one; type 25, listed twice, gets its second row.
const DoorMotionRow* CDOOR01::FindRow(int type)
{
    const DoorMotionRow* row = nullptr;
    for (const DoorMotionRow& r : DoorMotionTable)
        if (r.type == type)
            row = &r;
    if (!row) {
        // The door stands still and blocks nothing rather than reading past the table.
        std::fprintf(stderr, "CDOOR01: door type %d has no row of the door table\n", type);
        // A real row is returned in place of null because the door's methods read m_pRow without
        // testing it.
        row = &EmptyRow;
    }
    return row;
}

// ---- CDOOR01 ----

CDOOR01::CDOOR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CArticleBase(parent, record, slot), m_pRow(nullptr), m_DoorType(record->variant), m_StartFrame(0.0f),
      m_EndFrame(0.0f), m_bMoving(0), m_FrameCount(0), m_bTurn(0), m_QuadMaterial(0)
{
    CIArticle_Mistrela::Init(this, 1);
    CIArticle_Motion::Init(this, 1, 0);
    // The row must be set before HasOpen and HasClose, which read it, can choose the pose.
    m_pRow = FindRow(m_DoorType);
    m_QuadMaterial = m_pRow->material;

    // The pose the state shows: a motion at its first or last frame, or none.
    const bool open = HasOpen(), close = HasClose();
    // An open or closed door with both motions stands at the end of the one that leads to its
    // state; with only the opposite motion it stands at that one's first frame. The remaining
    // case, such as an open door with only an open motion, leaves useOpen at -1 and puts no motion
    // on.
    int useOpen = -1;
    bool atEnd = false;
    switch (m_Param) {
    case DOOR_STATE_OPEN:
        if (open && close)
            useOpen = 1, atEnd = true;
        else if (!open && close)
            useOpen = 0;
        break;
    case DOOR_STATE_CLOSED:
        if (!close && open)
            useOpen = 1;
        else if (open && close)
            useOpen = 0, atEnd = true;
        break;
    // Ready is the first frame of the open motion, or of the close motion when there is no other,
    // as for type 34.
    case DOOR_STATE_READY:
        if (!open && close)
            useOpen = 0;
        else if (open && close)
            useOpen = 1;
        break;
    default:
        break;
    }
    if (useOpen >= 0) {
        // This call leaves slot 0 at the motion's own first frame, so the frame of the pose has to
        // be written after it.
        SetOpenCloseMotion(useOpen, &m_StartFrame, &m_EndFrame);
        if (CIArticle_Motion::m_Num > 0)
            m_pFrame[0] = atEnd ? m_EndFrame : m_StartFrame;
    }
    // Posing the models here gives a door drawn before its first Main the right look.
    for (int i = 0; i < CIArticle_Motion::m_Num; ++i)
        if (HyObject3D* model = GetObj(m_pObjIndex[i]))
            if (m_ppMotion[i])
                model->SetFrameMotion(m_pFrame[i]);
    // CDOOR01 computes this matrix only here, and DoorMain runs the effect under it, so the effect
    // stays where the door was placed. CELEVATOR01 overwrites it in its own Main.
    CalcMatrix(&m_EffectMatrix, false);
}

bool CDOOR01::HasOpen() const { return HasMotion(m_pRow->open); }
bool CDOOR01::HasClose() const { return HasMotion(m_pRow->close); }

AckTrunk* CDOOR01::Trunk() const { return CIArticle_Mistrela::m_Num > 0 && m_ppTrunk ? m_ppTrunk[0] : nullptr; }

HyMotion* CDOOR01::SlotMotion() const { return CIArticle_Motion::m_Num > 0 && m_ppMotion ? m_ppMotion[0] : nullptr; }

void CDOOR01::PutMotion(int bank, int item, int loop) { Article_PutSlotMotion(this, bank, item, loop); }

// Slot 0 ends up on the motion's own first frame, which may differ from the start handed back, so
// callers write m_pFrame[0] themselves. Type 9 uses one motion for both ways: opening plays from
// its first frame to 30, closing from 30 to its last.
void CDOOR01::SetOpenCloseMotion(int open, float* start, float* end)
{
    const Row::Motion& m = open ? m_pRow->open : m_pRow->close;
    if (!HasMotion(m)) {
        *start = *end = 0.0f;
        return;
    }
    PutMotion(m.bank, m.item, 0);
    const HyMotion* motion = SlotMotion();
    *start = m.start < 0 ? Article_MotionStart(motion) : float(m.start);
    *end = m.end < 0 ? Article_MotionLast(motion) : float(m.end);
}

// The result is packed: skipped quads leave no gap, and entries of out past the returned number
// are not written.
int CDOOR01::CalcQuads(DoorQuad out[DOOR_QUADS])
{
    KfMatrixNNGL m;
    CalcMatrix(&m);
    // The row's turn applies only once the door has settled open; while it is opening or closing,
    // the flag has no effect.
    const bool turnedOpen = m_Param == DOOR_STATE_OPEN && (m_pRow->flags & DOOR_FLAG_TURN_OPEN);
    int n = 0;
    for (const Row::Quad& q : m_pRow->quad) {
        // The row's corners are read in place as vectors, and the assert below guards the size
        // this cast relies on.
        const IzVectorXYZ* p = reinterpret_cast<const IzVectorXYZ*>(q.p);
        static_assert(sizeof(IzVectorXYZ) == sizeof q.p[0]);
        DoorQuad& d = out[n];
        // A node quad is handed out in every state and follows the model's pose; only a fixed quad
        // depends on the door being closed.
        if (q.node >= 0) {
            KfMatrixNNGL node;
            KfUnitMatrix(&node);
            if (HyObject3D* model = GetObj(0))
                model->GetNodeMatrix(&node, q.node);
            // Rebuilding the node from its translation alone drops its rotation and any scale, so
            // the quad travels with the node but keeps the orientation of the placement.
            if (m_pRow->flags & DOOR_FLAG_NODE_POSITION) {
                KfVectorNNGL at;
                KfGetMatrixTranslation(&at, &node);
                KfUnitMatrix(&node);
                KfSetMatrixTranslation(&node, &at);
            }
            nnMultiplyMatrix(&d.matrix, &m, &node);
            // A turned quad hands its corners over as the other face sees them.
            const bool turned = (m_bTurn != 0) != turnedOpen;
            // With corners stored as top-left, bottom-left, top-right, bottom-right, the order {2,
            // 3, 0, 1} swaps the left and right pairs and keeps top and bottom.
            static constexpr int kStored[4] = {0, 1, 2, 3}, kTurned[4] = {2, 3, 0, 1};
            const int* order = turned ? kTurned : kStored;
            for (int k = 0; k < 4; ++k)
                d.p[k] = p[order[k]];
        } else if (q.node == DOOR_QUAD_FIXED && m_Param == DOOR_STATE_CLOSED) {
            // A fixed quad is gone from the moment opening starts until closing has finished.
            d.matrix = m;
            for (int k = 0; k < 4; ++k)
                d.p[k] = p[k];
        } else {
            // Unused entries of the row, with node -1, end here, as do fixed quads of a door that
            // is not closed.
            continue;
        }
        d.material = m_QuadMaterial;
        // The door names itself as receiver of hits on the quad; CTRIGDOOR01 overrides ColliHitMsg
        // to act on them.
        d.receiver = this;
        ++n;
    }
    return n;
}

void CDOOR01::Pre()
{
    // Also while paused: the quads last one frame, and a paused door still blocks.
    DoorQuad quads[DOOR_QUADS];
    const int n = CalcQuads(quads);
    for (int i = 0; i < n; ++i) {
        const DoorQuad& q = quads[i];
        QuadCollisionAdd(&q.matrix, &q.p[0], &q.p[1], &q.p[2], &q.p[3], eMATBG(q.material), q.receiver);
    }
}

void CDOOR01::RunTrunk(const KfMatrixNNGL& m)
{
    AckTrunk* trunk = Trunk();
    if (!trunk)
        return;
    if (m_ppCoordinate[0])
        trunk->SetCoordinateObject(m_ppCoordinate[0]);
    // The root is set before the step so that the trunk runs under this frame's matrix.
    Effect_SetRoot(trunk, m);
    trunk->ServerExec(Effect_FrameStep());
}

// The models get the frame the previous call left, and only then does it advance, so a newly
// started motion shows its first frame. Pausing is not tested here; each Main does that before
// calling.
void CDOOR01::DoorMain()
{
    const int slots = CIArticle_Motion::m_Num;
    for (int i = 0; i < slots; ++i)
        if (HyObject3D* model = GetObj(m_pObjIndex[i]))
            if (m_ppMotion[i])
                model->SetFrameMotion(m_pFrame[i]);
    if (m_bMoving && slots > 0) {
        const float step = Effect_FrameStep();
        for (int i = 0; i < slots; ++i)
            m_pFrame[i] += step;
        // The end counts as reached one frame early: with an end frame of 30 the state settles
        // once slot 0 is at 29 or more. This test is needed besides the wrap below because a row's
        // end may lie before the motion's last frame.
        if (m_pFrame[0] >= m_EndFrame - 1.0f) {
            if (m_Param == DOOR_STATE_OPENING)
                m_Param = DOOR_STATE_OPEN;
            else if (m_Param == DOOR_STATE_CLOSING)
                m_Param = DOOR_STATE_CLOSED;
            m_bMoving = 0;
        }
    }
    Article_WrapSlotFrames(this);
    RunTrunk(m_EffectMatrix);
    // Counts unpaused calls, not frame steps, and serves as the timer between knocks.
    ++m_FrameCount;
}

void CDOOR01::Main()
{
    if (Effect_Paused())
        return;
    DoorMain();
}

void CDOOR01::StartRowEffect()
{
    if (m_pRow->effect >= 0)
        StartEffect(0, ArticleMgr_GetMistrelaData(1), m_pRow->effect);
}

// Only a settled open door ignores this; a second call while the door is still opening rewinds the
// motion to its start.
void CDOOR01::Open()
{
    if (m_Param == DOOR_STATE_OPEN)
        return;
    if (HasOpen()) {
        SetOpenCloseMotion(1, &m_StartFrame, &m_EndFrame);
        if (CIArticle_Motion::m_Num > 0)
            m_pFrame[0] = m_StartFrame;
        m_Param = DOOR_STATE_OPENING;
        m_bMoving = 1;
    } else if (HasClose()) {
        // With only a close motion there is nothing to play: its first frame shows the open door,
        // so the state jumps to open without moving.
        SetOpenCloseMotion(0, &m_StartFrame, &m_EndFrame);
        if (CIArticle_Motion::m_Num > 0)
            m_pFrame[0] = m_StartFrame;
        m_bMoving = 0;
        m_Param = DOOR_STATE_OPEN;
    }
    // Reached even when the row has no motion at all, so the effect does not depend on one. A door
    // that was already open has returned above.
    StartRowEffect();
}

// Mirrors Open with the two motions swapped, but starts no effect. A door with neither motion
// keeps its state.
void CDOOR01::Close()
{
    if (m_Param == DOOR_STATE_CLOSED)
        return;
    if (HasClose()) {
        SetOpenCloseMotion(0, &m_StartFrame, &m_EndFrame);
        if (CIArticle_Motion::m_Num > 0)
            m_pFrame[0] = m_StartFrame;
        m_Param = DOOR_STATE_CLOSING;
        m_bMoving = 1;
    } else if (HasOpen()) {
        // The open motion's first frame shows the closed door.
        SetOpenCloseMotion(1, &m_StartFrame, &m_EndFrame);
        if (CIArticle_Motion::m_Num > 0)
            m_pFrame[0] = m_StartFrame;
        m_bMoving = 0;
        m_Param = DOOR_STATE_CLOSED;
    }
}

void CDOOR01::Message(int type, int value)
{
    switch (type) {
    case DOOR_MSG_OPEN:
    case DOOR_MSG_OPEN2:
        Open();
        break;
    case DOOR_MSG_CLOSE:
        Close();
        break;
    case DOOR_MSG_KNOCK:
        // The counter starts at 0, so the first knock also has to wait for 21 Main calls. A knock
        // that comes too early is dropped and does not restart the wait.
        if (m_FrameCount > DOOR_KNOCK_FRAMES) {
            SoundMgr_SePlay(m_DoorType == 29 ? DOOR_SE_KNOCK_29 : DOOR_SE_KNOCK, 1.0f);
            m_FrameCount = 0;
        }
        break;
    case DOOR_MSG_HALF_OPEN:
        SoundMgr_SePlay(DOOR_SE_HALF_OPEN, 1.0f);
        // Unlike Open, this starts from any state, even from a door that is already open, and
        // starts no row effect.
        SetOpenCloseMotion(1, &m_StartFrame, &m_EndFrame);
        if (CIArticle_Motion::m_Num > 0)
            m_pFrame[0] = m_StartFrame;
        // This halves the end frame itself, not the span from the start: 30 becomes 15, and
        // DoorMain calls the door open at 14 or later. The next SetOpenCloseMotion brings back the
        // full value.
        m_EndFrame *= 0.5f;
        m_Param = DOOR_STATE_OPENING;
        m_bMoving = 1;
        break;
    case DOOR_MSG_TURN:
        m_bTurn = !m_bTurn;
        break;
    case DOOR_MSG_MATERIAL:
        // The change goes into the door's own copy, since the row is constant and shared by doors
        // of the type; quads pick it up at the next Pre.
        m_QuadMaterial = value;
        break;
    default:
        break;
    }
}

// The flags act on settled states only, so a type 26 door, hidden while closed, appears as soon as
// it starts to open.
bool CDOOR01::IsDrawn() const
{
    return !((m_Param == DOOR_STATE_CLOSED && (m_pRow->flags & DOOR_FLAG_HIDE_CLOSED)) ||
             (m_Param == DOOR_STATE_OPEN && (m_pRow->flags & DOOR_FLAG_HIDE_OPEN)));
}

void CDOOR01::DoorDraw()
{
    // A hidden door also skips its effect and reflections, although DoorMain goes on stepping the
    // trunk.
    if (!IsDrawn())
        return;
    DrawCore(ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE);
    if (AckTrunk* trunk = Trunk())
        Effect_Queue(trunk);
    if (m_Param == DOOR_STATE_OPEN && m_DoorType == 12)
        return;
    ReflectMgr_ForEachActive(ARTICLE_REFLECT_DOOR, [&](int env) { DrawCore(ARTICLE_LIGHT_SCENE_PROP, env); });
}

void CDOOR01::Draw() { DoorDraw(); }

void CDOOR01::Post()
{
    // Main does not step the trunk while paused, so the second half of that step is left out as
    // well.
    if (Effect_Paused())
        return;
    if (AckTrunk* trunk = Trunk())
        trunk->ServerPostExec();
}

void CDOOR01::Kill()
{
    Release();
    CArticleBase::Kill();
}

// ---- CACRYLDOOR01 ----

void CACRYLDOOR01::Draw() { DrawCore(ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE); }

// ---- CTRAIN01DOOR ----

CTRAIN01DOOR::CTRAIN01DOOR(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CDOOR01(parent, record, slot)
{
    // The framework then draws the copy as an object of its own.
    if (m_pObj) {
        m_pObj->m_duplicateFlag = 0;
        m_pObj->m_copyFlag = 0;
    }
}

// Starts from the train's mount 0 and goes back along z: three cars of -230 make -690, and the
// slot offset of -141 makes -831. The door's own position, rotation and scale then apply relative
// to that point, not to the stage.
int CTRAIN01DOOR::CalcDrawMatrix(KfMatrixNNGL* out) const
{
    CMountObj* train = dynamic_cast<CMountObj*>(Article_FindOfKind(TRAINDOOR_TRAIN_ID, TRAINDOOR_TRAIN_KIND));
    // Nothing is written to the matrix in this case, so a caller has to test the result before
    // using it.
    if (!train)
        return 0;
    train->GetMountMatrix(0, out);
    KfVectorNNGL car = KfPoint(0.0f, 0.0f, TRAINDOOR_CAR_LENGTH);
    for (int i = 0; i < TRAINDOOR_CARS; ++i)
        KfTranslateMatrix(out, out, &car);
    KfVectorNNGL door = KfPoint(0.0f, 0.0f, TRAINDOOR_SLOT_OFFSET);
    KfTranslateMatrix(out, out, &door);
    KfTranslateMatrix(out, out, &m_Pos);
    KfRotateMatrixXYZ(out, out, m_Rot.x, m_Rot.y, m_Rot.z);
    nnScaleMatrix(out, out, m_Scale.x, m_Scale.y, m_Scale.z);
    return 1;
}

void CTRAIN01DOOR::Draw()
{
    KfMatrixNNGL m;
    if (CalcDrawMatrix(&m))
        DrawCore(GetObj(0), m, ARTICLE_LIGHT_SCENE_PROP, ARTICLE_ENV_SCENE, ARTICLE_DRAW_SHADOW);
}

// ---- CTRIGDOOR01 ----

CTRIGDOOR01::CTRIGDOOR01(MlTask* parent, const SArticleCreateParam* record, CArticleBase** slot)
    : CDOOR01(parent, record, slot), m_bArmed(0), m_ShotsLeft(TRIGDOOR_SHOTS), m_Floor{}, m_bTriggered(0)
{
    // Only the grenade type tests explosions against the floor; for the others it stays zeroed and
    // is not consulted.
    if (m_DoorType != TRIGDOOR_GRENADE_TYPE)
        return;
    KfMatrixNNGL m;
    CalcMatrix(&m, false);
    // A 35 by 35 area in the door's own space, turned into stage positions once. The corners run
    // round the outline in order because IsInsideFloor takes each one and the next as an edge.
    const KfVectorNNGL corners[4] = {KfPoint(0, 0, -12.5f), KfPoint(-35, 0, -12.5f), KfPoint(-35, 0, 22.5f),
                                     KfPoint(0, 0, 22.5f)};
    for (int i = 0; i < 4; ++i)
        KfCalcPoint(&m_Floor[i], &m, &corners[i]);
}

// Arming is handled here and never reaches the base class. Once an explosion has set the door off,
// the second open message and the close message are swallowed so that they cannot replace the
// blown motion.
void CTRIGDOOR01::Message(int type, int value)
{
    if (type == DOOR_MSG_ARM)
        m_bArmed = 1;
    else if (type == DOOR_MSG_DISARM)
        m_bArmed = 0;
    else if (m_bTriggered && (type == DOOR_MSG_OPEN2 || type == DOOR_MSG_CLOSE))
        return;
    else
        CDOOR01::Message(type, value);
}

// Both ways of forcing the door, hits and explosions, end here. It has no guard against repeated
// calls, so callers decide how often it runs.
void CTRIGDOOR01::Fire()
{
    if (pEvtMgr)
        pEvtMgr->SetVar(EVTMGR_VAR_ROUTE, TRIGDOOR_ROUTE);
    ArticleMgr_MessageArticleFromID(TRIGDOOR_NOTIFY_ID, 1, 0);
}

void CTRIGDOOR01::ColliHitMsg(HitMsgParam* hit)
{
    // Once opening has begun the state is no longer closed, and further hits are ignored.
    if (!m_bArmed || m_Param != DOOR_STATE_CLOSED)
        return;
    if (hit->m_MsgKind == HITMSG_SHOT) {
        // The count starts at 5, so the fifth shot brings it to 0. Nothing refills it: a counting
        // door that is closed and still armed afterwards opens at the next hit.
        --m_ShotsLeft;
        if (pPlayerMgr && (hit->m_Owner == 0 || hit->m_Owner == 1))
            pPlayerMgr->SendMessage(hit->m_Owner, 9, 0, 0);
    }
    // Types 45 and 48 open on any hit that is not a shot, the grenade type on no hit at all, since
    // Main handles its explosions, and the rest once the shots are used up.
    bool opens;
    if (m_DoorType == 45 || m_DoorType == 48)
        opens = hit->m_MsgKind != HITMSG_SHOT;
    else if (m_DoorType == TRIGDOOR_GRENADE_TYPE)
        opens = false;
    else
        opens = m_ShotsLeft <= 0;
    if (!opens)
        return;
    // A door without motions stays closed, so every further hit fires it again.
    Message(DOOR_MSG_OPEN2, 0);
    Fire();
}

// A point is inside when it lies on the same side of all four edges; height is ignored. For an
// unrotated, unscaled door at the origin, x -17.5 and z 5 give 612.5 at each edge, while x 10 and
// z 5 give -350 at the last edge and are outside.
int CTRIGDOOR01::IsInsideFloor(const KfVectorNNGL& x) const
{
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const KfVectorNNGL& a = m_Floor[i];
        const KfVectorNNGL& b = m_Floor[(i + 1) % 4];
        // y of (b - a) x (x - a)
        const float c = (b.z - a.z) * (x.x - a.x) - (b.x - a.x) * (x.z - a.z);
        const int s = c < 0.0f ? -1 : 1;
        if (i == 0)
            sign = s;
        else if (s != sign && c != 0.0f)
            return 0;
    }
    return 1;
}

void CTRIGDOOR01::Main()
{
    if (Effect_Paused())
        return;
    // An explosion counts whether or not the door is armed. The first one inside ends the loop,
    // and m_bTriggered keeps the test from running again.
    if (m_DoorType == TRIGDOOR_GRENADE_TYPE && pSubWeaponMgr)
        for (int slot = 0; slot < SWMGR_SLOTS && !m_bTriggered; ++slot) {
            KfVectorNNGL at;
            if (!pSubWeaponMgr->GetExplodeFlag(slot, &at) || !IsInsideFloor(at))
                continue;
            m_bTriggered = 1;
            Fire();
            // Blown away: the door closes, and hides, at the end frame it had.
            PutMotion(TRIGDOOR_BLOWN_BANK, TRIGDOOR_BLOWN_ITEM, 0);
            m_Param = DOOR_STATE_CLOSING;
            m_bMoving = 1;
        }
    DoorMain();
}

void CTRIGDOOR01::Pre()
{
    // The quads go at the explosion, while the blown motion is still playing.
    if (m_DoorType == TRIGDOOR_GRENADE_TYPE && m_bTriggered)
        return;
    CDOOR01::Pre();
}

bool CTRIGDOOR01::IsDrawn() const
{
    // Such a door is never drawn, yet Pre still adds its quad, so it can block and be hit.
    if (m_DoorType == TRIGDOOR_INVISIBLE_TYPE)
        return false;
    if (m_DoorType == TRIGDOOR_GRENADE_TYPE && m_bTriggered && m_Param == DOOR_STATE_CLOSED)
        return false;
    return CDOOR01::IsDrawn();
}

// ---- Helpers ----

void Article_PutSlotMotion(CIArticle_Motion* slots, int bank, int item, int loop)
{
    if (slots->m_Num <= 0)
        return;
    slots->m_pMotionId[0][0] = bank;
    slots->m_pMotionId[0][1] = item;
    slots->m_ppMotion[0] = DataMgr_GetMotion(bank, item);
    // The slot is filled in even when the owner or its object is missing; only the model is then
    // left without the motion.
    if (HyObject3D* model = slots->m_pOwner ? slots->m_pOwner->GetObj(slots->m_pObjIndex[0]) : nullptr)
        model->SetMotion(slots->m_ppMotion[0]);
    slots->m_pFrame[0] = Article_MotionStart(slots->m_ppMotion[0]);
    slots->m_pLoop[0] = loop;
}

void Article_WrapSlotFrame(CIArticle_Motion* slots, int i)
{
    if (i < 0 || i >= slots->m_Num)
        return;
    if (const HyMotion* motion = slots->m_ppMotion[i]) {
        const float last = motion->GetMaxMotionFrame();
        float& f = slots->m_pFrame[i];
        // A looping slot keeps its overshoot: with a first frame of 10 and a last of 60, frame 62
        // becomes 12. Only one length is taken off per call.
        if (f >= last)
            f = slots->m_pLoop[i] ? f - last + motion->GetStartMotionFrame() : last;
    }
}

void Article_WrapSlotFrames(CIArticle_Motion* slots)
{
    for (int i = 0; i < slots->m_Num; ++i)
        Article_WrapSlotFrame(slots, i);
}

CArticleBase* Article_FindOfKind(int id, int kind)
{
    if (!pArticleMgr)
        return nullptr;
    for (CArticleBase* a : pArticleMgr->m_pArticle)
        if (a && a->m_Id == id && a->m_Kind == kind)
            return a;
    return nullptr;
}

