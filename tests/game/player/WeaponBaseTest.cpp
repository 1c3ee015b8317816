// The stage-6 boss's weapon list: weapons enter the first empty entry of their owner's
// ten and leave it when destroyed, the owner ends them all by walking its list, and an
// owner destroyed first leaves its weapons writing into nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/WeaponBase.h"

namespace {

// A weapon that logs its calls; Destroy ends it when asked to.
class LoggingWeapon : public CWeaponBase {
public:
    LoggingWeapon(CWeaponList* owner, std::vector<std::string>* log, std::string name, bool endsOnDestroy = false)
        : CWeaponBase(owner), log_(log), name_(std::move(name)), ends_(endsOnDestroy)
    {
    }
    void KillTask() override { log_->push_back("kill " + name_); }
    void Destroy() override
    {
        log_->push_back("destroy " + name_);
        if (ends_)
            delete this;
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
    bool ends_;
};

TEST(WeaponBaseTest, WeaponsTakeTheFirstEmptyOfTenEntriesAndLeaveWhenDestroyed)
{
    std::vector<std::string> log;
    CWeaponList owner;
    std::vector<LoggingWeapon*> weapons;
    for (int i = 0; i < WEAPON_LIST_SIZE; ++i)
        weapons.push_back(new LoggingWeapon(&owner, &log, std::to_string(i)));
    for (int i = 0; i < WEAPON_LIST_SIZE; ++i)
        EXPECT_EQ(weapons[size_t(i)], owner.m_pWeapon[i]);
    LoggingWeapon extra(&owner, &log, "extra");
    EXPECT_EQ(WEAPON_LIST_SIZE, owner.Count()) << "an eleventh is not listed";
    EXPECT_EQ(&owner, extra.m_pOwner);

    delete weapons[3];
    EXPECT_EQ(nullptr, owner.m_pWeapon[3]);
    EXPECT_EQ(WEAPON_LIST_SIZE - 1, owner.Count());
    LoggingWeapon later(&owner, &log, "later");
    EXPECT_EQ(&later, owner.m_pWeapon[3]) << "the first empty entry";

    // A weapon's own entries only: the unlisted one's end clears nothing.
    for (int i = 0; i < WEAPON_LIST_SIZE; ++i)
        if (i != 3)
            delete weapons[size_t(i)];
    EXPECT_EQ(1, owner.Count());
    LoggingWeapon orphan(nullptr, &log, "orphan");
    EXPECT_EQ(nullptr, orphan.m_pOwner);
}

TEST(WeaponBaseTest, TheOwnerDestroysItsListedWeaponsInListOrderEvenAsTheyEnd)
{
    std::vector<std::string> log;
    CWeaponList owner;
    new LoggingWeapon(&owner, &log, "a", true);
    LoggingWeapon b(&owner, &log, "b");
    new LoggingWeapon(&owner, &log, "c", true);
    owner.DestroyWeapons();
    EXPECT_EQ((std::vector<std::string>{"destroy a", "destroy b", "destroy c"}), log);
    EXPECT_EQ(1, owner.Count()) << "the two that ended left the list";
    EXPECT_EQ(&b, owner.m_pWeapon[1]);
}

TEST(WeaponBaseTest, AWeaponOutlivingItsOwnerWritesIntoNothing)
{
    std::vector<std::string> log;
    auto* owner = new CWeaponList;
    auto* first = new LoggingWeapon(owner, &log, "first");
    auto* second = new LoggingWeapon(owner, &log, "second");
    delete second;
    delete owner;
    EXPECT_EQ(nullptr, first->m_pOwner);
    delete first; // reads and writes no freed list (the asan preset checks)
    EXPECT_TRUE(log.empty());
}

} // namespace
