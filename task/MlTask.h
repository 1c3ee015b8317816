// The task tree: every game object is a task, and the task system runs the whole
// tree once a frame in the passes Pre, Main, Draw, Post and clean-up.
//
// A pass walks depth-first in creation order, giving each task its step on the way
// down and its Out step on the way back up. Tasks are never deleted directly: Kill
// only marks a task, every pass skips a marked task with its subtree, and the
// clean-up pass deletes it once it and all its descendants agree through
// QueryDestroy. Links live inside the tasks, so the passes allocate nothing.
#pragma once

#include <cstdint>

#include "system/IzBase.h"

class MlTask;

// Flag bits of a task; the game also sets them directly on its tasks.
constexpr uint32_t ML_TASK_FLAG_KILLED = 0x80000000u;
constexpr uint32_t ML_TASK_FLAG_SKIP_PRE = 0x08000000u;   // own Pre and PreOut
constexpr uint32_t ML_TASK_FLAG_SKIP_MAIN = 0x04000000u;  // own Main and MainOut
constexpr uint32_t ML_TASK_FLAG_SKIP_POST = 0x02000000u;  // own Post and PostOut
constexpr uint32_t ML_TASK_FLAG_NO_CHILD_PRE = 0x00800000u;
constexpr uint32_t ML_TASK_FLAG_NO_CHILD_MAIN = 0x00400000u;
constexpr uint32_t ML_TASK_FLAG_NO_CHILD_DRAW = 0x00200000u;
constexpr uint32_t ML_TASK_FLAG_NO_CHILD_POST = 0x00100000u;
// Own Draw and DrawOut; the Draw pass also holds it set while a task's own Draw
// step runs.
constexpr uint32_t ML_TASK_FLAG_SKIP_DRAW = 0x00008000u;
// Every pass off for a task and its subtree: what a task without owner gets.
constexpr uint32_t ML_TASK_FLAG_ALL_OFF = 0x0EF08000u;

// The draw mask ExecDraw hands to every level of the Draw pass.
constexpr unsigned int ML_TASK_DRAW_MASK = 0x8000u;

// Value of MlTaskSystem::m_phase while a pass runs.
enum : uint32_t {
    ML_TASK_PHASE_NONE = 0,
    ML_TASK_PHASE_PRE = 1,
    ML_TASK_PHASE_MAIN = 2,
    ML_TASK_PHASE_DRAW = 3,
    ML_TASK_PHASE_POST = 4,
    ML_TASK_PHASE_CLEANUP = 5,
};

// Owns the root list. Keeps the "BASE" tag.
class MlTaskSystem : public IzBase {
public:
    MlTaskSystem();
    // Kills (where not yet killed) and deletes every root task regardless of
    // QueryDestroy.
    ~MlTaskSystem() override;

    void ExecPre();
    void ExecMain();
    void ExecDraw();
    void ExecPost();
    void ExecCleanUp();

    MlTask* GetRootTask() const { return m_root; }
    void KillAllTask();

    uint32_t m_task_counter; // number given to the last task created here
    MlTask* m_root;
    uint32_t m_visit_count;  // tasks reached by the current or last pass, killed ones included
    uint32_t m_phase;
};

class MlTask : public IzBase {
public:
    // A root task, appended at the end of the system's root list.
    explicit MlTask(MlTaskSystem* system);
    // A child task, appended at the end of the parent's child list.
    explicit MlTask(MlTask* parent);
    // Kills and deletes the subtree, then unlinks the task.
    ~MlTask() override;

    // The virtual slots keep this order (after the two destructors); derived
    // classes of the game rely on it.
    virtual void Pre() {}
    virtual void PreOut() {}
    virtual void Main() {}
    virtual void MainOut() {}
    virtual void Draw() {}
    virtual void DrawOut() {}
    virtual void Post() {}
    virtual void PostOut() {}
    // Non-zero: the task may be deleted now.
    virtual int QueryDestroy() { return 1; }
    // The tree never calls it.
    virtual int Signal(int) { return 0; }
    // The tree always kills through here, so an overriding Kill runs whenever the
    // tree kills the task.
    virtual void Kill() { m_flags |= ML_TASK_FLAG_KILLED; }

    // Passes over the sibling list that starts at this task.
    void PreEntry();
    void MainEntry();
    void PostEntry();
    void DrawEntry(unsigned int mask);
    // Draw pass over this task and its subtree only.
    void DrawEntryOne(unsigned int mask);
    void CleanUpEntry();

    // Non-zero when QueryDestroy agrees for this task and every descendant.
    int _queryDestroyChild();

    void KillChild();
    // Kills every descendant, deepest first; the task itself stays alive.
    void KillFamily();

    // The live task with that number in the subtree of start (start included), or
    // with a null start in the subtrees of all root tasks of this task's system.
    MlTask* Search(unsigned int number, MlTask* start);
    // The same walk, but a killed task is found too.
    MlTask* CheckExist(unsigned int number, MlTask* start);

    static unsigned int GetTaskNumber();

    bool IsKilled() const { return (m_flags & ML_TASK_FLAG_KILLED) != 0; }
    uint32_t GetNumber() const { return m_number; }
    uint32_t GetFlags() const { return m_flags; }
    MlTask* GetParent() const { return m_parent; }
    MlTask* GetChild() const { return m_child; }
    MlTask* GetNext() const { return m_next; }
    MlTaskSystem* GetSystem() const { return m_system; }

    uint32_t m_number;
    uint32_t m_flags;
    uint32_t m_reserved_word;
    MlTask* m_child;  // first child
    MlTask* m_next;
    // For a first child the parent itself; null for the first task of the root list.
    MlTask* m_prev;
    MlTask* m_parent;
    MlTaskSystem* m_system;

    static unsigned int _mt_task_number;

private:
    void _link(MlTask** head, MlTask* parent);
    MlTask* _find(unsigned int number);
    void _drawOne(unsigned int mask, bool mask_around_out);
};
