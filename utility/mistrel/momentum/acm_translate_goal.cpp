/*
 * Places a leaf along a chain of goal points, by a chain of speeds, or on a key spline. The goal
 * modules pass their entry list and its layout to GoalInit in the constructor, and their _Goal
 * overrides load an entry, advance it, hold it or take over the current state. Point goals may
 * change frame between entries, so both ends of a segment are converted with the working matrix,
 * which is held only during ExecCallingNow. The spline is built in ExecCalling1st and sampled in
 * ExecCallingNow. Results collect in m_value, which Exec applies, with Draw doing so too for the
 * spline.
 */
#include "utility/mistrel/momentum/acm_translate_goal.h"

#include <cstddef>

#include "nn/SpkHeap.h"
#include "nn/SpkSpangleBase.h"
#include "utility/mistrel/AckMath.h"

namespace {

template <typename Module>
_ackMomBase* Make(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
{
    return new Module(trunk, branch, leaf);
}

void Set3(SpVector* out, const float v[3])
{
    out->x = v[0];
    out->y = v[1];
    out->z = v[2];
}

// Tells the shared goal code how far apart entries lie and where cont and jump sit, so differently
// shaped entries can use one chain logic. Here that is 44 bytes with the two fields at 36 and 40;
// the random entry has 64 bytes with them at 56 and 60.
constexpr AcmGoalLayout kGoalLayout{sizeof(_acmTranslateGoalEntry), offsetof(_acmTranslateGoalEntry, cont),
                                    offsetof(_acmTranslateGoalEntry, jump)};
constexpr AcmGoalLayout kRandomGoalLayout{sizeof(_acmTranslateRandomGoalEntry),
                                          offsetof(_acmTranslateRandomGoalEntry, cont),
                                          offsetof(_acmTranslateRandomGoalEntry, jump)};

} // namespace

// --- Goal and Random Goal ------------------------------------------------------------

_acmTranslateGoalBase::_acmTranslateGoalBase(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                             _ackLeafStatus* leaf)
    : _acmGoalAnimator(trunk, branch, leaf, SpkMakeTag("MTGO"))
{
    // The branch the leaf belongs to is the data's current one while its modules are
    // made; a branch placed by its trunk's root places node goals by that root too.
    const _acdBranchControl* b = m_dataInst ? m_dataInst->m_curBranch : nullptr;
    m_rootBase = b && b->coordinateMode == 1;
}

void _acmTranslateGoalBase::Begin(const float point[3], int coordinate, int node)
{
    // The old goal has to be saved before the new point overwrites it. On the first call it is the
    // zero vector.
    m_start = m_goal;
    // Must run before m_coordinate changes, as it records the frame of the entry being left. The
    // first call has no such entry, so m_prevLocal keeps its initial 1 and the zero start counts
    // as a point in the leaf's own frame.
    if (m_begun) {
        m_prevLocal = m_coordinate == ACM_GOAL_LOCAL;
    }
    m_begun = true;
    m_coordinate = coordinate;
    m_node = node;
    Set3(&m_goal, point);
}

// Only the change between the local frame and the rest matters: node, world and parent entries all
// count as non-local, and a start passed between them is used unconverted.
void _acmTranslateGoalBase::_GetStartPos(SpVector* out, const SpMatrix* matrix, const SpVector* start) const
{
    const bool local = m_coordinate == ACM_GOAL_LOCAL;
    // A local start becomes a world point: (1, 0, 0) under a matrix that only shifts by 10 in x
    // becomes (11, 0, 0). The branch below does the reverse.
    if (m_prevLocal && !local) {
        SpkMatrixCalcPoint(out, matrix, start);
        return;
    }
    if (!m_prevLocal && local) {
        SpMatrix inverse;
        // A matrix that cannot be inverted falls through to the plain copy, so the output is
        // always filled.
        if (SpkMatrixInvert(&inverse, matrix)) {
            SpkMatrixCalcPoint(out, &inverse, start);
            return;
        }
    }
    *out = *start;
}

bool _acmTranslateGoalBase::_GetEndPos(SpVector* out, const SpMatrix* matrix, const SpVector* goal) const
{
    switch (m_coordinate) {
    case ACM_GOAL_NODE: {
        SpkSpangleBase* model = m_trunkStatus ? m_trunkStatus->coordinate : nullptr;
        SpMatrix node;
        // The null test on the model also covers a null trunk status, because model is then null
        // and m_trunkStatus is not dereferenced. On failure the output is left untouched, which
        // the callers rely on.
        if (!model || !model->GetNodeConverted(&node, m_rootBase ? &m_trunkStatus->root : matrix, m_node)) {
            return false;
        }
        SpkMatrixCalcPoint(out, &node, goal);
        return true;
    }
    case ACM_GOAL_LOCAL:
    case ACM_GOAL_WORLD:
        *out = *goal;
        return true;
    case ACM_GOAL_PARENT:
        // Adds only the matrix's translation, so the offset is not turned or scaled with the
        // parent. A matrix at (5, 0, 2) and a goal of (1, 1, 0) give (6, 1, 2).
        out->x = matrix->m[12] + goal->x;
        out->y = matrix->m[13] + goal->y;
        out->z = matrix->m[14] + goal->z;
        return true;
    default:
        return false;
    }
}

void _acmTranslateGoalBase::Place(float r)
{
    // An end point that cannot be had keeps the value where it is.
    SpVector end = m_value;
    _GetEndPos(&end, m_matrix, &m_goal);
    // With no duration there is no segment to cross, so the start is not converted and the rate is
    // ignored.
    if (Duration() == 0.0f) {
        m_value = end;
        return;
    }
    SpVector start;
    _GetStartPos(&start, m_matrix, &m_start);
    SpkVectorInterpolate(&m_value, &start, &end, r);
}

// Recomputes the end point while holding, so a goal tied to a node or to the parent keeps
// following it. If it cannot be had, m_value stays.
void _acmTranslateGoalBase::_GoalHold(float) { _GetEndPos(&m_value, m_matrix, &m_goal); }

// Begin copies m_goal into m_start, so storing the current value here makes the next segment leave
// from where the leaf is now.
void _acmTranslateGoalBase::_GoalTakeCurrent() { m_goal = m_value; }

void _acmTranslateGoalBase::ExecCallingNow(SpMatrix* matrix, float dt)
{
    // The _Goal overrides receive no matrix, so it is lent to them through this member for the
    // length of the call. Place and _GoalHold must run inside it: outside, m_matrix is null and a
    // parent goal would dereference it.
    m_matrix = matrix;
    _acmGoalAnimator::ExecCallingNow(matrix, dt);
    m_matrix = nullptr;
}

void _acmTranslateGoalBase::Exec(SpMatrix* matrix, float)
{
    if (!Applying() || Disabled()) {
        return;
    }
    // A local goal is an offset and is added along the matrix's axes; in the other modes the value
    // is a finished position and replaces the translation.
    if (m_coordinate == ACM_GOAL_LOCAL) {
        SpkMatrixTranslate(matrix, &m_value);
    } else {
        SpkMatrixSetTranslate(matrix, &m_value);
    }
}

_acmTranslateGoal::_acmTranslateGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmTranslateGoalBase(trunk, branch, leaf)
{
    if (const auto* p = static_cast<const _acmTranslateGoalParam*>(Params(sizeof(_acmTranslateGoalParam)))) {
        m_goalCounter = p->counter;
        GoalInit(p->list, kGoalLayout, false);
    }
}

_ackMomBase* _acmTranslateGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTranslateGoal>(t, b, l);
}

