/*
 * Plays one trunk of effect data: it creates, steps, draws and ends the trunk's branches and
 * follows their chains and loops. Start binds the data and allocates a branch slot and a chain
 * request per branch record; then ServerExec, ServerDraw and ServerPostExec run each frame, and
 * the post pass moves the time on, sends due messages and replaces ended branches. Exec and post
 * pass share the updated flag, which makes a second exec before the post pass one of zero time.
 * The hooks at the end let the draw library call into trunks.
 */
#include "utility/mistrel/AckTrunk.h"

#include "graphics/HyDraw.h"
#include "utility/mistrel/AckClip.h"

static_assert(sizeof(KfMatrixNNGL) == sizeof(SpMatrix));

AckTrunk::AckTrunk(float fixedStep)
    : m_index(0), m_record(nullptr), m_trunkStatus{}, m_branches(nullptr), m_branchNum(0), m_chains(nullptr),
      m_offScreen(0), m_beyondFar(0), m_startWait(0.0f), m_elapsed(0.0f), m_nextMessage(0), m_leavesSeen(0),
      m_pendingStepSet(0)
{
    m_tag = ACK_TAG_TRUNK;
    m_status = 0;
    SpkMatrixUnit(&m_trunkStatus.root);
    SpkMatrixUnit(&m_trunkStatus.second);
    m_trunkStatus.color = SpColorReal{1.0f, 1.0f, 1.0f, 1.0f};
    m_trunkStatus.fixedStep = fixedStep;
    m_trunkStatus.frameStep = fixedStep;
}

AckTrunk::~AckTrunk() { _end(); }

// Trunks on the same data instance share its cursors, so this trunk's must be set again wherever
// other code may have run in between.
void AckTrunk::SetTrunkCursor()
{
    if (m_trunkStatus.dataInst) {
        m_trunkStatus.dataInst->SetCurrentTrunkData(m_index);
    }
}

void AckTrunk::SetBranchCursor(uint32_t index)
{
    if (m_trunkStatus.dataInst) {
        m_trunkStatus.dataInst->SetCurrentBranchData(index);
    }
}

void AckTrunk::PreBranch(uint32_t index)
{
    if (_gpAckPreBranchCallback && _gpAckPreBranchCallback->function) {
        _gpAckPreBranchCallback->function(index);
    }
}

// The branch constructor gets no index, so the cursor has to name the record first. The slot must
// be empty, since its pointer is overwritten without a delete.
_ackBranch* AckTrunk::CreateBranch(uint32_t index, const SpMatrix* placement)
{
    SetBranchCursor(index);
    auto* b = new _ackBranch(&m_trunkStatus, m_branches, m_branchNum, placement);
    m_branches[index] = b;
    const _acdBranchControl* r = m_record->branches[index];
    if (b && m_trunkStatus.callback && (r->flags & ACD_BRANCH_MESSAGE)) {
        m_trunkStatus.callback(1, m_elapsed, r->messageA, r->messageB);
        SetTrunkCursor();
    }
    return b;
}

void AckTrunk::DeleteBranch(uint32_t index)
{
    if (m_branches[index]) {
        SetBranchCursor(index);
        delete m_branches[index];
        m_branches[index] = nullptr;
    }
}

