// The send-param and material colour modules as the registry holds them, for tests
// and fuzz targets until the system registration enters them, and probe receivers
// that keep what senders send them.
#pragma once

#include <cstdio>
#include <string>

#include "tests/utility/mistrel/momentum/AcmKit.h"
#include "utility/mistrel/momentum/acm_matcolor.h"
#include "utility/mistrel/momentum/acm_sendparam.h"

inline constexpr AcmModuleClass kAcmSendParamClasses[] = {
    {_acmSendParamNormal::SetUp, _acmSendParamNormal::GetId, "SPNR"},
    {_acmSendParamAdd::SetUp, _acmSendParamAdd::GetId, "SPAD"},
    {_acmSendParamAccel::SetUp, _acmSendParamAccel::GetId, "SPAC"},
    {_acmSendParamSin::SetUp, _acmSendParamSin::GetId, "SPAD"},
    {_acmSendParamRandomNormal::SetUp, _acmSendParamRandomNormal::GetId, "SRNR"},
    {_acmSendParamRandomAdd::SetUp, _acmSendParamRandomAdd::GetId, "SRAD"},
    {_acmSendParamRandomAccel::SetUp, _acmSendParamRandomAccel::GetId, "SRAC"},
    {_acmSendParamRandomSin::SetUp, _acmSendParamRandomSin::GetId, "SRSI"},
    {_acmSendParamGoal::SetUp, _acmSendParamGoal::GetId, "SPGL"},
    {_acmSendParamAddGoal::SetUp, _acmSendParamAddGoal::GetId, "SPAG"},
    {_acmSendParamSpline::SetUp, _acmSendParamSpline::GetId, "SPSP"},
    {_acmSendParamRandomGoal::SetUp, _acmSendParamRandomGoal::GetId, "SPRG"},
    {_acmSendParamEqualSpace::SetUp, _acmSendParamEqualSpace::GetId, "SPES"},
};

inline constexpr AcmModuleClass kAcmMaterialColorClasses[] = {
    {_acmMaterialColorNormal::SetUp, _acmMaterialColorNormal::GetId, "MMCN"},
    {_acmMaterialColorSin::SetUp, _acmMaterialColorSin::GetId, "MMCS"},
    {_acmMaterialColorRandomNormal::SetUp, _acmMaterialColorRandomNormal::GetId, "MCRN"},
    {_acmMaterialColorRandomSin::SetUp, _acmMaterialColorRandomSin::GetId, "MCRS"},
    {_acmMaterialColorGoal::SetUp, _acmMaterialColorGoal::GetId, "MMCG"},
    {_acmMaterialColorRandomGoal::SetUp, _acmMaterialColorRandomGoal::GetId, "MCRG"},
    {_acmMaterialColorSetByCamDist::SetUp, _acmMaterialColorSetByCamDist::GetId, "MCCD"},
    {_acmMaterialColorSetByCamDire::SetUp, _acmMaterialColorSetByCamDire::GetId, "MCCD"},
};

constexpr unsigned int kAcmAddingReceiverId = 9200;
constexpr unsigned int kAcmReplacingReceiverId = 9201;

// A receiver of four values, added (9200) or replacing (9201), cleared to 0. Its
// update keeps what the frame sent: each call as "index=value " in `calls`, and the
// values as they stood.
class AcmProbeReceiver : public _ackMomBase {
public:
    AcmProbeReceiver(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l, bool add)
        : _ackMomBase(t, b, l), m_params(add)
    {
        m_tag = SpkMakeTag("PRCV");
    }
    static _ackMomBase* SetUpAdding(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
    {
        return new AcmProbeReceiver(t, b, l, true);
    }
    static _ackMomBase* SetUpReplacing(_ackTrunkStatus* t, _ackBranchStatus* b, _ackLeafStatus* l)
    {
        return new AcmProbeReceiver(t, b, l, false);
    }
    void SetExternControlParam(unsigned int index, float value) override
    {
        char call[48];
        std::snprintf(call, sizeof call, "%u=%g ", index, double(value));
        m_pending += call;
        m_params.Set(index, value);
    }
    void ClearExternControlParam() override
    {
        m_pending.clear();
        m_params.Clear();
    }
    // Runs every frame (the record keeps calling): what the senders before it sent.
    void Exec(SpMatrix*, float) override
    {
        calls = m_pending;
        for (int i = 0; i < 4; ++i) values[i] = m_params.value[i];
    }

    std::string calls;
    float values[4] = {};

private:
    std::string m_pending;
    AcmExternParams<4> m_params;
};

// 1 when every class and both probes were entered.
inline int AcmAttachSendModules(AckMomServer* server)
{
    int ok = 1;
    for (const AcmModuleClass& c : kAcmSendParamClasses) ok &= server->AttachMomentum(c.setUp, c.getId);
    for (const AcmModuleClass& c : kAcmMaterialColorClasses) ok &= server->AttachMomentum(c.setUp, c.getId);
    ok &= server->AttachMomentum(AcmProbeReceiver::SetUpAdding, [] { return kAcmAddingReceiverId; });
    ok &= server->AttachMomentum(AcmProbeReceiver::SetUpReplacing, [] { return kAcmReplacingReceiverId; });
    return ok;
}