// Returns whether the entry takes any time. A zero duration puts the raw goal in m_value at once;
// conversion to its frame is left to Place and _GoalHold. The argument is unused because the
// duration is fixed in the entry.
bool _acmTranslateGoal::_GoalLoad(bool)
{
    const auto* e = Entry<_acmTranslateGoalEntry>();
    Begin(e->point, e->coordinate, e->node);
    SetRemaining(e->duration);
    if (Duration() == 0.0f) {
        m_value = m_goal;
    }
    return Duration() != 0.0f;
}

void _acmTranslateGoal::_GoalUpdate(float)
{
    const auto* e = Entry<_acmTranslateGoalEntry>();
    Place(Duration() == 0.0f ? 1.0f
                             : CalcGoalInterpolationRate(_GOAL_INTERPOLATION(e->interpolation), Elapsed(), Duration(),
                                                         e->curve, e->power));
}

_acmTranslateRandomGoal::_acmTranslateRandomGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch,
                                                 _ackLeafStatus* leaf)
    : _acmTranslateGoalBase(trunk, branch, leaf)
{
    if (const auto* p =
            static_cast<const _acmTranslateRandomGoalParam*>(Params(sizeof(_acmTranslateRandomGoalParam)))) {
        m_randomMode = p->randomMode;
        m_goalCounter = p->counter;
        GoalInit(p->list, kRandomGoalLayout, false);
    }
}

_ackMomBase* _acmTranslateRandomGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTranslateRandomGoal>(t, b, l);
}