// A repeated start or null data answers 0 and changes nothing. Later failures set the failed bit,
// which makes the passes return early. Branches flagged for the start are made here, before any
// delay is waited out.
int AckTrunk::Start(AckDataInst* data, unsigned int trunkIndex, SpkSpangleBase* coordinate, AckMomServer* server,
                    AckLightServer*)
{
    if ((m_status & (ACK_TRUNK_STARTED | ACK_TRUNK_RUNNING | ACK_TRUNK_ENDED)) || !data) {
        return 0;
    }
    m_status |= ACK_TRUNK_STARTED;
    m_trunkStatus.dataInst = data;
    m_index = trunkIndex;
    m_trunkStatus.coordinate = coordinate;
    m_trunkStatus.momServer = server ? server : _ackGetDefaultMomentumServer();
    // A trunk index the data does not have (or an absent trunk) has no record to play.
    if (!data->SetCurrentTrunkData(trunkIndex) || !data->m_curTrunk) {
        m_status |= ACK_TRUNK_FAILED;
        return 0;
    }
    m_record = data->m_curTrunk;
    m_branchNum = m_record->branchNum;
    m_trunkStatus.debug = (m_record->flags & ACD_TRUNK_DEBUG) ? 1 : 0;
    // At least one slot each, so that a trunk without branches is not taken for one
    // whose arrays could not be had.
    const uint32_t slots = m_branchNum ? m_branchNum : 1;
    m_branches = static_cast<_ackBranch**>(_spkAlloc(slots * sizeof(_ackBranch*)));
    m_chains = static_cast<_ackChainRequest*>(_spkAlloc(slots * sizeof(_ackChainRequest)));
    if (!m_branches || !m_chains) {
        if (m_branches) {
            _spkFree(m_branches);
        }
        if (m_chains) {
            _spkFree(m_chains);
        }
        m_branches = nullptr;
        m_chains = nullptr;
        m_branchNum = 0;
        m_status |= ACK_TRUNK_FAILED;
        return 0;
    }
    // Cleared before the first branch is made, because each branch is handed the whole array.
    for (uint32_t i = 0; i < slots; ++i) {
        m_branches[i] = nullptr;
        m_chains[i].requested = 0;
        m_chains[i].hasMatrix = 0;
        SpkMatrixUnit(&m_chains[i].matrix);
    }
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (m_record->branches[i]->flags & ACD_BRANCH_AT_START) {
            CreateBranch(i, nullptr);
        }
    }
    return 1;
}

void AckTrunk::ServerExec(float step)
{
    if (!Started() || Ended() || Failed()) {
        return;
    }
    // Written as a negation so that NaN becomes 0 together with negative steps.
    if (!(step > 0.0f)) {
        step = 0.0f;
    }
    if (m_trunkStatus.updated) {
        // A second update before the post pass: the branches run without time passing,
        // and the post pass then counts this update's step.
        m_trunkStatus.pendingStep = step;
        // A further update overwrites the pending step: after updates of 1, 2 and 3 the post pass
        // counts 3.
        m_pendingStepSet = 1;
        step = 0.0f;
    } else {
        if (!Running()) {
            // The wait is tested before the step is added. With delay 2 and steps of 1, two
            // updates wait and the third runs; a delay of 0 runs at once.
            if (m_startWait >= m_record->delay) {
                m_status |= ACK_TRUNK_RUNNING;
            } else {
                m_startWait += step;
                return;
            }
        }
        SetTrunkCursor();
    }
    m_trunkStatus.frameStep = step;
    const uint32_t flags = m_record->flags;
    m_offScreen = 0;
    m_beyondFar = 0;
    // Either flag makes the test, but only the SKIP one returns early below; the TEST one just
    // records the result. The distance test works the same way and is off for a farDistance of 0
    // or less.
    if ((flags & (ACD_TRUNK_SCREEN_SKIP | ACD_TRUNK_SCREEN_TEST)) &&
        _ackOffScreen(&m_trunkStatus.root, m_record->radius)) {
        m_offScreen = 1;
    }
    float d;
    if ((flags & (ACD_TRUNK_FAR_SKIP | ACD_TRUNK_FAR_TEST)) && m_record->farDistance > 0.0f &&
        _ackCameraDistance2(&m_trunkStatus.root, &d) && d > m_record->farDistance) {
        m_beyondFar = 1;
    }
    // Skipping leaves the branches unrun and does not set updated, but frameStep is already
    // stored, so the post pass still counts the time of an unseen trunk.
    if (((flags & ACD_TRUNK_SCREEN_SKIP) && m_offScreen) || ((flags & ACD_TRUNK_FAR_SKIP) && m_beyondFar)) {
        return;
    }
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (m_branches[i]) {
            PreBranch(i);
            SetBranchCursor(i);
            m_branches[i]->ServerExec();
        }
    }
    m_trunkStatus.updated = 1;
}

// Running is set by ServerExec once the delay is over, so nothing is drawn before that. The screen
// and distance results are not tested here.
void AckTrunk::ServerDraw()
{
    if (!Started() || !Running() || Ended() || Failed()) {
        return;
    }
    SetTrunkCursor();
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (m_branches[i]) {
            PreBranch(i);
            SetBranchCursor(i);
            m_branches[i]->ServerDraw();
        }
    }
}

