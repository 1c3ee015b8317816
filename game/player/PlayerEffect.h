// The impacts of players' shots: where a shot stops at a wall, an authored effect
// chosen by the wall's material and, for some materials, a bullet-mark model stuck to
// the surface; where it hits nothing, a short trail flying on along the shot. Each is
// a small task under the player manager, held in one of its impact slots, that plays
// its effect, draws its mark and vanishes when its life runs out.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class AckTrunk;
class HyObject3D;

constexpr int PLEFF_KIND_NUM = 17;
constexpr int PLEFF_KIND_TRAIL = 0;
constexpr int PLEFF_MATERIAL_NUM = 16;
constexpr float PLEFF_LIFE = 3000.0f;
constexpr float PLEFF_TRAIL_LIFE = 120.0f;
// A full table gives up a slot only to an effect with less life left than this.
constexpr float PLEFF_REUSE_LIFE = 3001.0f;
// Marks closer than this to an existing mark are not made.
constexpr float PLEFF_MARK_SPACING = 0.7f;
// How far a mark sits off its surface, along the normal.
constexpr float PLEFF_MARK_LIFT = 0.2f;
constexpr float PLEFF_TRAIL_START = 100.0f;
constexpr float PLEFF_TRAIL_SPEED = 15.0f;
// The effects play in the game scene under the background light set.
constexpr int PLEFF_ENV = 5;
constexpr int PLEFF_LIGHT_SCENE = 1;

// What a kind shows: the bullet mark's 3D object of data bank 60 (-1 none) and the
// effect number in the player manager's effect data set.
struct PlEffKindInfo {
    int32_t markObject;
    int32_t effect;
};
extern const PlEffKindInfo PlEffKindTable[PLEFF_KIND_NUM];

class CPlayerEffect : public MlTask {
public:
    // Parent (the player manager), slot, kind, position, direction: the surface
    // normal, or for the trail the shot's direction.
    CPlayerEffect(MlTask* parent, CPlayerEffect** slot, int kind, KfVectorNNGL* pos, KfVectorNNGL* dir);
    ~CPlayerEffect() override;

    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;

    // Clears its slot and kills itself.
    void Vanish();

    CPlayerEffect** m_ppSlot;
    int32_t m_EffKind;
    float m_Life;
    int32_t m_bMark;
    KfMatrixNNGL m_Matrix;
    KfMatrixNNGL m_MarkMatrix;
    HyObject3D* m_pMarkObj;
    int32_t m_bPlay;
    AckTrunk* m_pTrunk;
};

// The impact kind of a wall hit by its material and surface normal, or -1 when that
// material shows none (also for a material outside 0 to 15).
int PlayerEffect_GetKind(int material, const KfVectorNNGL& normal);
// The unit matrix at `pos` turned so that its z axis points along `dir`.
void PlayerEffect_Orient(KfMatrixNNGL* out, const KfVectorNNGL& pos, const KfVectorNNGL& dir);
// The slot a new impact takes among `count`: the first empty one, else the one whose
// effect has the least life left below PLEFF_REUSE_LIFE (that effect vanishes at
// once); null when none may be given up.
CPlayerEffect** PlayerEffect_ChooseSlot(CPlayerEffect** slots, int count);
// An impact of the kind in a slot of the player manager; null without manager, slot
// or memory.
CPlayerEffect* PlayerEffect_Make(int kind, const KfVectorNNGL& pos, const KfVectorNNGL& dir);
// What the attack scan leaves: an impact at a wall hit, by material; a trail for a
// shot from `origin` along `dir` that hit nothing. Nothing without a player manager.
CPlayerEffect* PlayerEffect_Impact(int material, const KfVectorNNGL& pos, const KfVectorNNGL& normal);
CPlayerEffect* PlayerEffect_ShotTrail(const KfVectorNNGL& origin, const KfVectorNNGL& dir);
