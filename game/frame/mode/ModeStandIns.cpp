#include "game/frame/mode/ModeStandIns.h"

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/ModeCtrl.h"
#include "game/frame/shared/ConfigMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "kf_varn/KfPrint.h"
#include "platform/PlSystem.h"

#include <cstring>
#include <new>

namespace {

const ModeStandInDef kRanking = {"RANKING", MODESTANDIN_UNITS, 600.0f, nullptr, {-1, -1}};

} // namespace

CModeStandIn::CModeStandIn(MlTask* parent, const ModeStandInDef& def)
    : MlTask(parent), m_Def(def), m_Timer(0.0f), m_Frames(0), m_Done(0)
{
    SoundMgr_ClearOnGame();
    for (int bank : m_Def.banks)
        if (bank >= 0 && g_pJobMgr)
            g_pJobMgr->ReqEntryDataBank(bank, 0, unsigned(DataMgr_GetDataBankBind(bank)));
    if (m_Def.marker)
        PlCreateMarkerFile(m_Def.marker);
}

CModeStandIn::~CModeStandIn() = default;

void CModeStandIn::Main()
{
    if (!m_Done) {
        switch (m_Def.end) {
        case MODESTANDIN_UNITS_BANKS:
            for (int bank : m_Def.banks)
                if (bank >= 0 && !DataMgr_IsLoadDataBank(bank))
                    return;
            [[fallthrough]];
        case MODESTANDIN_UNITS:
            m_Done = m_Timer > m_Def.length;
            m_Timer += FrameRateMgr_GetDiffByVcntf();
            break;
        case MODESTANDIN_FRAMES:
            m_Done = ++m_Frames >= int(m_Def.length);
            break;
        case MODESTANDIN_NEVER:
            break;
        }
    }
    if (m_Done)
        ModeCtrl_SetNextMode(ModeCtrl_WalkNextMode(GetMainMode()));
}

void CModeStandIn::Draw() { ModeStandIn_DrawName(m_Def.name); }

void ModeStandIn_DrawName(const char* name)
{
    unsigned width = 0, height = 0;
    ConfigMgr_GetScreenSize(&width, &height);
    const int rows = ConfigMgr_GetScreenRatio() == 1 ? 30 : 24;
    const int cellW = int(width / 80), cellH = int(height / unsigned(rows));
    const int len = int(std::strlen(name));
    KfPrint((80 - len) / 2 * cellW, (rows / 2 - 1) * cellH, "%s", name);
}

MlTask* ModeStandIn_Create(const ModeStandInDef& def)
{
    if (!ModeCtrl)
        return nullptr;
    auto* task = new (std::nothrow) CModeStandIn(ModeCtrl, def);
    ModeCtrl->m_pModeTask = task;
    return task;
}

MlTask* NewRANKING() { return ModeStandIn_Create(kRanking); }