// The order matters: the branches take the step first, then come the trunk's time, its end, the
// messages and the chains. The updated flag is cleared last, so that the next ServerExec counts as
// a first update.
void AckTrunk::ServerPostExec()
{
    if (!Started() || !Running() || Ended() || Failed()) {
        return;
    }
    SetTrunkCursor();
    if (m_trunkStatus.updated && m_pendingStepSet) {
        m_trunkStatus.frameStep = m_trunkStatus.pendingStep;
        m_trunkStatus.pendingStep = 0.0f;
        m_pendingStepSet = 0;
    }
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (m_branches[i]) {
            SetBranchCursor(i);
            m_branches[i]->ServerPostExec();
        }
    }
    if (m_trunkStatus.frameStep != 0.0f) {
        m_elapsed += m_trunkStatus.frameStep;
        // A negative length never ends the trunk, and 0 ends it at the first pass with a step.
        // Ending comes before the messages: with length 10 and steps of 4 the trunk ends at 12,
        // and a message timed 9 is not sent.
        if (m_record->length >= 0.0f && m_elapsed >= m_record->length) {
            _end();
            return;
        }
    }
    if (m_trunkStatus.callback) {
        // Messages are taken in list order, so one that is not due holds back those after it. A
        // long step can send several at once.
        while (m_nextMessage < m_record->messageNum && m_elapsed >= m_record->messages[m_nextMessage]->time) {
            const _acdTrunkMessage* msg = m_record->messages[m_nextMessage++];
            m_trunkStatus.callback(0, m_elapsed, msg->a, msg->b);
            // A callback that ends the trunk has freed the branch and chain arrays that the steps
            // below use.
            if (Ended()) {
                return;
            }
        }
    }
    SetTrunkCursor();
    ChainStep(true);
    m_trunkStatus.updated = 0;
}

// Works in two passes. The first turns ended branches into chain requests, deletes them and
// restarts loops; the second creates the requested targets. Collecting first means that a target
// named by several chains is created once.
void AckTrunk::ChainStep(bool restartEndless)
{
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        _ackBranch* b = m_branches[i];
        if (!b || !b->Ended()) {
            continue;
        }
        const _acdBranchControl* r = m_record->branches[i];
        for (uint32_t k = 0; k < r->chainNum; ++k) {
            const _acdBranchChain* c = r->chains[k];
            // The target index comes from the data: one past the branches is skipped.
            if (c->target >= m_branchNum) {
                continue;
            }
            _ackChainRequest& q = m_chains[c->target];
            // Without bit 0x1 a target that still occupies its slot is left alone. An ended one
            // occupies it until this scan has deleted it.
            if (!m_branches[c->target] || (c->flags & 0x1)) {
                q.requested = 1;
            }
            // The last chain to name a target decides its placement, so an earlier matrix is
            // dropped even if this chain brings none.
            q.hasMatrix = 0;
            if (q.requested && (c->flags & 0x2)) {
                // Copied now, because b is deleted before the request is served.
                q.matrix = b->m_own;
                if (!c->keepRotation) {
                    _ackPositionOnly(&q.matrix);
                }
                q.hasMatrix = 1;
            }
        }
        // Read before the delete frees b. A loop of 3 is followed by runs with 2 and then 1, three
        // runs in all; 0 and 1 do not repeat, and a negative loop repeats only when restartEndless
        // is set.
        const int32_t loop = b->m_branchStatus.loop;
        DeleteBranch(i);
        if ((loop < 0 && restartEndless) || loop > 1) {
            _ackBranch* again = CreateBranch(i, nullptr);
            if (again && loop > 1) {
                again->m_branchStatus.loop = loop - 1;
            }
        }
    }
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        _ackChainRequest& q = m_chains[i];
        if (!q.requested) {
            continue;
        }
        // Replaces whatever the slot holds by now, even a branch the loop step has just made.
        DeleteBranch(i);
        CreateBranch(i, q.hasMatrix ? &q.matrix : nullptr);
        q.requested = 0;
        q.hasMatrix = 0;
    }
}

void AckTrunk::_end()
{
    if (Ended()) {
        return;
    }
    // Set first, so that a nested call during the deletes returns at once. The data pointer stays,
    // as Restart needs it.
    m_status |= ACK_TRUNK_ENDED;
    if (!m_trunkStatus.dataInst) {
        return;
    }
    SetTrunkCursor();
    m_trunkStatus.updated = 0;
    m_pendingStepSet = 0;
    if (m_branches) {
        for (uint32_t i = 0; i < m_branchNum; ++i) {
            DeleteBranch(i);
        }
        _spkFree(m_branches);
        m_branches = nullptr;
    }
    if (m_chains) {
        _spkFree(m_chains);
        m_chains = nullptr;
    }
}

