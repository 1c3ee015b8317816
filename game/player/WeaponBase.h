// The stage-6 boss's thrown weapons and the list they are kept in. Each weapon is a
// task first and a CWeaponBase second; constructed, it enters its owner's list of 10,
// destroyed, it leaves it. The owner walks the list to end its weapons (when an attack
// ends, for example). The list is the owner's side of the bond: when the owner goes
// first, it tells its weapons, so a weapon that outlives it writes into nothing.
#pragma once

class CWeaponBase;

constexpr int WEAPON_LIST_SIZE = 10;

class CWeaponList {
public:
    CWeaponList();
    ~CWeaponList();
    CWeaponList(const CWeaponList&) = delete;
    CWeaponList& operator=(const CWeaponList&) = delete;

    // Destroy on every listed weapon, in list order.
    void DestroyWeapons();
    // Listed weapons.
    int Count() const;

    CWeaponBase* m_pWeapon[WEAPON_LIST_SIZE];
};

class CWeaponBase {
public:
    // Enters the first empty entry of the owner's list; with all 10 taken, or without
    // an owner, the weapon is not listed.
    explicit CWeaponBase(CWeaponList* owner);
    // Clears every entry of the owner's list that points to this weapon.
    virtual ~CWeaponBase();
    CWeaponBase(const CWeaponBase&) = delete;
    CWeaponBase& operator=(const CWeaponBase&) = delete;

    virtual void KillTask() = 0;
    virtual void Destroy() = 0;
    virtual void CollisionEnable() {}
    virtual void CollisionDisable() {}

    // Null once the owner is gone.
    CWeaponList* m_pOwner;
};
