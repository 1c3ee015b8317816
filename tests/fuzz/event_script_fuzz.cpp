// fuzz-libs: game_code contentkit_events
// Script words that the build's script check accepts, run by the event manager with
// the managers a stage has (those the game starts for a game, under a mode task of
// their own that dies after each input, and the game manager beside the tree, on the
// stage the input names): entered as a stage script (label 2) or as an extra script
// (label 0) and stepped for a bounded number of frames. No bank is loaded, so every
// command that names content meets a bank, item or type it has to refuse. The words
// sit in a heap block of their own size, so that the interpreter reading past the
// script is caught; every frame has to end.
//
// Input: a byte (bits 0-3 frames to run less one, bits 4-5 the frame step 0.5, 1, 2.5
// or 4, bit 6 an extra script), a byte giving the record that label 2 marks (and, by
// its value modulo 6, the stage), then the words (little-endian).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/frame/app/FrameRateMgr.h"
#include "game/frame/camera/CamMgr.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "game/frame/mode/GameMgr.h"
#include "game/frame/shared/CreditMgr.h"
#include "game/frame/sound/SoundMgr.h"
#include "game/player/GunMgr.h"
#include "game/player/collision/BgColliMgr.h"
#include "game/player/collision/CollisionFile.h"
#include "game/stage/events/EvtMgr.h"
#include "graphics/HyObjectManager.h"
#include "sofdec/MlSfdBase.h"
#include "system/IzError.h"
#include "task/MlTask.h"
#include "tools/contentkit/events/CkEventScript.h"

namespace {

// Rows of each scene table, every one the input's script: a scene change goes to one.
constexpr int kRows = 16;

MlTaskSystem* s_tasks = nullptr;
MlTaskSystem* s_side = nullptr;
CFrameRateMgr s_rate;

void Quiet(const char*) {}

bool Start()
{
    _hyObjectManagerOpenLibrary();
    _hyObjectManagerInit(nullptr);
    DataMgr_Init();
    JobMgr_Init();
    SoundMgr_Init();
    IzErrorSetOutputCallback(&Quiet);
    IzErrorSetOutputMode(IZ_ERROR_OUTPUT_CALLBACK);
    CamMgrInit();
    MlSfdSystemSetup(60.0f, 1);
    pFrameRateMgr = &s_rate;
    s_tasks = new MlTaskSystem;
    // The cabinet's own managers live beside the mode, as under the mode controller.
    s_side = new MlTaskSystem;
    MlTask* global = new MlTask(s_side);
    new_CreditMgr(global);
    new_GunMgr(global);
    return pCreditMgr && pGunMgr;
}

void Frame(MlTaskSystem* tasks)
{
    tasks->ExecPre();
    tasks->ExecMain();
    tasks->ExecPost();
    tasks->ExecCleanUp();
}

// The offsets at which records start, in order.
std::vector<int32_t> RecordStarts(const std::vector<int32_t>& words)
{
    std::vector<int32_t> starts;
    for (size_t at = 0; at + 2 <= words.size();) {
        starts.push_back(int32_t(at));
        const int32_t count = words[at + 1];
        if (count < 0 || size_t(count) > words.size() - at - 2)
            break;
        at += 2 + size_t(count);
    }
    return starts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = Start();
    if (!ready)
        __builtin_trap();
    if (size < 2 + 8)
        return 0;
    const int frames = 1 + (data[0] & 15);
    static const float kSteps[4] = {0.5f, 1.0f, 2.5f, 4.0f};
    const float step = kSteps[(data[0] >> 4) & 3];
    const bool extra = (data[0] & 0x40) != 0;
    std::vector<int32_t> words((size - 2) / 4);
    std::memcpy(words.data(), data + 2, words.size() * 4);
    const std::vector<int32_t> starts = RecordStarts(words);
    if (starts.empty())
        return 0;
    const EventLabel labels[3] = {{0, 0}, {1, 0}, {2, starts[data[1] % starts.size()]}};
    if (!CkCheckEventWords(words.data(), words.size(), labels, 3, kRows).empty())
        return 0;

    // The script in a block of exactly its size; every table row is this script.
    int32_t* script = new int32_t[words.size()];
    std::memcpy(script, words.data(), words.size() * 4);
    const EventTableRow row = {script, labels, 3};
    const std::vector<EventTableRow> scenes(kRows, row);
    const EventTableRow* stage[kEventStageTables];
    int32_t rows[kEventStageTables];
    for (int i = 0; i < kEventStageTables; ++i) {
        stage[i] = scenes.data();
        rows[i] = kRows;
    }
    const EventTableRow extraRows[kExtraEventRows] = {row, row, row};
    const SEventTables tables = {stage, rows, extraRows};
    EvtMgr_InstallTables(&tables);

    s_rate.m_StepF = step;
    MlTask side(s_side);
    CGameMgr* game = new CGameMgr(&side);
    game->m_Stage = data[1] % 6;
    MlTask* mode = new MlTask(s_tasks);
    GameInitMgr(mode);
    CEvtMgr* evt = pEvtMgr;
    if (evt == nullptr)
        __builtin_trap();
    if (extra)
        evt->SetExtraEventTable(int(data[1]) % kExtraEventRows);
    else
        evt->SetEventTable(0, 0);
    for (int i = 0; i < frames; ++i) {
        Frame(s_tasks);
        if (g_pJobMgr)
            g_pJobMgr->DoAJob();
    }
    // The mode ends as a mode change ends it; what the managers leave behind that is
    // not theirs goes with it.
    mode->KillFamily();
    mode->Kill();
    s_tasks->ExecCleanUp();
    // The movies the mode let go are deleted by the movie server's next frames.
    for (int i = 0; i < 8 && MlSfdIsExistInstance(); ++i)
        MlSfdSystemServer();
    // And the framework objects (lights, models) by the object manager's.
    for (int i = 0; i < 8 && HyObjectManagerGetDestroyedContainerCount() > 0; ++i)
        _hyObjectManagerServer();
    g_pJobMgr->ReqFreeAllDataBank();
    g_pJobMgr->Flush();
    // Every input starts from banks never asked for.
    DataMgr_Init();
    JobMgr_Init();
    CBgColliMgr::DestroyBgCollisionAll();
    CCollisionFileManage::DestroyAll();
    delete game;
    EvtMgr_InstallTables(nullptr);
    delete[] script;
    Advertise_Finish_flag = 0;
    Ending_Finish_flag = 0;
    return 0;
}
