/*
 * Turns queued attacks into hit messages. Unless the game is paused, Post runs Scan, which builds
 * the shapes of the listed collisions, orders them by a key taken from the camera, tests the
 * queued requests against them and the background, and frees the shapes again. Results go out
 * through ColliHitMsg, to the target or, for a bounce, to the grenade. A second sorted list serves
 * joint queries: ScanVsJoint has to fill it before CheckVsJoint is asked, and PostOut empties it.
 * The body manager shares the list handling but compares capsules in pairs. The last functions
 * help receivers turn a message into damage.
 */
#include "game/player/collision/AttackColliMgr.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "game/frame/app/PauseMgr.h"
#include "game/frame/camera/CamCtrlMgr.h"
#include "game/frame/shared/Seam.h"
#include "game/player/PlayerEffect.h"
#include "game/player/PlayerMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "kf_varn/KfMath.h"

CAttackColliMgr* g_pCAttackColliMgr = nullptr;
CBodyColliMgr* g_pCBodyColliMgr = nullptr;
// Static, so CheckVsJoint can answer without an instance. Entries point into the shape sets, so
// neither list may be read once its sets are deleted.
std::vector<CIzFloat32Distance> CAttackColliMgr::m_DMSList;
std::vector<CIzFloat32Distance> CAttackColliMgr::m_DMSVsJointList;

