// The base of the ZH zako family: human zako that leap at the camera. It chooses the
// next attack as a direct catch before a plain attack, and sweeps four body spheres
// against the background each frame, so that a body flying fast cannot pass a wall
// between two frames.
#pragma once

#include <cstdint>
#include <new>

#include "game/enemy/ZakoHuman.h"

constexpr int ZH_CATEGORY = 5;
// The swept nodes and their radii in tenths of a unit.
constexpr int ColNodeList[4] = {31, 25, 36, 3};
constexpr float ColNodeRad[4] = {16.0f, 20.0f, 20.0f, 22.0f};
constexpr float ZH_COL_NODE_RAD_UNIT = 0.1f;

// The enemy manager's factory of a class.
template <class T> CZakoBase* Zh_Create(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot)
{
    return new (std::nothrow) T(parent, record, slot);
}

class CZakoHumanZH : public CZakoHuman {
public:
    CZakoHumanZH(MlTask* parent, SEnemyCreateParam* record, CZakoBase** slot);

    // 3 a granted direct catch, 4 a granted attack, else 5.
    int GetMyNextAttack() override;
    int ColiCheckWall() override;
};
