// Boss effect tasks: an optional life time, death with the boss fight script, and two
// forms: CAcrCoordinate follows its owner enemy (its base position, rotation and
// node pose, or a followed matrix) in the game scene; CAcrStandard runs in the UI
// environment 14. The boss effect classes derive from them and set their fields.
#pragma once

#include <cstdint>

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class CAvpDiamante;
class CTrunk;
class HyObject3D;
class SpkCordinateObject;

class CAcrBase : public MlTask {
public:
    CAcrBase(MlTask* parent, unsigned timed, float life);
    ~CAcrBase() override;

    void Main() override = 0;
    void MainOut() override {}
    void Draw() override = 0;
    void Post() override = 0;
    void PostOut() override;

    uint32_t m_timed;
    float m_life;
    float m_elapsed;
    int32_t m_hidden;

    // The trunk this task plays, or null; it reads the data of the set it started from.
    virtual CTrunk* PlayedTrunk() const = 0;

private:
    friend void Acr_EndTrunksOf(const CAvpDiamante* set);
    // Every live boss effect task, newest first.
    CAcrBase* m_pNextLive = nullptr;
    CAcrBase* m_pPrevLive = nullptr;
};

// Ends every boss effect task whose trunk plays from the set's data. The boss manager
// calls it before it frees a set: a fight's set-up frees the sets while effects started
// before it (the boss's own, made when it was created) still play from them.
void Acr_EndTrunksOf(const CAvpDiamante* set);

class CAcrCoordinate : public CAcrBase {
public:
    CAcrCoordinate(MlTask* parent, unsigned timed, float life);
    ~CAcrCoordinate() override;

    void Main() override {}
    void MainOut() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    void SetOffsetMat(const KfMatrixNNGL& m) { m_offset = m; }
    CTrunk* PlayedTrunk() const override { return m_trunk; }
    // Starts trunk `trunk` of the boss's effect set (set 0 of the boss manager), drawn
    // over `model`'s nodes, or in the holder's matrix without a model. Nothing starts
    // without the set's data or when the spangle heap is full.
    void StartBossTrunk(HyObject3D* model, int trunk);

    int32_t m_colorOverride;
    float m_color[4]; // alpha, red, green, blue
    CTrunk* m_trunk;
    KfMatrixNNGL* m_followed;
    KfMatrixNNGL m_offset;
    int32_t m_nodeMode;
    SpkCordinateObject* m_coordinate;
    HyObject3D* m_model;
};

class CAcrStandard : public CAcrBase {
public:
    CAcrStandard(MlTask* parent, unsigned timed, float life);
    ~CAcrStandard() override;

    void Main() override;
    void Draw() override;
    void Post() override;
    void Kill() override;
    CTrunk* PlayedTrunk() const override { return m_trunk; }

    CTrunk* m_trunk;
};
