// The named sub-state machine on a recording owner: sequences of operations against
// the calls they make and the records they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemy/StateUtil.h"

namespace stateutil {

// Records every call; step A's Exec asks for B, B's Exec ends the machine, C has only an
// Init (no Exec, no Exit).
class Recorder {
public:
    using SU = StateUtil<Recorder>;

    // Each token ends in a space because the cases compare the whole log, so order and repeats
    // count as much as which calls were made.
    void A_Init() { log += "A.init "; }
    void A_Exec() {
        log += "A.exec ";
        // The request only waits here: this Run ends with A still current and B in next, and the
        // following Run does the switch.
        machine.Request(B);
    }
    void A_Exit() { log += "A.exit "; }
    void B_Init() { log += "B.init "; }
    void B_Exec() {
        log += "B.exec ";
        // Ending from inside the step's own Exec runs B_Exit within the same Run, so "B.exec
        // B.exit " always appears as a pair in the expected logs.
        machine.End();
    }
    void B_Exit() { log += "B.exit "; }
    void C_Init() { log += "C.init "; }
    // An Exit that asks for a successor: End must drop it.
    void D_Exit() {
        log += "D.exit ";
        machine.Request(A);
    }

    static constexpr SU::State A =
        SU::Step("Recorder::A", &Recorder::A_Init, &Recorder::A_Exec, &Recorder::A_Exit);
    static constexpr SU::State B =
        SU::Step("Recorder::B", &Recorder::B_Init, &Recorder::B_Exec, &Recorder::B_Exit);
    // With no Exec to request or end anything, C stays current however often it is run.
    static constexpr SU::State C = SU::Step("Recorder::C", &Recorder::C_Init, nullptr, nullptr);
    // Init and Exec are null, so "D.exit " is all that D itself can add to the log.
    static constexpr SU::State D = SU::Step("Recorder::D", nullptr, nullptr, &Recorder::D_Exit);

