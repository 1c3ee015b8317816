#include "task/MlTask.h"

unsigned int MlTask::_mt_task_number;

// ---------------------------------------------------------------------------
// Task system

MlTaskSystem::MlTaskSystem() : m_task_counter(0), m_root(nullptr), m_visit_count(0), m_phase(ML_TASK_PHASE_NONE)
{
}

MlTaskSystem::~MlTaskSystem()
{
    MlTask* task = m_root;
    while (task) {
        MlTask* next = task->m_next;
        if (!task->IsKilled())
            task->Kill();
        delete task;
        task = next;
    }
}

// A pass over the root list; an empty system leaves even the visit count alone.
template <class Walk>
static void MlTaskSystemRun(MlTaskSystem* system, uint32_t phase, Walk walk)
{
    if (!system->m_root)
        return;
    system->m_visit_count = 0;
    system->m_phase = phase;
    walk(system->m_root);
    system->m_phase = ML_TASK_PHASE_NONE;
}

void MlTaskSystem::ExecPre()
{
    MlTaskSystemRun(this, ML_TASK_PHASE_PRE, [](MlTask* root) { root->PreEntry(); });
}

void MlTaskSystem::ExecMain()
{
    MlTaskSystemRun(this, ML_TASK_PHASE_MAIN, [](MlTask* root) { root->MainEntry(); });
}

void MlTaskSystem::ExecDraw()
{
    MlTaskSystemRun(this, ML_TASK_PHASE_DRAW, [](MlTask* root) { root->DrawEntry(ML_TASK_DRAW_MASK); });
}

void MlTaskSystem::ExecPost()
{
    MlTaskSystemRun(this, ML_TASK_PHASE_POST, [](MlTask* root) { root->PostEntry(); });
}

void MlTaskSystem::ExecCleanUp()
{
    MlTaskSystemRun(this, ML_TASK_PHASE_CLEANUP, [](MlTask* root) { root->CleanUpEntry(); });
}

void MlTaskSystem::KillAllTask()
{
    for (MlTask* task = m_root; task;) {
        MlTask* next = task->m_next;
        task->Kill();
        task = next;
    }
}

// ---------------------------------------------------------------------------
// Construction and destruction

MlTask::MlTask(MlTaskSystem* system)
    : m_number(0), m_flags(0), m_reserved_word(0), m_child(nullptr), m_next(nullptr), m_prev(nullptr),
      m_parent(nullptr), m_system(nullptr)
{
    m_tag = IZ_TAG_TASK;
    if (!system) {
        IzErrorPrint("task system must not be 0.\n");
        m_flags |= ML_TASK_FLAG_ALL_OFF;
        return;
    }
    m_system = system;
    m_number = ++system->m_task_counter;
    _link(&system->m_root, nullptr);
}

MlTask::MlTask(MlTask* parent)
    : m_number(0), m_flags(0), m_reserved_word(0), m_child(nullptr), m_next(nullptr), m_prev(nullptr),
      m_parent(parent), m_system(nullptr)
{
    m_tag = IZ_TAG_TASK;
    if (!parent) {
        IzErrorPrint("task parent must not be 0.\n");
        m_flags |= ML_TASK_FLAG_ALL_OFF;
        return;
    }
    m_system = parent->m_system;
    // A parent that itself had no owner belongs to no system and hands out no
    // number; the child is still linked under it so that the parent's destructor
    // takes it along.
    if (m_system)
        m_number = ++m_system->m_task_counter;
    _link(&parent->m_child, parent);
}

// No list keeps a tail link: appending walks to the end.
void MlTask::_link(MlTask** head, MlTask* parent)
{
    if (!*head) {
        *head = this;
        m_prev = parent;
        return;
    }
    MlTask* last = *head;
    while (last->m_next)
        last = last->m_next;
    last->m_next = this;
    m_prev = last;
}

MlTask::~MlTask()
{
    for (MlTask* child = m_child; child;) {
        MlTask* next = child->m_next;
        if (!child->IsKilled())
            child->Kill();
        delete child;
        child = next;
    }
    m_child = nullptr;

    if (!m_prev) {
        // Heads the root list, or was linked into no list at all.
        if (m_system && m_system->m_root == this)
            m_system->m_root = m_next;
    } else if (m_prev->m_child == this) {
        m_prev->m_child = m_next;
    } else {
        m_prev->m_next = m_next;
    }
    if (m_next)
        m_next->m_prev = m_prev;
    m_next = nullptr;
    m_prev = nullptr;
}

// ---------------------------------------------------------------------------
// Passes

