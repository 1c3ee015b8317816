// A holder the stage-5 boss cannot allocate is left out: its attack goes on without it
// and the holder's pointer stays empty. This file replaces the program's operator new
// and delete so that allocations of one size can be made to fail; it compiles on its
// own, so that no batched test file sees the replacements.
#include <cstdlib>
#include <new>

#include "tests/fixtures/MallocDeletes.h"
#include "tests/game/bosses/stage5/St5BossKit.h"

namespace {

// While non-zero, allocations of exactly this many bytes fail.
std::size_t g_failingSize = 0;

bool Failing(std::size_t bytes) { return g_failingSize != 0 && bytes == g_failingSize; }

// Allocations of one size fail while it lives.
class FailingAllocations {
public:
    explicit FailingAllocations(std::size_t bytes) { g_failingSize = bytes; }
    ~FailingAllocations() { g_failingSize = 0; }
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

} // namespace

// Every plain form is replaced, and the deletes with them (MallocDeletes.h), so that a
// sanitizer sees malloc and free paired.
void* operator new(std::size_t bytes)
{
    if (Failing(bytes))
        throw std::bad_alloc();
    if (void* p = std::malloc(bytes ? bytes : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) { return ::operator new(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    return Failing(bytes) ? nullptr : std::malloc(bytes ? bytes : 1);
}
void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept { return ::operator new(bytes, tag); }

namespace st5 {

// Each attack's kept holder (knife, shock or tornado) fails to be made at the step that
// starts it: the step goes on as it would (opening the cancel window where it does) and
// the pointer stays empty.
TEST_F(St5BossTest, AnAttackGoesOnWithoutAHolderThatCannotBeMade)
{
    RecordedSt5Boss* boss = Make();
    ASSERT_NE(nullptr, boss);
    Frames(2);
    struct Case {
        int state;
        void (CST5BOSSAI::*exec)();
        CST5BOSSACR** slot;
        float time;
        int window; // the step also opens the cancel window
    };
    const Case cases[] = {
        {ST5BOSS_ATK01A, &CST5BOSSAI::ST5BOSS_ATK01A_Exec, &spCST5BOSSACR_KNIFE01A, 56.0f, 1},
        {ST5BOSS_ATK01B, &CST5BOSSAI::ST5BOSS_ATK01B_Exec, &spCST5BOSSACR_KNIFE01B, 51.0f, 0},
        {ST5BOSS_ATK02, &CST5BOSSAI::ST5BOSS_ATK02_Exec, &spCST5BOSSACR_KNIFE02, 56.0f, 1},
        {ST5BOSS_ATK03, &CST5BOSSAI::ST5BOSS_ATK03_Exec, &spCST5BOSSACR_SHOCK01, 91.0f, 1},
        {ST5BOSS_ATK04, &CST5BOSSAI::ST5BOSS_ATK04_Exec, &spCST5BOSSACR_TORNADO, 151.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_EQ(1, boss->SetState(c.state, STATELV_NORMAL));
        Frames(1);
        ASSERT_EQ(c.state, boss->m_State);
        St5BossAcr_Kill(c.slot);
        boss->OffCancelMode();
        boss->m_iAtkStep = 0;
        boss->m_fStateTime = c.time;
        {
            FailingAllocations failing(sizeof(CST5BOSSACR_KNIFE01A));
            EXPECT_NO_THROW((boss->*c.exec)());
        }
        EXPECT_EQ(nullptr, *c.slot);
        EXPECT_EQ(1, boss->m_iAtkStep);
        EXPECT_EQ(c.window, boss->m_bCancelMode);
    }
}

} // namespace st5