// Draws a new point and power, and a new duration only on request. With false the remaining time
// is kept, but Begin still turns the last goal into the start.
bool _acmTranslateRandomGoal::_GoalLoad(bool newDuration)
{
    const auto* e = Entry<_acmTranslateRandomGoalEntry>();
    const unsigned int seed = RandomSeed();
    if (newDuration) {
        SetRemaining(_GetValueRandom(e->duration[0], e->duration[1], seed));
    }
    float point[3];
    for (unsigned int i = 0; i < 3; ++i) {
        // Each draw has its own offset from the one seed: duration 0, the point 1 to 3, power 4.
        // The offsets stay the same when the duration draw is skipped.
        point[i] = _GetValueRandom(e->point[i][0], e->point[i][1], seed + 1 + i);
    }
    m_power = _GetValueRandom(e->power[0], e->power[1], seed + 4);
    Begin(point, e->coordinate, e->node);
    // Tests the upper bound of the range, not the drawn duration. A range of 0 to 2 that happens
    // to draw 0 still returns true, and _GoalUpdate then handles it with a rate of 1.
    if (e->duration[1] == 0.0f) {
        m_value = m_goal;
    }
    return e->duration[1] != 0.0f;
}

void _acmTranslateRandomGoal::_GoalUpdate(float)
{
    const auto* e = Entry<_acmTranslateRandomGoalEntry>();
    Place(Duration() == 0.0f ? 1.0f
                             : CalcGoalInterpolationRate(_GOAL_INTERPOLATION(e->interpolation), Elapsed(), Duration(),
                                                         e->curve, m_power));
}

void _acmTranslateRandomGoal::ExecCallingNow(SpMatrix* matrix, float dt)
{
    // Redrawing before the inherited update lets the new point count in this same update. The
    // Disabled test comes first so that no entry is read from a disabled module.
    if (!Disabled() && Redraws(dt)) {
        _GoalLoad(false);
    }
    _acmTranslateGoalBase::ExecCallingNow(matrix, dt);
    SetFlag(ACM_FIRST_DONE);
}

// --- Add Goal ------------------------------------------------------------------------

_acmTranslateAddGoal::_acmTranslateAddGoal(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmGoalAnimator(trunk, branch, leaf, SpkMakeTag("MTAG"))
{
    if (const auto* p = static_cast<const _acmTranslateGoalParam*>(Params(sizeof(_acmTranslateGoalParam)))) {
        m_goalCounter = p->counter;
        GoalInit(p->list, kAcmGoalEntry3Layout, true);
    }
}

_ackMomBase* _acmTranslateAddGoal::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTranslateAddGoal>(t, b, l);
}

bool _acmTranslateAddGoal::_GoalLoad(bool)
{
    const auto* e = Entry<_acmGoalEntry3>();
    // The old target becomes the start before it is overwritten, so speeds join without a jump.
    // The first entry starts from zero speed.
    m_startSpeed = m_targetSpeed;
    Set3(&m_targetSpeed, e->goal);
    SetRemaining(e->duration);
    if (Duration() == 0.0f) {
        m_speed = m_targetSpeed;
    }
    return Duration() != 0.0f;
}

// The leaf keeps moving while held: the target speed stays and is still added to the value, so a
// speed of 2 over a step of 0.5 adds 1.
void _acmTranslateAddGoal::_GoalHold(float dt)
{
    m_speed = m_targetSpeed;
    m_value.x += m_speed.x * dt;
    m_value.y += m_speed.y * dt;
    m_value.z += m_speed.z * dt;
}

void _acmTranslateAddGoal::_GoalUpdate(float dt)
{
    if (Duration() == 0.0f) {
        m_speed = m_targetSpeed;
    } else {
        const auto* e = Entry<_acmGoalEntry3>();
        SpkVectorInterpolate(&m_speed, &m_startSpeed, &m_targetSpeed,
                             CalcGoalInterpolationRate(_GOAL_INTERPOLATION(e->interpolation), Elapsed(), Duration(),
                                                       e->curve, e->power));
    }
    // Uses the speed just computed for the whole step. m_value is never reset between entries, so
    // the path stays continuous.
    m_value.x += m_speed.x * dt;
    m_value.y += m_speed.y * dt;
    m_value.z += m_speed.z * dt;
}

// Makes the next _GoalLoad start from the speed reached so far rather than from a target not yet
// reached.
void _acmTranslateAddGoal::_GoalTakeCurrent() { m_targetSpeed = m_speed; }

void _acmTranslateAddGoal::Exec(SpMatrix* matrix, float)
{
    if (Applying() && !Disabled()) {
        SpkMatrixTranslate(matrix, &m_value);
    }
}

// --- Spline --------------------------------------------------------------------------