namespace {

// LineTest reaches the players' effects through this seam, so another side can be installed for
// them.
CSeam<CAttackColliPlayerSide> s_playerSide;

constexpr int kPlayerMessageHit = 9;
constexpr float kProbeRadius = 8.0f;
constexpr float kGrenadeRadius = 0.5f;

// w defaults to 1, for points; a direction passes 0.
KfVectorNNGL Vec(float x, float y, float z, float w = 1.0f)
{
    KfVectorNNGL v;
    v.x = x, v.y = y, v.z = z, v.w = w;
    return v;
}

KfVectorNNGL Zero() { return Vec(0, 0, 0, 0); }

void Put(float* out, const KfVectorNNGL& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

KfVectorNNGL Midpoint(const KfVectorNNGL& a, const KfVectorNNGL& b)
{
    return Vec((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
}

// The whole message is zeroed first, so whatever a test does not fill in, such as the normal or
// m_bNoPoint, reaches the receiver as 0.
HitMsgParam Message(int kind)
{
    HitMsgParam m;
    memset(&m, 0, sizeof m);
    m.m_MsgKind = kind;
    return m;
}

IzCollisionCapsule AsCapsule(const tagCapsule& c)
{
    IzCollisionCapsule out;
    out.p0 = c.m_End1;
    out.p1 = c.m_End2;
    out.radius = c.m_Radius;
    return out;
}

// Reuses a null entry before growing the list. Duplicates are not looked for: a collision added
// twice is listed twice, and RemoveFrom takes out one of the two.
void AddTo(std::vector<CCharaCollision*>& list, CCharaCollision* c)
{
    if (!c)
        return;
    auto it = std::find(list.begin(), list.end(), nullptr);
    if (it != list.end())
        *it = c;
    else
        list.push_back(c);
}

void RemoveFrom(std::vector<CCharaCollision*>& list, CCharaCollision* c)
{
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end())
        list.erase(it);
}

tagPartsCollision* BuildSet(CCharaCollision* c)
{
    // The marker has to be recognised before m_ppModel is dereferenced below. It gives a set built
    // without model or matrices, as the direct kinds do when they have no model; any other
    // collision without a model has no set.
    if (c->m_ppModel == CHARACOLLI_MODEL_MARKER)
        return CCollisionUtl::SetNodeSubFunction(c, nullptr, nullptr, c->m_Kind);
    if (c->m_ppModel)
        return CCollisionUtl::SetNodeSubFunction(c, *c->m_ppModel, c->m_ppMatrixShot ? *c->m_ppMatrixShot : nullptr,
                                                 c->m_Kind);
    if (CharaColliIsDirectKind(c->m_Kind))
        return CCollisionUtl::SetNodeSubFunction(c, nullptr, nullptr, c->m_Kind);
    return nullptr;
}

// One element per shape of each listed, enabled collision with a set, in list and shape
// order, then ordered by key; equal keys keep that order. A key that is not a number
// (from damaged data) goes last, so the order stays a strict one.
void SortInto(std::vector<CIzFloat32Distance>* out, const std::vector<CCharaCollision*>& list,
              tagPartsCollision* CharaColliData::*which, const KfVectorNNGL& camera)
{
    out->clear();
    for (CCharaCollision* c : list) {
        if (!c || c->m_bDisable || !(c->*which))
            continue;
        tagPartsCollision* set = c->*which;
        for (int i = 0; i < set->m_Num; ++i) {
            float key;
            // A shape without a key is left out, so the tests that walk the sorted list do not see
            // it.
            if (!CollisionUtl_DistanceKey(set->m_pParts[i], camera, &key))
                continue;
            if (std::isnan(key))
                key = std::numeric_limits<float>::infinity();
            // The set's position and flags are copied into the entry, but the part remains a
            // pointer into the set.
            out->push_back({key, c, &set->m_pParts[i], set->m_bPos, set->m_bDirect, set->m_Pos});
        }
    }
    std::stable_sort(out->begin(), out->end(),
                     [](const CIzFloat32Distance& a, const CIzFloat32Distance& b) { return a.m_Key < b.m_Key; });
}

} // namespace

int CAttackColliPlayerSide::IsExist() { return pPlayerMgr ? 1 : 0; }

void CAttackColliPlayerSide::Impact(int material, const KfVectorNNGL& pos, const KfVectorNNGL& normal)
{
    PlayerEffect_Impact(material, pos, normal);
}

void CAttackColliPlayerSide::ShotTrail(const KfVectorNNGL& origin, const KfVectorNNGL& dir)
{
    PlayerEffect_ShotTrail(origin, dir);
}

void AttackColliPlayerSide_Install(CAttackColliPlayerSide* side) { s_playerSide.Install(side); }
CAttackColliPlayerSide* AttackColliMgr_GetPlayerSide() { return s_playerSide.Get(); }

// ---- Requests ----

CAttackRequest::CAttackRequest(int player, IzCollisionLine* line) : m_Type(ATKTYPE_LINE), m_Owner(player)
{
    this->line.pLine = line;
}

CAttackRequest::CAttackRequest(int player, IzCollisionLine* line, ATKTYPE type) : m_Type(type), m_Owner(player)
{
    this->line.pLine = line;
}

// One scan is the default. Scan counts the queued copy down, so a request whose scans is set to 3
// before queueing is tested in three Scans.
CAttackRequest::CAttackRequest(int owner, IzCollisionSphere* sphere, int) : m_Type(ATKTYPE_SPHERE), m_Owner(owner)
{
    this->sphere.pSphere = sphere;
    this->sphere.scans = 1;
}

// Keeps pointers only: each scan reads the grenade's current positions through pPos and answers
// through pGrenade, so both must stay valid for as long as the request is queued.
CAttackRequest::CAttackRequest(int player, CSubWeaponPos* pos, int id, CColliHitMsg* grenade)
    : m_Type(ATKTYPE_SUBWEAPON), m_Owner(player)
{
    sub.pPos = pos;
    sub.pGrenade = grenade;
    sub.id = id;
}

// The radius is 8 whatever float is passed, and the centre is read through the pointer at every
// scan.
CAttackRequest::CAttackRequest(int, int index, KfVectorNNGL* centre, float) : m_Type(ATKTYPE_BGPROBE), m_Owner(0)
{
    probe.index = index;
    probe.pCenter = centre;
    probe.radius = kProbeRadius;
}

// The capsule is copied here, so the caller's may change or go before the scan.
CAttackRequest::CAttackRequest(const IzCollisionCapsule* c) : m_Type(ATKTYPE_ST3BOSS), m_Owner(0)
{
    Put(capsule.p1, c->p0);
    Put(capsule.p2, c->p1);
    capsule.radius = c->radius;
}

// Freezes the sphere as it is now. SphereTest reads just this copy, so the pointer is not needed
// after queueing.
void CAttackRequest::CopySphere()
{
    if (!sphere.pSphere)
        return;
    Put(sphere.center, sphere.pSphere->center);
    sphere.radius = sphere.pSphere->radius;
}

// ---- The managers' lists ----

void CCharaColliMgrBase::Post()
{
    // Requests made before or during a pause stay queued and are tested in the first Scan after
    // it.
    if (g_CPauseMgr.GetLevel() != 0)
        return;
    Scan();
}

// Not held back by a pause: the joint shapes are freed here in any case.
void CCharaColliMgrBase::PostOut() { DestroyPartsCollisionVsJoint(); }

void CCharaColliMgrBase::Add(CCharaCollision* c) { AddTo(m_List, c); }
void CCharaColliMgrBase::AddVsJoint(CCharaCollision* c) { AddTo(m_VsJointList, c); }
void CCharaColliMgrBase::Remove(CCharaCollision* c) { RemoveFrom(m_List, c); }
void CCharaColliMgrBase::RemoveVsJoint(CCharaCollision* c) { RemoveFrom(m_VsJointList, c); }

// ---- The attack manager ----

CAttackColliMgr::CAttackColliMgr(MlTask* parent) : CCharaColliMgrBase(parent)
{
    g_pCAttackColliMgr = this;
    m_DMSList.clear();
    m_DMSVsJointList.clear();
}

CAttackColliMgr::~CAttackColliMgr()
{
    // The collisions may already be gone: the sets are freed without them.
    for (tagPartsCollision* s : m_Sets)
        delete s;
    for (tagPartsCollision* s : m_VsJointSets)
        delete s;
    m_DMSList.clear();
    m_DMSVsJointList.clear();
    // A newer manager may already have put itself here, and its pointer must survive this one's
    // end.
    if (g_pCAttackColliMgr == this)
        g_pCAttackColliMgr = nullptr;
}

// The pointer is not kept, as the constructor publishes the instance in g_pCAttackColliMgr.
void new_AttackColliMgr(MlTask* parent) { new CAttackColliMgr(parent); }

int CAttackColliMgr::Request(CAttackRequest* r, std::vector<CAttackRequest>* queue)
{
    if (!r || r->m_Type < 0 || r->m_Type >= ATKTYPE_NUM)
        return 0;
    // The queue takes a copy of the request. Spheres are frozen with it, while line, grenade and
    // probe requests still point to the caller's data, which is read when the scan comes to them.
    queue->push_back(*r);
    if (r->m_Type == ATKTYPE_SPHERE)
        queue->back().CopySphere();
    return 1;
}

void CAttackColliMgr::ReqAttack(CAttackRequest* r) { Request(r, &m_Request); }
// These wait until the running Scan has finished its queue and are then appended to it, so they
// are first tested in the next Scan.
void CAttackColliMgr::ReqAttackAfterLoop(CAttackRequest* r) { Request(r, &m_RequestAfterLoop); }

void CAttackColliMgr::DestroyAttackList()
{
    m_Request.clear();
    m_RequestAfterLoop.clear();
}

// Empties the lists and queues without freeing shape sets; those are held in m_Sets and
// m_VsJointSets and have their own destroy methods.
void CAttackColliMgr::DestroyAllList()
{
    m_List.clear();
    m_VsJointList.clear();
    DestroyAttackList();
}

void CAttackColliMgr::RemoveAttackType(int type)
{
    for (std::vector<CAttackRequest>* q : {&m_Request, &m_RequestAfterLoop})
        q->erase(std::remove_if(q->begin(), q->end(), [type](const CAttackRequest& r) { return r.m_Type == type; }),
                 q->end());
}

// The main queue is searched before the after-loop one. The id counts only for sub-weapons: a
// sphere request of the right owner matches whatever id is given. The result points into a vector,
// so it must not be kept across a call that adds or removes requests.
CAttackRequest* CAttackColliMgr::SearchRequest(int type, int owner, int id)
{
    for (std::vector<CAttackRequest>* q : {&m_Request, &m_RequestAfterLoop})
        for (CAttackRequest& r : *q)
            if (r.m_Type == type && r.m_Owner == owner && (type != ATKTYPE_SUBWEAPON || r.sub.id == id))
                return &r;
    return nullptr;
}

void CAttackColliMgr::SetPartsCollision()
{
    for (size_t i = 0; i < m_List.size(); ++i) {
        CCharaCollision* c = m_List[i];
        if (!c)
            continue;
        // Cleared ahead of the disable test, so that a disabled collision cannot go on pointing to
        // a set from an earlier scan.
        c->m_pHitShape = nullptr;
        if (c->m_bDisable)
            continue;
        tagPartsCollision* set = BuildSet(c);
        c->m_pHitShape = set;
        // The set is remembered apart from its collision, so it is still freed when the collision
        // leaves the list during the scan.
        if (set)
            m_Sets.push_back(set);
    }
}

void CAttackColliMgr::SortCollision(const KfVectorNNGL& camera)
{
    SortInto(&m_DMSList, m_List, &CharaColliData::m_pHitShape, camera);
}

void CAttackColliMgr::DestroyPartsCollision()
{
    for (CCharaCollision* c : m_List)
        if (c)
            c->m_pHitShape = nullptr;
    for (tagPartsCollision* s : m_Sets)
        delete s;
    m_Sets.clear();
}

void CAttackColliMgr::Scan()
{
    SetPartsCollision();
    m_DMSList.clear();
    KfVectorNNGL camera;
    // Without a camera position the sorted list stays empty: lines then meet just the background
    // and grenades meet no one, while SphereTest, which walks m_List itself, still finds its
    // targets.
    if (CamCtrlMgr_GetCamPosition(&camera))
        SortCollision(camera);

    // Hit handlers queue through the after-loop queue; anything appended here anyway is
    // walked in this scan. Entries are read by index, as the queue may grow meanwhile.
    std::vector<char> erase;
    for (size_t i = 0; i < m_Request.size(); ++i) {
        // A copy, because a handler that appends a request can make the vector move its entries.
        // For the same reason the countdown of a sphere's scans has to be written to m_Request[i]
        // and not to r.
        const CAttackRequest r = m_Request[i];
        int done = 0;
        switch (r.m_Type) {
        case ATKTYPE_LINE:
        case ATKTYPE_FICTITIOUS:
            LineTest(r);
            done = 1;
            break;
        case ATKTYPE_SPHERE:
            SphereTest(r);
            done = --m_Request[i].sphere.scans <= 0;
            break;
        case ATKTYPE_SUBWEAPON:
            // done stays 0, since a grenade is tested in scan after scan; Scan drops its request
            // only once m_bDone is set.
            SubWeaponTest(r);
            break;
        case ATKTYPE_BGPROBE:
            // Scan does not retire a probe. It stays queued until RemoveAttackType or
            // DestroyAttackList takes it out.
            ProbeTest(r);
            break;
        case ATKTYPE_ST3BOSS:
            St3BossTest(r);
            done = 1;
            break;
        default:
            break;
        }
        // Resized after each test to take in requests appended by a handler; their marks start at
        // 0.
        erase.resize(m_Request.size(), 0);
        erase[i] = char(done);
    }
    // Closes the gaps in place and keeps the order: of four requests with 0 and 2 finished, 1 and
    // 3 move to 0 and 1, and kept ends at 2. m_bDone is read from the queued entry, so a flag set
    // there while the scan ran already counts.
    size_t kept = 0;
    for (size_t i = 0; i < m_Request.size(); ++i) {
        const CAttackRequest& r = m_Request[i];
        if ((i < erase.size() && erase[i]) || (r.m_Type == ATKTYPE_SUBWEAPON && r.m_bDone))
            continue;
        m_Request[kept++] = r;
    }
    m_Request.resize(kept);
    m_Request.insert(m_Request.end(), m_RequestAfterLoop.begin(), m_RequestAfterLoop.end());
    m_RequestAfterLoop.clear();

    DestroyPartsCollision();
    m_DMSList.clear();
}

// Works in three steps: the background sets the reach, the first shape that passes takes the shot,
// and a shot not taken goes to the wall or leaves a trail. A fictitious line skips entries marked
// m_bDirect and ends without any effect on the wall or the trail.
void CAttackColliMgr::LineTest(const CAttackRequest& r)
{
    const IzCollisionLine* line = r.line.pLine;
    if (!line)
        return;
    const bool fictitious = r.m_Type == ATKTYPE_FICTITIOUS;
    const KfVectorNNGL& o = line->origin;
    const KfVectorNNGL& d = line->direction;
    const float length = m_ShotLength;

    // The background fixes how far the shot reaches.
    IzCollisionLine bg = *line;
    // Made a unit vector before scaling, so that the fraction the check returns can be turned into
    // a distance with length alone.
    KfNormalizeVector(&bg.direction, &bg.direction);
    bg.direction *= length;
    const bool wall = CBgColliMgr::CheckCollision(&bg, 1, COLORDER_01, 1) != 0;
    float reach = FLT_MAX;
    KfVectorNNGL wallPos = Zero(), wallNorm = Zero();
    int wallMaterial = 0;
    CColliHitMsg* wallReceiver = nullptr;
    if (wall) {
        // With a length of 200 and an intersection at 0.25 the wall stands at 50. Without a wall,
        // reach stays at FLT_MAX and hides nothing.
        reach = length * sLineIntersection;
        // The results of a background check are shared statics, so they are copied at once, before
        // a hit handler or another check can change them.
        wallPos = sPosInter;
        wallNorm = sColNorm;
        wallMaterial = sMaterialBG;
        wallReceiver = spColliHitMsg;
    }

    // The first shape in camera order whose tests pass decides.
    IzCollisionLine g;
    g.origin = o;
    g.direction = d * length;
    int owner = -1;
    KfVectorNNGL dir = Zero();
    const tagHitPart* hitPart = nullptr;
    CCharaCollision* hit = nullptr;
    int found = 0;
    KfVectorNNGL pos = Zero(), norm = Zero();
    for (size_t i = 0; i < m_DMSList.size(); ++i) {
        const CIzFloat32Distance& e = m_DMSList[i];
        CCharaCollision* c = e.m_pCollision;
        if (!c || c->m_bDisable || c->m_bShotDisable || (fictitious && e.m_bDirect))
            continue;
        const tagHitPart& part = *e.m_pPart;
        bool passed = false;
        switch (part.m_Kind) {
        case HITPART_CAPSULE: {
            const tagCapsule& cap = part.Capsule();
            // The bounding sphere turns away most misses before the dearer distance between two
            // segments is worked out.
            if (IzCollisionDistanceP2L(&cap.m_BoundCenter, line, nullptr) > cap.m_BoundRadius)
                break;
            KfVectorNNGL onShot, onAxis;
            if (IzCollisionDistanceSG2SG(&onShot, &onAxis, &g, &cap.m_Segment) > cap.m_Radius)
                break;
            // A sphere of the capsule's radius, set on the axis point nearest to the shot, stands
            // in for the capsule, so one intersection routine serves both kinds of shape.
            IzCollisionSphere s;
            s.center = onAxis;
            s.radius = cap.m_Radius;
            found = GetIntersection(s, g, reach, &pos, &norm);
            passed = true;
            break;
        }
        case HITPART_SPHERE: {
            const IzCollisionSphere& s = part.Sphere();
            if (IzCollisionDistanceP2L(&s.center, line, nullptr) > s.radius)
                break;
            // The unscaled line gives the same point as g would: a longer direction makes t
            // smaller by the same factor.
            found = GetIntersection(s, *line, reach, &pos, &norm);
            passed = true;
            break;
        }
        case HITPART_TRI:
        case HITPART_TRI3: {
            const tagTri& t = part.Tri();
            if (IzCollisionDistanceP2L(&t.m_BoundCenter, line, nullptr) > t.m_BoundRadius)
                break;
            if (!IzCollisionCheckSG2T(&g, t.m_Pos))
                break;
            // 1 means a hit without a point; the message sent after the loop then carries
            // m_bNoPoint instead of a position.
            found = 1;
            passed = true;
            break;
        }
        case HITPART_RECT: {
            const tagRect& t = part.Rect();
            // A rectangle is two triangles, each with its own bound, and meeting either one is
            // enough.
            passed = (IzCollisionDistanceP2L(&t.m_Bound1.center, line, nullptr) <= t.m_Bound1.radius &&
                      IzCollisionCheckSG2T(&g, t.m_Tri1)) ||
                     (IzCollisionDistanceP2L(&t.m_Bound2.center, line, nullptr) <= t.m_Bound2.radius &&
                      IzCollisionCheckSG2T(&g, t.m_Tri2));
            found = passed;
            break;
        }
        default:
            continue;
        }
        if (!passed)
            continue;
        owner = r.m_Owner;
        dir = d;
        hitPart = &part;
        hit = c;
        // The walk ends at the first shape that passes, even if GetIntersection answered 0 because
        // its point lies beyond the reach. No later shape is tried then, and the shot goes on to
        // the wall.
        break;
    }

    if (hit && found) {
        HitMsgParam m = Message(fictitious ? HITMSG_FICTITIOUS : HITMSG_SHOT);
        m.m_Owner = owner;
        Put(m.m_Dir, dir);
        m.m_PartCode = hitPart->m_Node;
        m.m_HitSe = hitPart->m_pHitSe ? *hitPart->m_pHitSe : 0;
        if (found == 2) {
            Put(m.m_Pos, pos);
            // Parts coded -1 or -2 keep the zero normal that Message gave them.
            if (m.m_PartCode != -1 && m.m_PartCode != -2)
                Put(m.m_Norm, norm);
        } else {
            m.m_bNoPoint = 1;
        }
        hit->ColliHitMsg(&m);
        return;
    }
    if (fictitious)
        return;
    if (wall) {
        if (s_playerSide->IsExist())
            s_playerSide->Impact(wallMaterial, wallPos, wallNorm);
        if (wallReceiver) {
            HitMsgParam m = Message(HITMSG_SHOT);
            m.m_Owner = owner;
            Put(m.m_Dir, dir);
            Put(m.m_Pos, wallPos);
            Put(m.m_Norm, wallNorm);
            wallReceiver->ColliHitMsg(&m);
        }
        return;
    }
    if (s_playerSide->IsExist())
        s_playerSide->ShotTrail(o, d);
}

// Tests the capsules of m_List and not the sorted shapes, so each list entry gets at most one
// message per scan, however many parts it has.
int CAttackColliMgr::SphereTest(const CAttackRequest& r)
{
    IzCollisionSphere blast;
    blast.center = Vec(r.sphere.center[0], r.sphere.center[1], r.sphere.center[2]);
    blast.radius = r.sphere.radius;
    const KfVectorNNGL e = blast.center;
    // A handler may register collisions meanwhile: they are appended and visited too.
    for (size_t i = 0; i < m_List.size(); ++i) {
        CCharaCollision* c = m_List[i];
        if (!c || c->m_bDisable || !c->m_pCapsule)
            continue;
        if (!IzCollisionCheckSC(&blast, c->m_pCapsule))
            continue;
        KfVectorNNGL middle = Midpoint(c->m_pCapsule->p0, c->m_pCapsule->p1);
        IzCollisionLine path;
        // A target is spared when the background blocks the straight way from the blast's centre
        // to the middle of its capsule.
        IzCollisionGetSegment(&path, &e, &middle);
        if (CBgColliMgr::CheckCollision(&path, 1, COLORDER_10, 0))
            continue;
        HitMsgParam m = Message(HITMSG_SHOT);
        m.m_Owner = r.m_Owner;
        m.m_bNoPoint = 1;
        KfVectorNNGL toward = middle;
        // Elements 12 to 14 hold the matrix's translation, so a character with a matrix is pushed
        // away along the line to its own position; others use the capsule's middle.
        if (!CharaColliIsDirectKind(c->m_Kind) && c->m_pMatrix)
            toward = Vec(c->m_pMatrix->m[12], c->m_pMatrix->m[13], c->m_pMatrix->m[14]);
        Put(m.m_Dir, toward - e);
        // -1 marks a blast for the receiver: CalcDamage answers with its fixed 50 and
        // SendHitShotMes tells the thrower nothing.
        m.m_PartCode = -1;
        Put(m.m_Pos, e);
        c->ColliHitMsg(&m);
    }
    // Doors, shutters and lifts (the quads) hear of the blast too.
    KfVectorNNGL raised = e, mode = Zero();
    raised.y += 0.1f;
    // The receiver is looked at only after a hit, since the static belongs to the check just made.
    if (CBgColliMgr::CheckCollision(&blast, &raised, 1, &mode, COLORDER_11, 0) && spColliHitMsg) {
        HitMsgParam m = Message(HITMSG_DOOR);
        Put(m.m_Pos, e);
        spColliHitMsg->ColliHitMsg(&m);
    }
    return 1;
}

void CAttackColliMgr::SubWeaponTest(const CAttackRequest& r)
{
    const CSubWeaponPos* p = r.sub.pPos;
    // A grenade that has not moved sweeps no path, so a resting one is not bounced again and
    // again.
    if (!p || (p->m_Pos.x == p->m_OldPos.x && p->m_Pos.y == p->m_OldPos.y && p->m_Pos.z == p->m_OldPos.z))
        return;
    IzCollisionCapsule grenade;
    // The capsule runs from the new position back to the old one, so a fast grenade cannot jump
    // over a thin shape between two scans.
    grenade.p0 = p->m_Pos;
    grenade.p1 = p->m_OldPos;
    grenade.radius = kGrenadeRadius;
    for (size_t i = 0; i < m_DMSList.size(); ++i) {
        const CIzFloat32Distance& e = m_DMSList[i];
        CCharaCollision* c = e.m_pCollision;
        // m_bPos is required because the bounce direction is measured from the set's position.
        if (!e.m_bPos || !c || c->m_bDisable || c->m_bShotDisable || c->m_Kind == CHARACOLLI_KIND_PROP)
            continue;
        int contact = 0;
        if (e.m_pPart->m_Kind == HITPART_CAPSULE) {
            const IzCollisionCapsule shape = AsCapsule(e.m_pPart->Capsule());
            KfVectorNNGL push;
            contact = IzCollisionGetRefVectorCC(&push, &grenade, &shape);
        } else if (e.m_pPart->m_Kind == HITPART_SPHERE) {
            contact = IzCollisionCheckSC(&e.m_pPart->Sphere(), &grenade);
        }
        if (!contact)
            continue;
        HitMsgParam m = Message(HITMSG_BOUNCE);
        // The bounce points from the character's position to the grenade, whichever part was
        // touched.
        KfVectorNNGL away = p->m_Pos - e.m_Pos;
        KfNormalizeVector(&away, &away);
        HitMsgSetVector(&m, away);
        if (r.sub.pGrenade)
            r.sub.pGrenade->ColliHitMsg(&m);
        // One bounce per scan: the first contact in camera order decides.
        return;
    }
}

void CAttackColliMgr::ProbeTest(const CAttackRequest& r)
{
    if (!r.probe.pCenter)
        return;
    IzCollisionSphere s;
    s.center = *r.probe.pCenter;
    s.radius = r.probe.radius;
    KfVectorNNGL second = s.center, mode = Zero();
    if (CBgColliMgr::CheckCollision(&s, &second, 1, &mode, COLORDER_00, 0) && spColliHitMsg) {
        HitMsgParam m = Message(HITMSG_PROBE);
        spColliHitMsg->ColliHitMsg(&m);
    }
}

void CAttackColliMgr::St3BossTest(const CAttackRequest& r)
{
    IzCollisionCapsule body;
    body.p0 = Vec(r.capsule.p1[0], r.capsule.p1[1], r.capsule.p1[2]);
    body.p1 = Vec(r.capsule.p2[0], r.capsule.p2[1], r.capsule.p2[2]);
    body.radius = r.capsule.radius;
    for (size_t i = 0; i < m_DMSList.size(); ++i) {
        const CIzFloat32Distance& e = m_DMSList[i];
        CCharaCollision* c = e.m_pCollision;
        if (!e.m_bPos || !c || c->m_bDisable || c->m_bShotDisable || c->m_Kind != CHARACOLLI_KIND_STAGEPART)
            continue;
        int contact = 0;
        if (e.m_pPart->m_Kind == HITPART_CAPSULE) {
            const IzCollisionCapsule shape = AsCapsule(e.m_pPart->Capsule());
            KfVectorNNGL push;
            contact = IzCollisionGetRefVectorCC(&push, &body, &shape);
        } else if (e.m_pPart->m_Kind == HITPART_SPHERE) {
            contact = IzCollisionCheckSC(&e.m_pPart->Sphere(), &body);
        }
        // There is no return here, unlike the grenade's test: every touching part reports, so a
        // collision with two such parts gets two messages.
        if (contact) {
            HitMsgParam m = Message(HITMSG_ST3BOSS);
            c->ColliHitMsg(&m);
        }
    }
}

// ---- Vs-joint ----

void CAttackColliMgr::ScanVsJoint()
{
    // A second pre-calculation in one frame replaces the first.
    if (m_bVsJointReady)
        DestroyPartsCollisionVsJoint();
    m_DMSVsJointList.clear();
    for (size_t i = 0; i < m_VsJointList.size(); ++i) {
        CCharaCollision* c = m_VsJointList[i];
        // Only collisions with a model take part; the direct kinds without one, which BuildSet
        // could serve, are left out.
        if (!c || c->m_bDisable || !c->m_ppModel)
            continue;
        tagPartsCollision* set = BuildSet(c);
        c->m_pVsJointShape = set;
        if (set)
            m_VsJointSets.push_back(set);
    }
    KfVectorNNGL camera;
    if (CamCtrlMgr_GetCamPosition(&camera))
        SortInto(&m_DMSVsJointList, m_VsJointList, &CharaColliData::m_pVsJointShape, camera);
    m_bVsJointReady = 1;
}

void CAttackColliMgr::DestroyPartsCollisionVsJoint()
{
    if (m_bVsJointReady) {
        for (CCharaCollision* c : m_VsJointList)
            if (c)
                c->m_pVsJointShape = nullptr;
        for (tagPartsCollision* s : m_VsJointSets)
            delete s;
        m_VsJointSets.clear();
    }
    m_DMSVsJointList.clear();
    m_bVsJointReady = 0;
}

// Finds the touch point nearest to the joint's centre among all shapes: with touches at 0.4 and
// 0.3 the second is answered, and of two equal ones the later. out is written only on a hit.
// Between PostOut and the next ScanVsJoint the list is empty and the answer is 0.
int CAttackColliMgr::CheckVsJoint(const KfVectorNNGL* centre, const float* radius, KfVectorNNGL* out)
{
    IzCollisionSphere joint;
    joint.center = *centre;
    joint.radius = *radius;
    float best = FLT_MAX;
    int found = 0;
    KfVectorNNGL answer = Zero();
    for (const CIzFloat32Distance& e : m_DMSVsJointList) {
        const CCharaCollision* c = e.m_pCollision;
        if (!e.m_bPos || !c || c->m_bDisable)
            continue;
        KfVectorNNGL touch;
        int contact = 0;
        if (e.m_pPart->m_Kind == HITPART_CAPSULE) {
            const IzCollisionCapsule shape = AsCapsule(e.m_pPart->Capsule());
            contact = IzCollisionCheckSCTV(&joint, &shape, &touch);
        } else if (e.m_pPart->m_Kind == HITPART_SPHERE) {
            contact = IzCollisionCheckSSTV(&joint, &e.m_pPart->Sphere(), &touch);
        }
        if (!contact)
            continue;
        const float d = IzCollisionDistanceP2P(centre, &touch);
        if (d <= best) {
            best = d;
            answer = Vec(touch.x, touch.y, touch.z);
            found = 1;
        }
    }
    if (found && out)
        *out = answer;
    return found;
}

// ---- The body manager ----

CBodyColliMgr::CBodyColliMgr(MlTask* parent) : CCharaColliMgrBase(parent) { g_pCBodyColliMgr = this; }

CBodyColliMgr::~CBodyColliMgr()
{
    if (g_pCBodyColliMgr == this)
        g_pCBodyColliMgr = nullptr;
}

void new_BodyColliMgr(MlTask* parent) { new CBodyColliMgr(parent); }

void CBodyColliMgr::DestroyAllList()
{
    m_List.clear();
    m_VsJointList.clear();
}

// Each pair is met once, as j starts behind i, and both sides are told: a gets the push and b its
// opposite, so the two move apart.
void CBodyColliMgr::Scan()
{
    auto bodily = [](const CCharaCollision* c) { return c && !CharaColliIsDirectKind(c->m_Kind); };
    for (size_t i = 0; i < m_List.size(); ++i) {
        for (size_t j = i + 1; j < m_List.size(); ++j) {
            CCharaCollision* a = m_List[i];
            CCharaCollision* b = m_List[j];
            // Nothing further along the list can pair with an a that has no body, so the inner
            // walk stops; for an unsuitable b only that pair is passed over.
            if (!bodily(a))
                break;
            if (!bodily(b) || !a->m_pCapsule || !b->m_pCapsule)
                continue;
            KfVectorNNGL push;
            if (!IzCollisionGetRefVectorCC(&push, a->m_pCapsule, b->m_pCapsule))
                continue;
            HitMsgParam m = Message(HITMSG_BODY);
            HitMsgSetOther(&m, b);
            HitMsgSetVector(&m, push);
            a->ColliHitMsg(&m);
            // A fresh message for b, so nothing that a's handler wrote into the first one is
            // passed on.
            m = Message(HITMSG_BODY);
            HitMsgSetOther(&m, a);
            HitMsgSetVector(&m, -push);
            b->ColliHitMsg(&m);
        }
    }
}

// ---- Free functions ----

void AttackColliMgr_PreCalcVsJoint()
{
    if (g_pCAttackColliMgr)
        g_pCAttackColliMgr->ScanVsJoint();
}

int AttackColliMgr_CheckVsJoint(const KfVectorNNGL* centre, const float* radius, KfVectorNNGL* out)
{
    return CAttackColliMgr::CheckVsJoint(centre, radius, out);
}

void AttackColliMgr_SetShotLength(float length)
{
    if (g_pCAttackColliMgr)
        g_pCAttackColliMgr->m_ShotLength = length;
}

CAttackRequest* AttackColliMgr_SearchRequest(int type, int owner, int id)
{
    return g_pCAttackColliMgr ? g_pCAttackColliMgr->SearchRequest(type, owner, id) : nullptr;
}

// Answers 2 for a hit with a point, 1 for one without, and 0 when the point is beyond reach or
// there is no camera. From origin 0 along (0,0,1) to a sphere of radius 2 at (0,0,10): a = 1, b =
// -20, e = 96, disc = 16, so t = (20 - 4) / 2 = 8 and the point is (0,0,8).
int GetIntersection(IzCollisionSphere sphere, IzCollisionLine line, float reach, KfVectorNNGL* pos, KfVectorNNGL* norm)
{
    KfVectorNNGL camera;
    if (!CamCtrlMgr_GetCamPosition(&camera))
        return 0;
    const KfVectorNNGL& o = line.origin;
    const KfVectorNNGL& d = line.direction;
    const KfVectorNNGL oq = o - sphere.center;
    const float a = KfInnerProduct(&d, &d);
    const float b = 2.0f * KfInnerProduct(&oq, &d);
    const float e = KfInnerProduct(&oq, &oq) - sphere.radius * sphere.radius;
    const float disc = b * b - 4.0f * a * e;
    // Written as a negation so that a disc that is not a number also ends here, before the square
    // root.
    if (!(disc >= 0.0f))
        return 1;
    // The smaller root is the side where the line enters the sphere.
    const float t = (-b - std::sqrt(disc)) / (2.0f * a);
    KfVectorNNGL p = o + d * t;
    p.w = 1.0f;
    if (pos)
        *pos = p;
    // The distance is taken from the camera, not from the line's origin. pos has been written by
    // now, so the caller must go by the return value.
    if (IzCollisionDistanceP2P(&camera, &p) > reach)
        return 0;
    if (norm) {
        // This is the direction from the point back to the shot's origin, not the sphere's surface
        // normal.
        KfVectorNNGL n = o - p;
        KfNormalizeVector(&n, &n);
        *norm = n;
    }
    return 2;
}

// The cosine of the angle between the shot and the way from the hit point to the centre: 1 for a
// shot aimed straight at the centre, 0 for one that passes at a right angle. Blasts count as 1.
float GetColliHitDepth(const KfVectorNNGL& centre, HitMsgParam* msg)
{
    if (msg->m_PartCode == -1)
        return 1.0f;
    if (msg->m_MsgKind != HITMSG_SHOT)
        return 0.0f;
    KfVectorNNGL toCentre = centre - Vec(msg->m_Pos[0], msg->m_Pos[1], msg->m_Pos[2]);
    KfVectorNNGL dir = Vec(msg->m_Dir[0], msg->m_Dir[1], msg->m_Dir[2], 0.0f);
    KfNormalizeVector(&toCentre, &toCentre);
    KfNormalizeVector(&dir, &dir);
    return KfInnerProduct(&toCentre, &dir);
}

// A blast does 50. A shot does 1 plus the depth: 2 when aimed straight at the target's position,
// 1.5 at 60 degrees off it. Message kinds other than HITMSG_SHOT have depth 0 and so do 1, as does
// a call without a target. max caps the result, so with a max of 30 a blast does 30.
float CalcDamage(HitMsgParam* msg, float max, const KfMatrixNNGL* target)
{
    float damage;
    if (msg->m_PartCode == -1) {
        damage = 50.0f;
    } else if (!target) {
        damage = 1.0f;
    } else {
        const KfVectorNNGL centre = Vec(target->m[12], target->m[13], target->m[14]);
        damage = 1.0f + 1.0f * GetColliHitDepth(centre, msg);
    }
    return std::min(damage, max);
}

void SendHitShotMes(HitMsgParam* msg)
{
    // Blasts (-1) and parts coded -2 are not reported to the player as shot hits.
    if (!msg || msg->m_PartCode == -1 || msg->m_PartCode == -2)
        return;
    PlMgr_SendMessage(msg->m_Owner, kPlayerMessageHit, 0, 0);
}
