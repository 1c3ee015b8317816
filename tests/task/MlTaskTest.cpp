/*
 * Drives a small tree of tasks through the passes of MlTaskSystem and compares the exact order of
 * steps with an expected list. RecTask writes each step, kill and deletion to one shared log, and
 * a table of four passes runs the same walk tests over each of them. A killed task stays linked
 * but takes no more steps, until ExecCleanUp has asked its subtree and deletes it. Many tests
 * therefore empty the log between the kill and the clean-up, to see each part alone. Tasks are
 * made with new and belong to the tree, whose system deletes whatever is left at its end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "task/MlTask.h"
#include "tests/fixtures/IzErrorCapture.h"

namespace {

// Records every step, Kill and deletion as "name.Step" in one shared log.
class RecTask : public MlTask {
public:
    using Hook = std::function<void(RecTask*)>;

    // Makes a root task, while the overload below hangs the task under a parent. A literal null
    // fits both, so the caller has to cast it. The log is kept by pointer and must outlive the
    // task.
    RecTask(MlTaskSystem* s, std::string name, std::vector<std::string>* log)
        : MlTask(s), m_name(std::move(name)), m_log(log)
    {
    }
    RecTask(MlTask* parent, std::string name, std::vector<std::string>* log)
        : MlTask(parent), m_name(std::move(name)), m_log(log)
    {
    }
    // Runs before the base destructor, so a task's own entry comes ahead of the Kill and delete
    // entries of its children. It writes to the log, which must still exist at this point.
    ~RecTask() override { Rec("delete"); }

    void Pre() override { Step("Pre"); }
    void PreOut() override { Step("PreOut"); }
    void Main() override { Step("Main"); }
    void MainOut() override { Step("MainOut"); }
    void Draw() override { Step("Draw"); }
    void DrawOut() override { Step("DrawOut"); }
    void Post() override { Step("Post"); }
    void PostOut() override { Step("PostOut"); }
    int QueryDestroy() override
    {
        Rec("Query");
        // Called before allow_destroy is read, so a hook can still change the answer of this very
        // query, or the task's flags.
        if (on_query)
            on_query(this);
        return allow_destroy;
    }
    void Kill() override
    {
        // Kill is virtual, so kills made by the system or by a parent's destructor show up in the
        // log as well as those made by a test.
        Rec("Kill");
        MlTask::Kill();
    }

    // Runs hooks[step] once the step has been recorded.
    std::function<void(RecTask*, const std::string&)> on_step;
    Hook on_query;
    int allow_destroy = 1;
    std::vector<uint32_t> flags_seen; // flags as each step saw them
    std::vector<uint32_t> phase_seen;

private:
    void Rec(const char* what) { m_log->push_back(m_name + "." + what); }
    void Step(const char* what)
    {
        Rec(what);
        // Taken before the hook runs, so the entry shows the flags as the system set them and not
        // what the hook changes in this step.
        flags_seen.push_back(m_flags);
        // 99 marks a step taken without a system.
        phase_seen.push_back(m_system ? m_system->m_phase : 99);
        if (on_step)
            on_step(this, what);
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

// root A { A1 { A1a }, A2 }, root B
struct SmallTree {
    // The log is declared before the system and so is destroyed after it; the system's destructor
    // deletes the remaining tasks, and they still write here. The initialisers run in declaration
    // order, which puts parents before their children and gives the tasks the numbers 1 to 5.
    std::vector<std::string> log;
    MlTaskSystem sys;
    RecTask* a = new RecTask(&sys, "A", &log);
    RecTask* a1 = new RecTask(a, "A1", &log);
    RecTask* a1a = new RecTask(a1, "A1a", &log);
    RecTask* a2 = new RecTask(a, "A2", &log);
    RecTask* b = new RecTask(&sys, "B", &log);

    // Hands over what was logged since the last call and leaves the log empty, so each check sees
    // only its own stretch.
    std::vector<std::string> Take()
    {
        std::vector<std::string> t;
        t.swap(log);
        return t;
    }
};

using Strings = std::vector<std::string>;

// One pass of the system: the method that runs it, the names of its two steps in the log, the
// phase value seen meanwhile, and two flag bits. skip_own silences a task's own steps but not its
// children, while no_children cuts off the walk below it.
struct Phase {
    const char* name;
    void (MlTaskSystem::*exec)();
    const char* step;
    const char* out;
    uint32_t phase;
    uint32_t skip_own;
    uint32_t no_children;
};

const Phase kPhases[] = {
    {"Pre", &MlTaskSystem::ExecPre, "Pre", "PreOut", ML_TASK_PHASE_PRE, ML_TASK_FLAG_SKIP_PRE,
     ML_TASK_FLAG_NO_CHILD_PRE},
    {"Main", &MlTaskSystem::ExecMain, "Main", "MainOut", ML_TASK_PHASE_MAIN, ML_TASK_FLAG_SKIP_MAIN,
     ML_TASK_FLAG_NO_CHILD_MAIN},
    {"Draw", &MlTaskSystem::ExecDraw, "Draw", "DrawOut", ML_TASK_PHASE_DRAW, ML_TASK_FLAG_SKIP_DRAW,
     ML_TASK_FLAG_NO_CHILD_DRAW},
    {"Post", &MlTaskSystem::ExecPost, "Post", "PostOut", ML_TASK_PHASE_POST, ML_TASK_FLAG_SKIP_POST,
     ML_TASK_FLAG_NO_CHILD_POST},
};

// GoogleTest finds this by argument lookup and prints the pass name in messages instead of the raw
// bytes of the struct.
void PrintTo(const Phase& p, std::ostream* os) { *os << p.name; }

// Expands "A:s A1:o" into "A.<step> A1.<out>".
Strings Expect(const Phase& p, std::initializer_list<const char*> items)
{
    Strings out;
    for (const char* item : items) {
        std::string s(item);
        const size_t colon = s.find(':');
        const std::string name = s.substr(0, colon);
        const char kind = s[colon + 1];
        // Only the first letter after the colon is tested, so a literal word must not begin with s
        // or o. For the Main row "A1:s" gives "A1.Main", "A1:o" gives "A1.MainOut" and "B:Kill"
        // stays "B.Kill".
        out.push_back(name + "." + (kind == 's' ? p.step : kind == 'o' ? p.out : s.substr(colon + 1).c_str()));
    }
    return out;
}

class MlTaskPhase : public ::testing::TestWithParam<Phase> {};

TEST_P(MlTaskPhase, DepthFirstInCreationOrderWithOutStepsOnTheWayUp)
{
    const Phase& p = GetParam();
    SmallTree t;
    (t.sys.*p.exec)();
    EXPECT_EQ(t.Take(), Expect(p, {"A:s", "A1:s", "A1a:s", "A1a:o", "A1:o", "A2:s", "A2:o", "A:o", "B:s", "B:o"}));
    EXPECT_EQ(t.sys.m_visit_count, 5u);
    EXPECT_EQ(t.sys.m_phase, ML_TASK_PHASE_NONE);
    // m_phase is already back at NONE here, so the value during the walk has to come from what the
    // task noted in its steps.
    for (uint32_t seen : t.a1a->phase_seen)
        EXPECT_EQ(seen, p.phase);
}

TEST_P(MlTaskPhase, SkipFlagsSwitchOffOwnStepsOrTheChildrensWalk)
{
    const Phase& p = GetParam();
    {
        SmallTree t;
        t.a1->m_flags |= p.skip_own;
        (t.sys.*p.exec)();
        // A1's own steps are off, its child still runs.
        EXPECT_EQ(t.Take(), Expect(p, {"A:s", "A1a:s", "A1a:o", "A2:s", "A2:o", "A:o", "B:s", "B:o"}));
    }
    {
        SmallTree t;
        t.a->m_flags |= p.no_children;
        (t.sys.*p.exec)();
        EXPECT_EQ(t.Take(), Expect(p, {"A:s", "A:o", "B:s", "B:o"}));
        // Only A and B are visited; the three tasks below A are not even counted.
        EXPECT_EQ(t.sys.m_visit_count, 2u);
    }
}

TEST_P(MlTaskPhase, TaskKilledInItsOwnStepLosesChildrenAndOutStep)
{
    const Phase& p = GetParam();
    SmallTree t;
    t.a1->on_step = [&](RecTask* self, const std::string& step) {
        if (step == p.step)
            self->Kill();
    };
    (t.sys.*p.exec)();
    EXPECT_EQ(t.Take(), Expect(p, {"A:s", "A1:s", "A1:Kill", "A2:s", "A2:o", "A:o", "B:s", "B:o"}));
    // A, A1, A2 and B. A1a is not reached, because its parent died in its own step before the walk
    // went down.
    EXPECT_EQ(t.sys.m_visit_count, 4u);

    // Killed tasks stay invisible, but the visit count still reaches them.
    (t.sys.*p.exec)();
    EXPECT_EQ(t.Take(), Expect(p, {"A:s", "A2:s", "A2:o", "A:o", "B:s", "B:o"}));
    EXPECT_EQ(t.sys.m_visit_count, 4u);
}

TEST_P(MlTaskPhase, LaterSiblingKilledDuringThePassIsSkippedInThatPass)
{
    const Phase& p = GetParam();
    SmallTree t;
    // The kill comes from deep inside A's subtree and hits a root the walk has not reached yet, so
    // B must be tested when its turn comes, not when the pass begins.
    t.a1a->on_step = [&](RecTask*, const std::string& step) {
        if (step == p.step)
            t.b->Kill();
    };
    (t.sys.*p.exec)();
    EXPECT_EQ(t.Take(), Expect(p, {"A:s", "A1:s", "A1a:s", "B:Kill", "A1a:o", "A1:o", "A2:s", "A2:o", "A:o"}));
}

TEST_P(MlTaskPhase, TasksCreatedDuringThePassRunInTheSamePass)
{
    const Phase& p = GetParam();
    SmallTree t;
    t.a2->on_step = [&](RecTask* self, const std::string& step) {
        if (step == p.step) {
            // A2x goes below the task being stepped and C to the end of the root list. Both lie
            // ahead of the walk, which finds them only if it reads the child and next links after
            // the step and not before.
            new RecTask(self, "A2x", &t.log);
            new RecTask(&t.sys, "C", &t.log);
            self->on_step = nullptr;
        }
    };
    (t.sys.*p.exec)();
    EXPECT_EQ(t.Take(), Expect(p, {"A:s", "A1:s", "A1a:s", "A1a:o", "A1:o", "A2:s", "A2x:s", "A2x:o", "A2:o", "A:o",
                                   "B:s", "B:o", "C:s", "C:o"}));
}

// The last argument names each instance after its pass, so a failure reads "Draw" and not the
// index 2.
INSTANTIATE_TEST_SUITE_P(Phases, MlTaskPhase, ::testing::ValuesIn(kPhases),
                         [](const ::testing::TestParamInfo<Phase>& info) { return std::string(info.param.name); });

TEST(MlTask, EmptySystemPassesDoNothing)
{
    MlTaskSystem sys;
    // A marker value: with no root task the passes leave the count as it was and do not even reset
    // it to 0.
    sys.m_visit_count = 7;
    for (const Phase& p : kPhases)
        (sys.*p.exec)();
    sys.ExecCleanUp();
    EXPECT_EQ(sys.m_visit_count, 7u);
    EXPECT_EQ(sys.GetRootTask(), nullptr);
}

TEST(MlTask, KilledTaskIsDeletedWithItsSubtreeInTheSameFramesCleanUp)
{
    SmallTree t;
    t.a1->on_step = [](RecTask* self, const std::string& step) {
        if (step == "Main")
            self->Kill();
    };
    t.sys.ExecMain();
    // Drops the entries of the Main pass, so the next check sees the clean-up alone.
    t.Take();
    t.sys.ExecCleanUp();
    // The subtree is asked, then the killed task goes: its own destructor first, then
    // the base part kills and deletes the child.
    EXPECT_EQ(t.Take(), (Strings{"A1.Query", "A1a.Query", "A1.delete", "A1a.Kill", "A1a.delete"}));
    EXPECT_EQ(t.sys.m_visit_count, 4u); // A, A1, A2, B
    // The next sibling became the first child; its previous link is the parent.
    EXPECT_EQ(t.a->m_child, t.a2);
    EXPECT_EQ(t.a2->m_prev, t.a);
    t.sys.ExecPre();
    EXPECT_EQ(t.Take(), (Strings{"A.Pre", "A2.Pre", "A2.PreOut", "A.PreOut", "B.Pre", "B.PreOut"}));
}

TEST(MlTask, DeletionWaitsUntilEveryTaskOfTheSubtreeAgrees)
{
    SmallTree t;
    t.a1a->allow_destroy = 0;
    t.a1->Kill();
    t.Take();
    // Several frames show that the question is put again at each clean-up, and that the waiting
    // task keeps its place in the list while Main passes over its whole subtree.
    for (int frame = 0; frame < 3; ++frame) {
        t.sys.ExecCleanUp();
        EXPECT_EQ(t.Take(), (Strings{"A1.Query", "A1a.Query"})) << frame;
        EXPECT_EQ(t.a->m_child, t.a1);
        t.sys.ExecMain();
        EXPECT_EQ(t.Take(), (Strings{"A.Main", "A2.Main", "A2.MainOut", "A.MainOut", "B.Main", "B.MainOut"}));
    }
    t.a1a->allow_destroy = 1;
    t.sys.ExecCleanUp();
    EXPECT_EQ(t.Take(), (Strings{"A1.Query", "A1a.Query", "A1.delete", "A1a.Kill", "A1a.delete"}));
}

TEST(MlTask, RefusalByTheKilledTaskItselfStopsTheQuestionThere)
{
    SmallTree t;
    t.a1->allow_destroy = 0;
    t.a1->Kill();
    t.Take();
    t.sys.ExecCleanUp();
    // The parent is asked before its child, and its refusal ends the round, so there is no entry
    // for A1a.
    EXPECT_EQ(t.Take(), (Strings{"A1.Query"}));
}

TEST(MlTask, TaskWhoseKillBitWasClearedMeanwhileIsKilledAgainBeforeDeletion)
{
    SmallTree t;
    t.b->on_query = [](RecTask* self) { self->m_flags &= ~ML_TASK_FLAG_KILLED; };
    t.b->Kill();
    t.Take();
    t.sys.ExecCleanUp();
    // The Kill made by the test was dropped with Take; this one comes from the clean-up, which
    // finds the bit cleared by the hook and kills the task once more before deleting it.
    EXPECT_EQ(t.Take(), (Strings{"B.Query", "B.Kill", "B.delete"}));
    EXPECT_EQ(t.a->m_next, nullptr);
}

TEST(MlTask, DeletingTheFirstRootMakesTheNextTheHead)
{
    SmallTree t;
    t.a->Kill();
    t.sys.ExecCleanUp();
    EXPECT_EQ(t.sys.GetRootTask(), t.b);
    // The head of the root list has no previous link, whereas a first child has its parent there.
    EXPECT_EQ(t.b->m_prev, nullptr);
    // A middle sibling unlinks between its neighbours.
    RecTask* c = new RecTask(&t.sys, "C", &t.log);
    // The roots are now B, C and D, which makes C the middle one.
    RecTask* d = new RecTask(&t.sys, "D", &t.log);
    c->Kill();
    t.sys.ExecCleanUp();
    EXPECT_EQ(t.b->m_next, d);
    EXPECT_EQ(d->m_prev, t.b);
}

TEST(MlTask, KillFamilyKillsDescendantsDeepestFirstAndKeepsTheTask)
{
    SmallTree t;
    // Each child's descendants die before the child itself, and A stays alive. KillChild, tested
    // next, stops at the direct children.
    t.a->KillFamily();
    EXPECT_EQ(t.Take(), (Strings{"A1a.Kill", "A1.Kill", "A2.Kill"}));
    EXPECT_FALSE(t.a->IsKilled());
    t.sys.ExecCleanUp();
    t.Take();
    EXPECT_EQ(t.a->m_child, nullptr);
    t.sys.ExecPost();
    EXPECT_EQ(t.Take(), (Strings{"A.Post", "A.PostOut", "B.Post", "B.PostOut"}));
}

TEST(MlTask, KillChildKillsDirectChildrenOnlyAndKillAllTaskTheRoots)
{
    SmallTree t;
    t.a->KillChild();
    EXPECT_EQ(t.Take(), (Strings{"A1.Kill", "A2.Kill"}));
    EXPECT_FALSE(t.a1a->IsKilled());
    t.sys.KillAllTask();
    EXPECT_EQ(t.Take(), (Strings{"A.Kill", "B.Kill"}));
    // No call above killed A1a, but it goes with the subtree of root A.
    t.sys.ExecCleanUp();
    EXPECT_EQ(t.sys.GetRootTask(), nullptr);
}

TEST(MlTask, SystemDestructorDeletesEverythingRegardlessOfQueryDestroy)
{
    // Declared outside the inner scope because the system's destructor still makes the tasks write
    // to it.
    std::vector<std::string> log;
    {
        MlTaskSystem sys;
        RecTask* a = new RecTask(&sys, "A", &log);
        a->allow_destroy = 0;
        (new RecTask(a, "A1", &log))->allow_destroy = 0;
        (new RecTask(&sys, "B", &log))->Kill();
        // Removes the entry of B's kill, so the list below holds only what the destructor does.
        log.clear();
    }
    // There is no Query entry, so the refusals are never asked for. B gets no second Kill because
    // it was already killed, while A and A1 are killed first and then deleted.
    EXPECT_EQ(log, (Strings{"A.Kill", "A.delete", "A1.Kill", "A1.delete", "B.delete"}));
}

TEST(MlTask, NumbersRunInCreationOrderAcrossAllLists)
{
    SmallTree t;
    EXPECT_EQ(t.a->GetNumber(), 1u);
    EXPECT_EQ(t.a1->GetNumber(), 2u);
    EXPECT_EQ(t.a1a->GetNumber(), 3u);
    EXPECT_EQ(t.a2->GetNumber(), 4u);
    EXPECT_EQ(t.b->GetNumber(), 5u);
    // Numbers are never reused.
    t.a2->Kill();
    t.sys.ExecCleanUp();
    RecTask* c = new RecTask(t.a, "C", &t.log);
    // The next number is 6, although deleting A2 has left 4 unused.
    EXPECT_EQ(c->GetNumber(), 6u);
    EXPECT_EQ(t.sys.m_task_counter, 6u);
    EXPECT_EQ(t.a->GetTag(), IZ_TAG_TASK);
    EXPECT_EQ(t.sys.GetTag(), IZ_TAG_BASE);
}

TEST(MlTask, SearchFindsLiveTasksAndCheckExistAlsoKilledOnes)
{
    SmallTree t;
    // A null start searches the whole system; otherwise the search covers the start task itself
    // and everything below it.
    struct Case {
        unsigned int number;
        MlTask* start;
        MlTask* search;
    } cases[] = {
        {3, nullptr, t.a1a}, {5, nullptr, t.b}, {3, t.a1, t.a1a}, {1, t.a, t.a},
        {5, t.a, nullptr},   // outside the start's subtree
        {99, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Called on B throughout, yet it finds tasks under A: the range comes from the start
        // argument and not from the task that is asked.
        EXPECT_EQ(t.b->Search(c.number, c.start), c.search) << c.number;
        EXPECT_EQ(t.b->CheckExist(c.number, c.start), c.search) << c.number;
    }
    t.a1->Kill();
    EXPECT_EQ(t.b->Search(2, nullptr), nullptr);
    EXPECT_EQ(t.b->CheckExist(2, nullptr), t.a1);
    EXPECT_EQ(MlTask::GetTaskNumber(), 0u);
}

TEST(MlTask, TaskWithoutOwnerIsReportedAndNeverRuns)
{
    // In place before the tasks are made, because the reports come from their constructors.
    IzErrorCapture capture;
    std::vector<std::string> log;
    MlTaskSystem sys;
    RecTask* orphan = new RecTask(static_cast<MlTask*>(nullptr), "O", &log);
    EXPECT_EQ(capture.Take(), "00000000/task parent must not be 0.\n\n");
    RecTask* lost = new RecTask(static_cast<MlTaskSystem*>(nullptr), "L", &log);
    EXPECT_EQ(capture.Take(), "00000000/task system must not be 0.\n\n");
    EXPECT_EQ(orphan->m_flags, ML_TASK_FLAG_ALL_OFF);
    EXPECT_EQ(lost->m_flags, ML_TASK_FLAG_ALL_OFF);
    // Tasks in a system count from 1, so 0 means that no number was given out.
    EXPECT_EQ(orphan->GetNumber(), 0u);
    EXPECT_EQ(sys.GetRootTask(), nullptr);

    // A child of such a task hangs under it and goes with it.
    RecTask* child = new RecTask(orphan, "OC", &log);
    EXPECT_EQ(orphan->m_child, child);
    EXPECT_EQ(capture.Take(), "");
    // Neither task belongs to a system that would delete it, so the test does so itself.
    delete lost;
    delete orphan;
    EXPECT_EQ(log, (Strings{"L.delete", "O.delete", "OC.Kill", "OC.delete"}));
}

TEST(MlTask, DrawStepSeesItsOwnBit15SetAndCannotChangeIt)
{
    SmallTree t;
    // Tries to clear the skip bit from inside Draw and sets another bit in the same assignment, to
    // show which of the two changes lasts.
    t.a1->on_step = [](RecTask* self, const std::string& step) {
        if (step == "Draw")
            self->m_flags = (self->m_flags & ~ML_TASK_FLAG_SKIP_DRAW) | ML_TASK_FLAG_SKIP_MAIN;
    };
    t.sys.ExecDraw();
    ASSERT_EQ(t.a1->flags_seen.size(), 2u);
    // Entry 0 comes from Draw, before the hook changed anything, and entry 1 from DrawOut, where
    // the skip bit is set again in spite of the hook.
    EXPECT_EQ(t.a1->flags_seen[0], ML_TASK_FLAG_SKIP_DRAW);
    EXPECT_EQ(t.a1->flags_seen[1], ML_TASK_FLAG_SKIP_DRAW | ML_TASK_FLAG_SKIP_MAIN);
    // Bit 15 is back to clear, the other change stays.
    EXPECT_EQ(t.a1->m_flags, ML_TASK_FLAG_SKIP_MAIN);
    EXPECT_EQ(t.a->m_flags, 0u);
}

TEST(MlTask, DrawEntryOneWalksOneTaskAndSetsTheMaskOnlyAroundDraw)
{
    SmallTree t;
    // Starts at A1, so A and the siblings take no part.
    t.a1->DrawEntryOne(ML_TASK_DRAW_MASK);
    EXPECT_EQ(t.Take(), (Strings{"A1.Draw", "A1a.Draw", "A1a.DrawOut", "A1.DrawOut"}));
    ASSERT_EQ(t.a1->flags_seen.size(), 2u);
    EXPECT_EQ(t.a1->flags_seen[0], ML_TASK_FLAG_SKIP_DRAW);
    // The mask is already off again when DrawOut runs, unlike in the full pass, where DrawOut
    // still sees the bit.
    EXPECT_EQ(t.a1->flags_seen[1], 0u);
    // Its children walk as in the full pass.
    EXPECT_EQ(t.a1a->flags_seen[1], ML_TASK_FLAG_SKIP_DRAW);
}

TEST(MlTask, DestructorPointsTheObjectAtTheBaseAndLeavesDead)
{
    MlTaskSystem sys;
    // Raw storage with placement new keeps the bytes in reach after the destructor has run; a
    // delete would release them.
    alignas(MlTask) unsigned char storage[sizeof(MlTask)];
    MlTask* task = new (storage) MlTask(&sys);
    // Worked out while the object is alive, so that the tag can later be copied from the bytes
    // without going through the ended object.
    const size_t tag_at = size_t(reinterpret_cast<unsigned char*>(&task->m_tag) - storage);
    EXPECT_EQ(sys.GetRootTask(), task);
    task->~MlTask();
    // The destructor must unlink the task, or the system would still hold a pointer to it when it
    // is destroyed in turn.
    EXPECT_EQ(sys.GetRootTask(), nullptr);
    uint32_t tag;
    memcpy(&tag, storage + tag_at, sizeof tag);
    EXPECT_EQ(tag, IZ_TAG_DEAD);
}

// The game's derived classes are laid out against this slot order.
TEST(MlTask, VirtualSlotsKeepTheirOrder)
{
    // Itanium ABI: a pointer to a virtual member holds 1 + the slot's byte offset.
    auto slot = [](auto member) {
        // Four bytes are enough on a little-endian machine, since the offsets are small and the
        // rest of the member pointer is not needed.
        uint32_t word;
        static_assert(sizeof(member) >= sizeof word);
        memcpy(&word, &member, sizeof word);
        // With 8-byte pointers Pre holds 17, and (17 - 1) / 8 = 2. The first slot tested is 2
        // because a virtual destructor takes two entries in this ABI.
        return int((word - 1) / sizeof(void*));
    };
    EXPECT_EQ(slot(&MlTask::Pre), 2);
    EXPECT_EQ(slot(&MlTask::PreOut), 3);
    EXPECT_EQ(slot(&MlTask::Main), 4);
    EXPECT_EQ(slot(&MlTask::MainOut), 5);
    EXPECT_EQ(slot(&MlTask::Draw), 6);
    EXPECT_EQ(slot(&MlTask::DrawOut), 7);
    EXPECT_EQ(slot(&MlTask::Post), 8);
    EXPECT_EQ(slot(&MlTask::PostOut), 9);
    EXPECT_EQ(slot(&MlTask::QueryDestroy), 10);
    EXPECT_EQ(slot(&MlTask::Signal), 11);
    EXPECT_EQ(slot(&MlTask::Kill), 12);
}

} // namespace
