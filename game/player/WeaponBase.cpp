/*
 * Ties weapons to their owner's list in both directions: a weapon's constructor takes an entry,
 * its destructor empties it, and the list's destructor clears m_pOwner in the weapons it still
 * lists.
 */
#include "game/player/WeaponBase.h"

CWeaponList::CWeaponList() : m_pWeapon{} {}

CWeaponList::~CWeaponList()
{
    for (CWeaponBase* w : m_pWeapon)
        if (w && w->m_pOwner == this)
            w->m_pOwner = nullptr;
}

void CWeaponList::DestroyWeapons()
{
    // A weapon's Destroy may end it, which clears its entry as the walk goes on.
    for (int i = 0; i < WEAPON_LIST_SIZE; ++i)
        if (CWeaponBase* w = m_pWeapon[i])
            w->Destroy();
}

int CWeaponList::Count() const
{
    int n = 0;
    for (const CWeaponBase* w : m_pWeapon)
        n += w != nullptr;
    return n;
}

CWeaponBase::CWeaponBase(CWeaponList* owner) : m_pOwner(owner)
{
    if (!owner)
        return;
    for (CWeaponBase*& entry : owner->m_pWeapon)
        if (!entry) {
            // The return keeps a weapon to one entry; without it every empty entry would take it.
            entry = this;
            return;
        }
}

CWeaponBase::~CWeaponBase()
{
    if (!m_pOwner)
        return;
    for (CWeaponBase*& entry : m_pOwner->m_pWeapon)
        if (entry == this)
            entry = nullptr;
}