// Answers 1 only when an earlier call has seen leaves running and no branch holds it back below,
// so it has to be polled while the trunk plays. A trunk that has not shown leaves yet answers 0.
int AckTrunk::IsEnd()
{
    SetTrunkCursor();
    if (!Failed() && m_branches) {
        for (uint32_t i = 0; i < m_branchNum; ++i) {
            const _ackBranch* b = m_branches[i];
            if (!b) {
                continue;
            }
            if (b->Ended()) {
                if (m_record->branches[i]->chainNum) {
                    return 0;
                }
                continue;
            }
            if (b->_isLeafsRunning()) {
                m_leavesSeen = 1;
                return 0;
            }
            // No leaves at the moment, but a positive length or an unemitted control means that
            // more may come.
            if (m_record->branches[i]->length > 0.0f || b->HasUnemittedControl()) {
                return 0;
            }
        }
    }
    return int(m_leavesSeen);
}

int AckTrunk::Restart()
{
    if (!Started()) {
        return 0;
    }
    _end();
    // Has to follow _end, because the ended bit set there would make Start refuse.
    m_status = 0;
    AckDataInst* data = m_trunkStatus.dataInst;
    m_trunkStatus.dataInst = nullptr;
    return Start(data, m_index, m_trunkStatus.coordinate, m_trunkStatus.momServer, nullptr);
}

void AckTrunk::DirectDrawInitial(const SpMatrix* m)
{
    if (Failed() || !m_branches) {
        return;
    }
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (m_branches[i]) {
            SetBranchCursor(i);
            m_branches[i]->DirectDrawInitial(m);
        }
    }
}

bool AckTrunk::Matches(uint32_t index, int branchId) const
{
    return branchId == -1 || m_record->branches[index]->id == branchId;
}

// Answers 1 when a record matches, even if its branch is not present. The bit belongs to the
// present branch, so one created later in the slot does not inherit the stop.
int AckTrunk::StopCreation(int branchId)
{
    if (!m_branches) {
        return 0;
    }
    SetTrunkCursor();
    int any = 0;
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (Matches(i, branchId)) {
            any = 1;
            if (m_branches[i]) {
                m_branches[i]->m_flags &= ~ACK_BRANCH_CREATION;
            }
        }
    }
    return any;
}

int AckTrunk::ResumeCreation(int branchId)
{
    if (!m_branches) {
        return 0;
    }
    SetTrunkCursor();
    int any = 0;
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (Matches(i, branchId)) {
            any = 1;
            if (m_branches[i]) {
                m_branches[i]->m_flags |= ACK_BRANCH_CREATION;
            }
        }
    }
    return any;
}

int AckTrunk::SleepBranch(int branchId)
{
    if (Failed() || !m_branches) {
        return 0;
    }
    SetTrunkCursor();
    int any = 0;
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (m_branches[i] && Matches(i, branchId)) {
            m_branches[i]->m_status |= ACK_BRANCH_SLEEPING;
            any = 1;
        }
    }
    return any;
}

int AckTrunk::ResumeBranch(int branchId)
{
    if (Failed() || !m_branches) {
        return 0;
    }
    SetTrunkCursor();
    int any = 0;
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (m_branches[i] && Matches(i, branchId)) {
            m_branches[i]->m_status &= ~ACK_BRANCH_SLEEPING;
            any = 1;
        }
    }
    return any;
}

// A present branch is kept unless restart is non-zero, and then it is replaced. Answers 1 only
// when a branch was created.
int AckTrunk::StartBranch(int branchId, unsigned int restart)
{
    if (Failed() || !m_branches) {
        return 0;
    }
    SetTrunkCursor();
    int any = 0;
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (!Matches(i, branchId)) {
            continue;
        }
        if (m_branches[i]) {
            if (!restart) {
                continue;
            }
            DeleteBranch(i);
        }
        if (CreateBranch(i, nullptr)) {
            any = 1;
        }
    }
    return any;
}

int AckTrunk::FinishBranch(int branchId, unsigned int keepLeaves)
{
    if (Failed() || !m_branches) {
        return 0;
    }
    SetTrunkCursor();
    int any = 0;
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (!m_branches[i] || !Matches(i, branchId)) {
            continue;
        }
        any = 1;
        if (keepLeaves) {
            m_branches[i]->m_flags &= ~ACK_BRANCH_CREATION;
        } else {
            SetBranchCursor(i);
            m_branches[i]->_end();
        }
    }
    // Serves chains without waiting for the post pass. The false keeps endless branches from
    // coming back, while a loop above 1 still starts its next run.
    ChainStep(false);
    return any;
}