_acmTranslateSpline::_acmTranslateSpline(_ackTrunkStatus* trunk, _ackBranchStatus* branch, _ackLeafStatus* leaf)
    : _acmAnimator(trunk, branch, leaf, SpkMakeTag("MTSP")),
      m_block(static_cast<const _acmTranslateSplineParam*>(Params(sizeof(_acmTranslateSplineParam))))
{
    // Stays a unit matrix unless the first call runs in debug mode.
    SpkMatrixUnit(&m_saved);
    // The null test must come first, as the later ones read through m_block. At least two keys are
    // required, and the upper limit keeps the byte count in ExecCalling1st within 31 bits, so
    // neither that product nor the cast of the count to int overflows.
    if (!m_block || !AcmListFits(this, m_block->keys, sizeof(_acmTranslateSplineKey)) || m_block->keys->num < 2 ||
        m_block->keys->num > 0x7FFFFFFFu / sizeof(IzInterpolationKBSpline::Key)) {
        SetFlag(ACM_DISABLED);
        return;
    }
    // Three block values stand for fixed vector types; any other number is taken as a vector type
    // itself. The mapping has to precede NoteVectorType, which is given the result.
    switch (m_block->coordinateMode) {
    case -1: m_translateType = ACK_TRANS_MUL; break;
    case 0: m_translateType = ACK_TRANS_SET; break;
    case 1: m_translateType = ACK_TRANS_ADD; break;
    default: m_translateType = m_block->coordinateMode; break;
    }
    NoteVectorType(m_translateType);
    // In debug mode Draw also plots the curve, so draw calls are requested whatever the vector
    // type.
    if (IsDebug()) {
        m_callFlags |= ACK_MOM_WANTS_DRAW;
    }
}

_acmTranslateSpline::~_acmTranslateSpline() = default;

_ackMomBase* _acmTranslateSpline::SetUp(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
{
    return Make<_acmTranslateSpline>(t, b, l);
}

void _acmTranslateSpline::ExecCalling1st(SpMatrix* matrix, float)
{
    if (Disabled()) {
        return;
    }
    const _acmGoalList* list = m_block->keys;
    const unsigned int n = list->num;
    auto* keys = static_cast<IzInterpolationKBSpline::Key*>(
        SpkHeapAlloc(n * unsigned(sizeof(IzInterpolationKBSpline::Key)), 0));
    if (!keys) {
        SetFlag(ACM_DISABLED);
        return;
    }
    float time = 0.0f;
    for (unsigned int i = 0; i < n; ++i) {
        const auto* k = static_cast<const _acmTranslateSplineKey*>(list->refs[i]->entry);
        // Keys store the time since the previous key, while the spline gets running totals. Steps
        // of 0, 10 and 5 become times 0, 10 and 15, and m_length ends at 15.
        time += k->step;
        IzInterpolationKBSpline::SetKey(&keys[i], time, k->position[0], k->position[1], k->position[2], k->tension,
                                        k->continuity, k->bias, k->easeIn, k->easeOut);
    }
    m_length = time;
    const int made = m_spline.Create(keys, int(n));
    // Freed before the result is checked, so the failure path does not leak the array.
    SpkHeapFree(keys, 0);
    if (!made) {
        SetFlag(ACM_DISABLED);
        return;
    }
    if (IsDebug()) {
        m_saved = *matrix;
        // Offsets added in world axes must not turn with the leaf, so the saved matrix loses its
        // rotation before the debug curve is drawn with it.
        if (m_translateType == ACK_TRANS_ADD) {
            SpkMatrixUnitRotate(&m_saved);
        }
    }
    // Raised only once the spline exists; the failure paths above set ACM_DISABLED and return
    // without it.
    SetFlag(ACM_APPLYING);
}

void _acmTranslateSpline::ExecCallingNow(SpMatrix*, float)
{
    if (!Disabled()) {
        m_spline.GetPosition(&m_value.x, &m_value.y, &m_value.z, Time(m_block->counter));
    }
}

void _acmTranslateSpline::Exec(SpMatrix* matrix, float)
{
    if (Applying() && !Disabled() && !(m_momFlags & ACM_DRAW_TIME)) {
        CalcTranslateVectorMain(matrix, _TRANS_VEC_TYPE(m_translateType), &m_value, m_block->drawArg);
    }
}

void _acmTranslateSpline::Draw(SpMatrix* matrix, float)
{
    if (!Applying() || Disabled()) {
        return;
    }
    CalcTranslateVectorDraw(matrix, _TRANS_VEC_TYPE(m_translateType), &m_value, m_block->drawArg);
    if (!IsDebug()) {
        return;
    }
    constexpr unsigned int kSamples = 100;
    // These two types give offsets, so the curve is drawn from the matrix saved at the first call.
    // For ACK_TRANS_SET the spline already holds positions and a unit matrix is used. Other types
    // get no debug curve.
    if (m_translateType == ACK_TRANS_MUL || m_translateType == ACK_TRANS_ADD) {
        _ackDebugDrawKBSpline(&m_spline, m_length, &m_saved, kSamples, 0xFFFFFFFFu);
    } else if (m_translateType == ACK_TRANS_SET) {
        SpMatrix unit;
        SpkMatrixUnit(&unit);
        _ackDebugDrawKBSpline(&m_spline, m_length, &unit, kSamples, 0xFFFFFFFFu);
    }
}
