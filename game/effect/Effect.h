// Embedded effects that follow a matrix source: a matrix, a posed model (object and
// motion) or a model's node matrices. CEffectTask and CMatrixEffectTask wrap one in a
// task; the latter follows its own copy of a matrix.
#pragma once

#include "kf_varn/KfTypes.h"
#include "task/MlTask.h"

class CAvpDiamante;
class CTrunk;
class SpkCordinateObject;
struct NNS_MOTION;
struct NNS_OBJECT;

class IVehicleMatrix {
public:
    virtual ~IVehicleMatrix() = default;
    virtual KfMatrixNNGL* VehicleGetMatrix() = 0;
};

// The pose is split over four calls, so an implementation must answer them from the same state: a
// frame belongs to the motion returned beside it.
class IVehicleObject {
public:
    virtual ~IVehicleObject() = default;
    virtual KfMatrixNNGL* VehicleGetMatrix() = 0;
    virtual NNS_OBJECT* VehicleGetObject() = 0;
    virtual NNS_MOTION* VehicleGetMotion() = 0;
    virtual float VehicleGetFrame() = 0;
};

class IVehicleMatrixShot {
public:
    virtual ~IVehicleMatrixShot() = default;
    virtual KfMatrixNNGL* VehicleGetMatrix() = 0;
    virtual KfMatrixNNGL* VehicleGetMatrixShot() = 0;
};

// Each kind of source has its own Start overload and its own pointer. The source interfaces share
// no base, so an object that implements two of them needs a cast to pick the overload.
class CEffect {
public:
    CEffect();
    virtual ~CEffect();

    void Start(CAvpDiamante* set, int trunk, IVehicleMatrix* source);
    void Start(CAvpDiamante* set, int trunk, IVehicleObject* source);
    void Start(CAvpDiamante* set, int trunk, IVehicleMatrixShot* source);
    void MainOut();
    void Post();
    void Draw();
    int IsEnd();
    void End();

    CTrunk* m_trunk;
    int32_t m_trunkNo;
    int32_t m_env;
    float m_timeScale;
    SpkCordinateObject* m_coordinate;
    IVehicleMatrix* m_matrixSource;
    IVehicleObject* m_objectSource;
    IVehicleMatrixShot* m_shotSource;
};

// The effect is a member, so it is destroyed with the task. An IVehicleObject has no constructor
// here and goes to CEffect::Start directly.
class CEffectTask : public MlTask {
public:
    CEffectTask(MlTask* parent, CAvpDiamante* set, int trunk, IVehicleMatrix* source);
    CEffectTask(MlTask* parent, CAvpDiamante* set, int trunk, IVehicleMatrixShot* source);
    ~CEffectTask() override = default;

    void MainOut() override;
    void Draw() override;
    void Post() override;
    void Kill() override;

    CEffect m_effect;
};

// The task is its own matrix source. Bases are built before members, so while the CEffectTask
// constructor runs m_matrix is not yet set and must not be read; on destruction the matrix is gone
// before m_effect is destroyed.
class CMatrixEffectTask : public CEffectTask, public IVehicleMatrix {
public:
    CMatrixEffectTask(MlTask* parent, CAvpDiamante* set, int trunk, const KfMatrixNNGL& matrix);
    ~CMatrixEffectTask() override = default;

    KfMatrixNNGL* VehicleGetMatrix() override { return &m_matrix; }

    KfMatrixNNGL m_matrix;
};
