// The fog manager: the fog of render environment 5 (the game scene), set at once or
// eased over frames. The fog lives in the environment's current attribute and in its
// attribute B (which the spangle layer draws with), so it outlives the manager; the
// fog colour also becomes the screen's back colour.
#pragma once

#include <cstdint>

#include "task/MlTask.h"

class CFogMgr : public MlTask {
public:
    explicit CFogMgr(MlTask* parent);
    ~CFogMgr() override;
    void Main() override;
    void Draw() override {}

    // ease with fog already on starts a change over frames; otherwise at once. Equal
    // start and end keep the distances. 0 without environment 5.
    int FogSet(float r, float g, float b, float start, float end, unsigned ease, float frames);
    int FogOff();
    void SetFogEnable(unsigned on);
    int GetFogEnable() const;

    int m_Active;
    float m_Remaining;
    float m_Duration;
    float m_ToColor[3];
    float m_ToStart, m_ToEnd;
    float m_FromColor[3];
    float m_FromStart, m_FromEnd;

private:
    void Apply(const float rgb[3], float start, float end);
};

extern CFogMgr* pFogMgr;

void new_FogMgr(MlTask* parent);

// Free forms; nothing (or 0) without the manager.
int FogMgr_FogOff();
void FogMgr_SetFogEnable(unsigned on);
int FogMgr_GetFogEnable();