void AckTrunk::SetCurrentMomlistId(int branchId, unsigned int leafId, unsigned int listId)
{
    if (Failed() || !m_branches) {
        return;
    }
    SetTrunkCursor();
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (m_branches[i] && Matches(i, branchId)) {
            m_branches[i]->_setCurrentMomlistId(leafId, listId);
        }
    }
}

// The first record with the id decides: a later one with the same id is not tried, and -1 is no
// wildcard here.
_ackBranch* AckTrunk::RunningBranch(int branchId)
{
    if (Failed() || !m_branches) {
        return nullptr;
    }
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (m_record->branches[i]->id != branchId) {
            continue;
        }
        _ackBranch* b = m_branches[i];
        return b && b->Started() && !b->Ended() ? b : nullptr;
    }
    return nullptr;
}

SpMatrix* AckTrunk::_getMatrixPtr(int branchId)
{
    _ackBranch* b = RunningBranch(branchId);
    return b ? b->_getTopMatrixPtr() : nullptr;
}

SpkSpangleBase* AckTrunk::_getObjectPtr(int branchId)
{
    _ackBranch* b = RunningBranch(branchId);
    return b ? b->_getTopObjectPtr() : nullptr;
}

int AckTrunk::IsBranchRunning(int branchId)
{
    if (Failed() || !m_branches) {
        return 0;
    }
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        const _ackBranch* b = m_branches[i];
        if (b && Matches(i, branchId) && b->Started() && !b->Ended() && b->IsRunning()) {
            return 1;
        }
    }
    return 0;
}

void AckTrunk::SetMomentumControlId(int branchId, int control, int a, int b)
{
    if (Failed() || !m_branches) {
        return;
    }
    SetTrunkCursor();
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (m_branches[i] && Matches(i, branchId)) {
            SetBranchCursor(i);
            m_branches[i]->_setMomentumControlId(control, a, b);
        }
    }
}

void AckTrunk::ChangeCurrentModel(int branchId, int leafId, signed char model)
{
    if (Failed() || !m_branches) {
        return;
    }
    SetTrunkCursor();
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (m_branches[i] && Matches(i, branchId)) {
            SetBranchCursor(i);
            m_branches[i]->_changeCurrentModel(leafId, model);
        }
    }
}

void AckTrunk::ChangeCurrentTexture(int branchId, int leafId, signed char texture)
{
    if (Failed() || !m_branches) {
        return;
    }
    SetTrunkCursor();
    for (uint32_t i = 0; i < m_branchNum; ++i) {
        if (m_branches[i] && Matches(i, branchId)) {
            SetBranchCursor(i);
            m_branches[i]->_changeCurrentTexture(leafId, texture);
        }
    }
}

int AckTrunk::IsEnableRunCounter() { return !(m_record && (m_record->flags & ACD_TRUNK_NO_RUN_COUNTER)); }

// PreBranch calls a single callback in both the exec and the draw pass, so the exec names forward
// to the draw ones.
void AckSetPreBranchExecCallback(void (*callback)(unsigned int)) { AckSetPreBranchDrawCallback(callback); }

void AckReleasePreBranchExecCallback(void (*callback)(unsigned int)) { AckReleasePreBranchDrawCallback(callback); }

int AckOpenLibrary()
{
    // Static, since the address handed over must stay valid after this function returns.
    static constexpr HyMistrelHooks kHooks = {
        .trunkQueued = [](AckTrunk* trunk) { trunk->m_trunkStatus.sort = 1; },
        .serverDraw = [](AckTrunk* trunk) { trunk->ServerDraw(); },
        .directDrawInitial =
            [](AckTrunk* trunk, const KfMatrixNNGL* matrix) {
                SpMatrix m;
                static_assert(sizeof m.m == sizeof matrix->m);
                for (int i = 0; i < 16; ++i) {
                    m.m[i] = matrix->m[i];
                }
                trunk->DirectDrawInitial(&m);
            },
    };
    HySetMistrelHooks(&kHooks);
    return 1;
}

int AckCloseLibrary()
{
    HySetMistrelHooks(nullptr);
    return 1;
}