    std::string log;
    // The machine calls the steps through this pointer, so it has to be the object whose log the
    // test reads.
    SU machine{this};
};

enum class Op { ReqA, ReqB, ReqC, StartA, StartB, StartC, StartD, ChangeA, ChangeB, Run, End, Leave, PendStrong, Hold1, Hold0 };

// Applies one operation to the recorder's machine. Some operations go through a second name for
// the same action (ReqState beside Request, EndState beside End), so the table holds both names to
// the same results.
void Apply(Recorder& r, Op op) {
    switch (op) {
    case Op::ReqA: r.machine.Request(Recorder::A); break;
    case Op::ReqB: r.machine.ReqState(Recorder::B); break;
    case Op::ReqC: r.machine.Request(Recorder::C); break;
    case Op::StartA: r.machine.Start(Recorder::A); break;
    case Op::StartB: r.machine.Start(Recorder::B); break;
    case Op::StartC: r.machine.Start(Recorder::C); break;
    case Op::StartD: r.machine.Start(Recorder::D); break;
    case Op::ChangeA: r.machine.ChangeState(Recorder::A); break;
    case Op::ChangeB: r.machine.ChangeState(Recorder::B); break;
    case Op::Run: r.machine.Run(); break;
    case Op::End: r.machine.EndState(); break;
    case Op::Leave: r.machine.Leave(); break;
    // A stronger request waiting (none of the game's requests is above 1).
    case Op::PendStrong:
        // The whole record is copied first and its priority raised afterwards, since the copy
        // would overwrite it. At 2 it outranks an ordinary request, which carries 1.
        r.machine.next = Recorder::B;
        r.machine.next.priority = 2;
        break;
    // The hold is written into the current record, so a case must start a step before this
    // operation for the hold to belong to that step.
    case Op::Hold1: r.machine.cur.hold = 1; break;
    case Op::Hold0: r.machine.cur.hold = 0; break;
    }
}

// One row: the operations in order, then the exact log and the state of the machine after the last
// of them. The three names are those of the records, "None" for an empty one.
struct SeqCase {
    const char* what;
    std::vector<Op> ops;
    const char* calls;
    const char* prev;
    const char* cur;
    const char* next;
    bool ended;
    bool isNone;
};

TEST(StateUtil, SequencesMakeTheirCallsAndLeaveTheirRecords) {
    // For example, StartA, Run, Run: the start logs A.init; the first run logs A.exec and leaves B
    // waiting; the second logs A.exit, B.init, B.exec and, as B ends itself, B.exit. That leaves
    // prev at A with cur and next empty.
    const SeqCase cases[] = {
        {"empty machine runs nothing", {Op::Run, Op::Run}, "", "None", "None", "None", true, true},
        {"end on an empty machine calls nothing", {Op::End, Op::Leave}, "", "None", "None", "None", true, true},
        {"start switches at once", {Op::StartA}, "A.init ", "None", "Recorder::A", "None", false, false},
        {"a request waits for the next run", {Op::ReqA}, "", "None", "None", "Recorder::A", false, true},
        {"run takes the request before the exec", {Op::ReqA, Op::Run}, "A.init A.exec ", "None", "Recorder::A", "Recorder::B",
         false, false},
        {"exit before init, previous kept", {Op::StartA, Op::Run, Op::Run},
         "A.init A.exec A.exit B.init B.exec B.exit ", "Recorder::A", "None", "None", true, true},
        {"the later of two requests wins", {Op::ReqA, Op::ReqB, Op::Run}, "B.init B.exec B.exit ", "None", "None", "None", true,
         true},
        {"a request under a stronger pending one is dropped", {Op::PendStrong, Op::ReqA, Op::Run},
         "B.init B.exec B.exit ", "None", "None", "None", true, true},
        {"start under a stronger pending one begins that one", {Op::PendStrong, Op::StartA}, "B.init ", "None", "Recorder::B",
         "None", false, false},
        {"a hold of 1 defers start to the next run", {Op::StartA, Op::Hold1, Op::StartB}, "A.init ", "None", "Recorder::A",
         "Recorder::B", false, false},
        {"the deferred start is taken up once the hold is gone", {Op::StartA, Op::Hold1, Op::StartB, Op::Hold0, Op::Run},
         "A.init A.exit B.init B.exec B.exit ", "Recorder::A", "None", "None", true, true},
        {"a run under the hold drops what waits", {Op::StartA, Op::Hold1, Op::StartC, Op::Run}, "A.init A.exec ", "None",
         "Recorder::A", "Recorder::B", false, false},
        {"change state under a hold of 1 is dropped at once", {Op::StartA, Op::Hold1, Op::ChangeB}, "A.init ", "None",
         "Recorder::A", "None", false, false},
        {"change state overrides a stronger pending request", {Op::PendStrong, Op::ChangeA}, "A.init ", "None", "Recorder::A",
         "None", false, false},
        {"change state while running: exit then init, in the call", {Op::StartA, Op::ChangeB}, "A.init A.exit B.init ",
         "Recorder::A", "Recorder::B", "None", false, false},
        {"leave runs the running exit once", {Op::StartA, Op::Leave, Op::Leave}, "A.init A.exit ", "None", "None", "None", true,
         true},
        {"what an exit asks for while ending is dropped", {Op::StartD, Op::End, Op::Run}, "D.exit ", "None", "None", "None", true,
         true},
        {"a step without exec: IsNone reads the current flag", {Op::StartC, Op::Run}, "C.init ", "None", "Recorder::C", "None",
         false, false},
        {"start on a running step switches and clears the request", {Op::StartA, Op::Run, Op::StartA},
         "A.init A.exec A.exit A.init ", "Recorder::A", "Recorder::A", "None", false, false},
    };
    for (const SeqCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recorder for each row, so no log or record carries over from the one before.
        Recorder r;
        for (Op op : c.ops) {
            Apply(r, op);
        }
        EXPECT_EQ(r.log, c.calls);
        // A switch fills prev but an ending does not: after StartA and Leave it is still "None".
        EXPECT_STREQ(r.machine.prev.name, c.prev);
        EXPECT_STREQ(r.machine.cur.name, c.cur);
        EXPECT_STREQ(r.machine.next.name, c.next);
        // Ended also looks at the waiting request, IsNone does not: after a lone ReqA the first is
        // false and the second true.
        EXPECT_EQ(r.machine.Ended(), c.ended);
        EXPECT_EQ(r.machine.IsNone(), c.isNone);
    }
}

TEST(StateUtil, EmptyAndRequestedRecords) {
    Recorder r;
    const Recorder::SU::State* all[] = {&r.machine.prev, &r.machine.cur, &r.machine.next};
    for (const auto* s : all) {
        EXPECT_STREQ(s->name, "None");
        EXPECT_EQ(s->init, nullptr);
        EXPECT_EQ(s->exec, nullptr);
        EXPECT_EQ(s->exit, nullptr);
        EXPECT_EQ(s->priority, 0);
        EXPECT_EQ(s->hold, 0);
        EXPECT_EQ(s->isNone, 1);
    }
    EXPECT_EQ(r.machine.owner, &r);
    r.machine.Request(Recorder::A);
    // This is the priority that loses to the 2 set by PendStrong.
    EXPECT_EQ(r.machine.next.priority, 1);
    EXPECT_EQ(r.machine.next.hold, 0);
    EXPECT_EQ(r.machine.next.isNone, 0);
    EXPECT_EQ(r.machine.next.exit, &Recorder::A_Exit);
    // Reset must bring back the empty record, flag included, and not just clear the name.
    r.machine.next.Reset();
    EXPECT_STREQ(r.machine.next.name, "None");
    EXPECT_EQ(r.machine.next.isNone, 1);
}

// IsNone differs from Ended only when the running step has no Exec and a request waits.
TEST(StateUtil, IsNoneWithoutExecReadsOnlyTheCurrentFlag) {
    Recorder r;
    r.machine.Request(Recorder::A);
    EXPECT_FALSE(r.machine.Ended());
    EXPECT_TRUE(r.machine.IsNone());
}

// A second owner type: the template holds nothing of the first one. This owner chains
// its steps through ChangeState within one Exec, as a boss's turn does.
class Counter {
public:
    using SU = StateUtil<Counter>;
    // Calls one and two only count; the third hands over to Down, so ups stops at 3.
    void Up_Exec() {
        ++ups;
        if (ups == 3) {
            machine.ChangeState(Down);
        }
    }
    // Sets the number of Down_Exec calls to come: ten, one taken off per call.
    void Down_Init() { downs += 10; }
    void Down_Exec() {
        --downs;
        if (downs == 0) {
            machine.EndState();
        }
    }
    static constexpr SU::State Up = SU::Step("Counter::Up", nullptr, &Counter::Up_Exec, nullptr);
    static constexpr SU::State Down = SU::Step("Counter::Down", &Counter::Down_Init, &Counter::Down_Exec, nullptr);
    int ups = 0;
    int downs = 0;
    SU machine{this};
};

TEST(StateUtil, SecondOwnerChainsThroughChangeState) {
    Counter c;
    // On an empty machine ChangeState makes Up current at once; with a mere request IsNone would
    // still be true and the loop below would never start.
    c.machine.ChangeState(Counter::Up);
    int frames = 0;
    // The cap turns a machine that never ends into a failed frame count instead of a hang.
    while (!c.machine.IsNone() && frames < 100) {
        c.machine.Exec();
        ++frames;
    }
    EXPECT_EQ(c.ups, 3);
    EXPECT_EQ(c.downs, 0);
    // Three frames of Up and ten of Down. Down's first Exec comes in the frame after the change;
    // if it ran in the same frame, the total would be 12.
    EXPECT_EQ(frames, 3 + 10);
    // Down ended without a successor, so prev still names the step before it.
    EXPECT_STREQ(c.machine.prev.name, "Counter::Up");
}

}  // namespace stateutil
