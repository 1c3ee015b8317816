// AckTrunk: one playing effect, one trunk record of an effect data instance. Its
// owner writes the root matrix, advances it once a frame (ServerExec), lets the
// graphics framework draw it (HyMistrelDraw, which sets the sort switch and calls
// ServerDraw while the environment renders), closes the frame (ServerPostExec) and
// deletes it once IsEnd answers 1. The trunk creates and deletes its branches, runs
// their chains and loops, sends the record's timed messages and ends after its
// length.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "nn/SpkEffectHooks.h"
#include "utility/mistrel/AckBranch.h"

class AckLightServer;

constexpr uint32_t ACK_TAG_TRUNK = SpkMakeTag("AKTR");

// Status bits of the SpkBase part of a trunk.
constexpr uint16_t ACK_TRUNK_RUNNING = 0x01;
constexpr uint16_t ACK_TRUNK_FAILED = 0x02;
constexpr uint16_t ACK_TRUNK_STARTED = 0x08;
constexpr uint16_t ACK_TRUNK_ENDED = 0x10;

// Trunk record flags.
constexpr uint32_t ACD_TRUNK_SCREEN_SKIP = 0x01;
constexpr uint32_t ACD_TRUNK_SCREEN_TEST = 0x02;
constexpr uint32_t ACD_TRUNK_FAR_SKIP = 0x08;
constexpr uint32_t ACD_TRUNK_FAR_TEST = 0x10;
constexpr uint32_t ACD_TRUNK_DEBUG = 0x20;
constexpr uint32_t ACD_TRUNK_NO_RUN_COUNTER = 0x80;

struct _ackChainRequest {
    uint32_t requested;
    uint32_t hasMatrix;
    SpMatrix matrix;
};

class AckTrunk : public _ackBase {
public:
    explicit AckTrunk(float fixedStep);
    ~AckTrunk() override;

    // Per-branch operations; a branch id of -1 addresses every branch.
    virtual int StopCreation(int branchId);
    virtual int ResumeCreation(int branchId);
    virtual int StartBranch(int branchId, unsigned int restart);
    virtual int SleepBranch(int branchId);
    virtual int ResumeBranch(int branchId);
    virtual int FinishBranch(int branchId, unsigned int keepLeaves);

    // 0 when already started or ended, without a data instance, for a trunk index the
    // data does not have, or when the branch arrays cannot be had (the trunk failed).
    int Start(AckDataInst* data, unsigned int trunkIndex, SpkSpangleBase* coordinate, AckMomServer* server,
              AckLightServer* lights);
    void SetCoordinateObject(SpkSpangleBase* coordinate) { m_trunkStatus.coordinate = coordinate; }
    void SetMessageCallBack(AckTrunkMessageCallback callback) { m_trunkStatus.callback = callback; }

    void ServerExec(float step);
    void ServerDraw();
    void ServerPostExec();
    int IsEnd();
    int Restart();
    void DirectDrawInitial(const SpMatrix* m);

    void SetCurrentMomlistId(int branchId, unsigned int leafId, unsigned int listId);
    SpMatrix* _getMatrixPtr(int branchId);
    SpkSpangleBase* _getObjectPtr(int branchId);
    SpMatrix* _getTopMatrixPtr() { return _getMatrixPtr(0); }
    SpkSpangleBase* _getTopObjectPtr() { return _getObjectPtr(0); }

    // Nothing in the game calls these.
    int IsBranchRunning(int branchId);
    void SetMomentumControlId(int branchId, int control, int a, int b);
    void ChangeCurrentModel(int branchId, int leafId, signed char model);
    void ChangeCurrentTexture(int branchId, int leafId, signed char texture);
    int IsEnableRunCounter();

    void _end();

    bool Failed() const { return m_status & ACK_TRUNK_FAILED; }
    bool Started() const { return m_status & ACK_TRUNK_STARTED; }
    bool Running() const { return m_status & ACK_TRUNK_RUNNING; }
    bool Ended() const { return m_status & ACK_TRUNK_ENDED; }

    uint32_t m_index;
    _acdTrunkControl* m_record;
    _ackTrunkStatus m_trunkStatus;
    _ackBranch** m_branches;
    uint32_t m_branchNum;
    _ackChainRequest* m_chains;
    uint32_t m_offScreen;
    uint32_t m_beyondFar;
    float m_startWait;
    float m_elapsed;
    uint32_t m_nextMessage;
    uint32_t m_leavesSeen;
    uint32_t m_pendingStepSet;

private:
    void SetTrunkCursor();
    void SetBranchCursor(uint32_t index);
    // Creates branch i (the slot must be empty), placed by the matrix when given, and
    // sends message kind 1 when the record asks.
    _ackBranch* CreateBranch(uint32_t index, const SpMatrix* placement);
    void DeleteBranch(uint32_t index);
    void ChainStep(bool restartEndless);
    void PreBranch(uint32_t index);
    bool Matches(uint32_t index, int branchId) const;
    // The first existing, started and running branch record with that id.
    _ackBranch* RunningBranch(int branchId);
};

// The game's trunks: made on the spangle heap with fixed step 1.0.
class CTrunk : public AckTrunk {
public:
    CTrunk() : AckTrunk(1.0f) {}
    ~CTrunk() override = default;
};

// The pre-branch callbacks share one list with the spangle layer's draw hook: every
// trunk calls the first entry's function before each branch's update and draw.
void AckSetPreBranchExecCallback(void (*callback)(unsigned int));
void AckReleasePreBranchExecCallback(void (*callback)(unsigned int));

// Starts the effect runtime: installs the framework's trunk hooks (HySetMistrelHooks).
// 1.
int AckOpenLibrary();
// Removes them again. 1.
int AckCloseLibrary();