namespace {

// The three step passes differ only in their bits and calls. Plain calls rather
// than pointers to members: the 32-bit sanitizer build miscompiles calls through
// pointers to virtual members.
struct MlTaskPrePass {
    static constexpr uint32_t skip_own = ML_TASK_FLAG_SKIP_PRE;
    static constexpr uint32_t no_children = ML_TASK_FLAG_NO_CHILD_PRE;
    static void Step(MlTask* t) { t->Pre(); }
    static void Out(MlTask* t) { t->PreOut(); }
};

struct MlTaskMainPass {
    static constexpr uint32_t skip_own = ML_TASK_FLAG_SKIP_MAIN;
    static constexpr uint32_t no_children = ML_TASK_FLAG_NO_CHILD_MAIN;
    static void Step(MlTask* t) { t->Main(); }
    static void Out(MlTask* t) { t->MainOut(); }
};

struct MlTaskPostPass {
    static constexpr uint32_t skip_own = ML_TASK_FLAG_SKIP_POST;
    static constexpr uint32_t no_children = ML_TASK_FLAG_NO_CHILD_POST;
    static void Step(MlTask* t) { t->Post(); }
    static void Out(MlTask* t) { t->PostOut(); }
};

void MlTaskVisit(MlTask* task)
{
    if (task->m_system)
        ++task->m_system->m_visit_count;
}

// The next link is read only after the Out step has returned, so a step may append
// tasks to the list being walked and they are visited in the same pass.
template <class Pass>
void MlTaskRunStep(MlTask* first)
{
    for (MlTask* task = first; task; task = task->m_next) {
        MlTaskVisit(task);
        if (task->IsKilled())
            continue;
        const bool ran = (task->m_flags & Pass::skip_own) == 0;
        if (ran)
            Pass::Step(task);
        if (task->m_child && (task->m_flags & (ML_TASK_FLAG_KILLED | Pass::no_children)) == 0)
            MlTaskRunStep<Pass>(task->m_child);
        if (ran && !task->IsKilled())
            Pass::Out(task);
    }
}

// Bit 15 is the task's own switch; while its own Draw step runs the task sees the
// mask bits set, and afterwards bit 15 is what it was before, whatever the step
// wrote there. Every other flag change the step made stays.
void MlTaskCallDrawStep(MlTask* task, bool out, unsigned int mask)
{
    const uint32_t saved = task->m_flags & ML_TASK_FLAG_SKIP_DRAW;
    task->m_flags = (task->m_flags & ~ML_TASK_FLAG_SKIP_DRAW) | mask;
    if (out)
        task->DrawOut();
    else
        task->Draw();
    task->m_flags = (task->m_flags & ~ML_TASK_FLAG_SKIP_DRAW) | saved;
}

} // namespace

void MlTask::PreEntry() { MlTaskRunStep<MlTaskPrePass>(this); }
void MlTask::MainEntry() { MlTaskRunStep<MlTaskMainPass>(this); }
void MlTask::PostEntry() { MlTaskRunStep<MlTaskPostPass>(this); }

void MlTask::_drawOne(unsigned int mask, bool mask_around_out)
{
    MlTaskVisit(this);
    if (IsKilled())
        return;
    const bool ran = (m_flags & mask) == 0;
    if (ran)
        MlTaskCallDrawStep(this, false, mask);
    if (m_child && (m_flags & (ML_TASK_FLAG_KILLED | ML_TASK_FLAG_NO_CHILD_DRAW)) == 0)
        m_child->DrawEntry(mask);
    if (ran && !IsKilled())
        MlTaskCallDrawStep(this, true, mask_around_out ? mask : 0u);
}

void MlTask::DrawEntry(unsigned int mask)
{
    for (MlTask* task = this; task; task = task->m_next)
        task->_drawOne(mask, true);
}

void MlTask::DrawEntryOne(unsigned int mask) { _drawOne(mask, false); }

void MlTask::CleanUpEntry()
{
    for (MlTask* task = this; task;) {
        MlTaskVisit(task);
        if (!task->IsKilled()) {
            if (task->m_child)
                task->m_child->CleanUpEntry();
            task = task->m_next;
            continue;
        }
        MlTask* next = task->m_next;
        if (task->_queryDestroyChild()) {
            // A QueryDestroy may have cleared the kill bit; the task still passes
            // through Kill before it goes, so an overriding Kill always runs first.
            if (!task->IsKilled())
                task->Kill();
            delete task;
        }
        task = next;
    }
}

int MlTask::_queryDestroyChild()
{
    if (!QueryDestroy())
        return 0;
    for (MlTask* child = m_child; child; child = child->m_next) {
        if (!child->_queryDestroyChild())
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Killing and searching

void MlTask::KillChild()
{
    for (MlTask* child = m_child; child;) {
        MlTask* next = child->m_next;
        child->Kill();
        child = next;
    }
}

void MlTask::KillFamily()
{
    for (MlTask* child = m_child; child;) {
        MlTask* next = child->m_next;
        child->KillFamily();
        child->Kill();
        child = next;
    }
}

// Pre-order, the task before its children; numbers are unique, so the first match
// ends the walk.
MlTask* MlTask::_find(unsigned int number)
{
    if (m_number == number)
        return this;
    for (MlTask* child = m_child; child; child = child->m_next) {
        if (MlTask* found = child->_find(number))
            return found;
    }
    return nullptr;
}

MlTask* MlTask::CheckExist(unsigned int number, MlTask* start)
{
    if (start)
        return start->_find(number);
    if (!m_system)
        return nullptr;
    for (MlTask* root = m_system->m_root; root; root = root->m_next) {
        if (MlTask* found = root->_find(number))
            return found;
    }
    return nullptr;
}

MlTask* MlTask::Search(unsigned int number, MlTask* start)
{
    MlTask* found = CheckExist(number, start);
    return found && !found->IsKilled() ? found : nullptr;
}

unsigned int MlTask::GetTaskNumber() { return _mt_task_number; }
