// Frames of the motion controller and of a swinging chain allocate nothing once warm.
// This file replaces the program's operator new with a counting one and, outside the
// address sanitizer (whose own malloc must stay in charge), counts malloc, calloc and
// realloc too, which the system heap falls back on; a counted window must leave the
// count where it found it.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "system/IzHeap.h"
#include "tests/fixtures/MallocDeletes.h"
#include "tests/game/enemy/SwingKit.h"
#include "tests/game/enemy/ZakoKit.h"

namespace {

bool g_allocCounting = false;
long g_allocCount = 0;

void CountAllocation()
{
    if (g_allocCounting)
        ++g_allocCount;
}

// Allocations made while it lives.
class AllocationCount {
public:
    AllocationCount()
    {
        g_allocCount = 0;
        g_allocCounting = true;
    }
    ~AllocationCount() { g_allocCounting = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    long Taken() const { return g_allocCount; }
};

} // namespace

// Every plain form is replaced, and the deletes with them (MallocDeletes.h), so that a
// sanitizer sees malloc and free paired.
void* operator new(std::size_t bytes)
{
    CountAllocation();
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p)
        std::abort();
    return p;
}
void* operator new[](std::size_t bytes) { return ::operator new(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    CountAllocation();
    return std::malloc(bytes ? bytes : 1);
}
void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept { return ::operator new(bytes, tag); }

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);

void* malloc(size_t bytes) noexcept
{
    CountAllocation();
    return __libc_malloc(bytes);
}

void* calloc(size_t count, size_t bytes) noexcept
{
    CountAllocation();
    return __libc_calloc(count, bytes);
}

void* realloc(void* p, size_t bytes) noexcept
{
    CountAllocation();
    return __libc_realloc(p, bytes);
}
}
#endif

namespace {

// The counter sees what it is there to see: an object made with new, and a block of
// the system heap (the process heap without a block heap of its own).
TEST(MotionAllocations, TheCounterSeesAllocations)
{
    long taken = 0;
    {
        AllocationCount count;
        auto* swing = new CSinSwing;
        delete swing;
        taken = count.Taken();
    }
    EXPECT_GE(taken, 1) << "operator new";
#if !defined(__SANITIZE_ADDRESS__)
    {
        AllocationCount count;
        void* block = IzHeapAlloc(64, 0);
        IzHeapFree(block, 0);
        taken = count.Taken();
    }
    EXPECT_GE(taken, 1) << "the system heap";
#endif
}

// The controller with three link layers still fading, blends on the main layer and on
// the layers below, a remap table and mirror pairs: after two warm frames, thirty
// frames of Pre and Main (and the displacement the owner reads) take no memory.
TEST_F(MotionTest, MainFramesAllocateNothing)
{
    static const int32_t kRemap[3] = {0, 1, 2};
    static const int32_t kPairs[1][2] = {{1, 2}};
    mu->SetRemapTable(kRemap, 3);
    ASSERT_EQ(1, mu->SetMirrorPairs(kPairs, 1));
    const int items[] = {motionkit::kWalk, motionkit::kTurn, motionkit::kSlowWalk, motionkit::kWalk};
    for (int item : items) {
        mu->SetHokanFrame(200.0f); // every older layer is still fading when the count ends
        ASSERT_EQ(1, mu->ChangeMotion(item, 1));
        for (int slot = 0; slot < 2; ++slot) {
            SMotionBlendParts& b = mu->m_Main.m_Blend[slot];
            b.m_pMotion = MotionItem(slot ? motionkit::kTurn : motionkit::kNod);
            b.m_nLoopKind = 2;
            b.m_fSpeed = 1.5f;
        }
        Steps(2);
    }
    KfVectorNNGL diff;
    long taken = 0;
    {
        AllocationCount count;
        for (int f = 0; f < 30; ++f) {
            Step(*mu);
            mu->GetMotionDiff(&diff);
        }
        taken = count.Taken();
    }
    EXPECT_EQ(0, taken);
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(nullptr, mu->m_Link[k].m_pMotion) << "layer " << k << " was measured fading";
        EXPECT_NE(nullptr, mu->m_Link[k].m_Blend[0].m_pMotion) << "layer " << k << " carries its blends";
    }
}

// A row of four swinging strands, the inner two rolled by their side vectors, coming
// down onto a capsule: after two warm frames, thirty frames take no memory.
TEST_F(JointTest, ChainStepsAllocateNothing)
{
    Capsule({0.5, 0.3, -1}, {0.5, 0.3, 4}, 0.4f);
    StrandRow row(4);
    row.Step(&base_);
    row.Step(&base_);
    long taken = 0;
    {
        AllocationCount count;
        for (int f = 0; f < 30; ++f)
            row.Step(&base_);
        taken = count.Taken();
    }
    EXPECT_EQ(0, taken);
    // The strands came down onto the capsule: the push-out ran while counting.
    KfVectorNNGL tip;
    row.Joint(1)->m_pJoint->GetPos(&tip, &base_);
    EXPECT_GE(std::hypot(tip.x - 0.5, tip.y - 0.3), 0.4 - 1e-3);
    EXPECT_LT(tip.y, 0.95f);
}

// A zako of k2's figure walking on the stand-in floor, its bone list with two
// accessories: the pose it hands its display objects is built in one buffer of its
// own, taken on the first frame; thirty whole frames after it (floor probe, shadow,
// grades, pose copy) take no memory.
TEST_F(ZakoTest, ZakoFramesAllocateNothingAfterTheFirst)
{
    TestZako* z = MakeZako(0, 0.0f, 0.0f, 0.0f);
    z->InitPartsTable(2);
    z->accessories.reserve(100);  // the test's own record of the accessories asked for
    ASSERT_EQ(1, z->ChangeMotion(zakokit::kFirstMotionItem));
    auto step = [&] {
        z->EnemyPre();
        z->EnemyMain();
        z->MainOut();
    };
    long taken = 0;
    {
        AllocationCount count;
        step();
        taken = count.Taken();
    }
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_GE(taken, 1) << "the first frame takes the buffer";
#endif
    {
        AllocationCount count;
        for (int f = 0; f < 30; ++f)
            step();
        taken = count.Taken();
    }
    EXPECT_EQ(0, taken);
    EXPECT_EQ(31u * 2u, z->accessories.size()) << "the buffer was built every frame";
    EXPECT_LT(0.0f, z->m_ShadowSize) << "the shadow was measured";
    EXPECT_FLOAT_EQ(0.0f, z->m_FloorHeight);
}

} // namespace
