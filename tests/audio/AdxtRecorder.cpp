/*
 * Turns the kit's stream calls into entries in the one shared recorder and answers the getters
 * from the state kept for each handle. Nothing plays: a start, stop or pause is only logged and
 * leaves the status alone, so a test moves the status itself. ADXT_GetStat is logged, while the
 * error, volume, pan and loop getters are not and leave no trace in the call list.
 */
#include "tests/audio/AdxtRecorder.h"

#include <cstdint>

ADXT ADXT_Create(int channels, void* work, int size)
{
    // The work pointer is logged as 1 or 0, since its address differs from run to run. The size
    // goes last here and in ADXT_Create3D, so a test can read it with args.back() for either.
    adxt_recorder::Log("ADXT_Create", {channels, long(reinterpret_cast<intptr_t>(work) != 0), size});
    return adxt_recorder::Make();
}
ADXT ADXT_Create3D(void* work, int size)
{
    adxt_recorder::Log("ADXT_Create3D", {long(reinterpret_cast<intptr_t>(work) != 0), size});
    return adxt_recorder::Make();
}
void ADXT_Destroy(ADXT h)
{
    adxt_recorder::Log("ADXT_Destroy");
    // Forgets the handle's state; asking for it again would make a fresh entry of zeros.
    Adxt().handles.erase(h);
}
void ADXT_SetReloadSct(ADXT, int sectors) { adxt_recorder::Log("ADXT_SetReloadSct", {sectors}); }
void ADXT_StartFname(ADXT, const char* path) { adxt_recorder::Log("ADXT_StartFname", {}, path); }
void ADXT_StartFnameLp(ADXT, const char* path) { adxt_recorder::Log("ADXT_StartFnameLp", {}, path); }
void ADXT_StartAfs(ADXT, int pt, int id) { adxt_recorder::Log("ADXT_StartAfs", {pt, id}); }
void ADXT_StartAfsLp(ADXT, int pt, int id) { adxt_recorder::Log("ADXT_StartAfsLp", {pt, id}); }
void ADXT_StartMem(ADXT, void*) { adxt_recorder::Log("ADXT_StartMem"); }
void ADXT_StartMemIdx(ADXT, void*, int index) { adxt_recorder::Log("ADXT_StartMemIdx", {index}); }
void ADXT_Stop(ADXT) { adxt_recorder::Log("ADXT_Stop"); }
int ADXT_GetStat(ADXT h)
{
    adxt_recorder::Log("ADXT_GetStat");
    return Adxt().State(h).stat;
}
int ADXT_GetErrCode(ADXT h) { return Adxt().State(h).err; }
void ADXT_SetOutVol(ADXT h, int v)
{
    adxt_recorder::Log("ADXT_SetOutVol", {v});
    Adxt().State(h).volume = v;
}
int ADXT_GetOutVol(ADXT h) { return Adxt().State(h).volume; }
void ADXT_SetOutPan(ADXT h, int ch, int pan)
{
    adxt_recorder::Log("ADXT_SetOutPan", {ch, pan});
    // Only two channels have a place in pan; another number is logged but not stored.
    if (ch >= 0 && ch < 2)
        Adxt().State(h).pan[ch] = pan;
}
int ADXT_GetOutPan(ADXT h, int ch) { return ch >= 0 && ch < 2 ? Adxt().State(h).pan[ch] : 0; }
void ADXT_Pause(ADXT, int on) { adxt_recorder::Log("ADXT_Pause", {on}); }
void ADXT_EntryFname(ADXT, const char* path) { adxt_recorder::Log("ADXT_EntryFname", {}, path); }
void ADXT_EntryAfs(ADXT, int pt, int id) { adxt_recorder::Log("ADXT_EntryAfs", {pt, id}); }
void ADXT_SetSeamlessLp(ADXT, int on) { adxt_recorder::Log("ADXT_SetSeamlessLp", {on}); }
void ADXT_StartSeamless(ADXT) { adxt_recorder::Log("ADXT_StartSeamless"); }
void ADXT_ResetEntry(ADXT) { adxt_recorder::Log("ADXT_ResetEntry"); }
void ADXT_ReleaseSeamless(ADXT) { adxt_recorder::Log("ADXT_ReleaseSeamless"); }
void ADXT_AttachAhx(ADXT, void* work, int size)
{
    adxt_recorder::Log("ADXT_AttachAhx", {long(reinterpret_cast<intptr_t>(work) != 0), size});
}
void ADXT_DetachAhx(ADXT) { adxt_recorder::Log("ADXT_DetachAhx"); }
void ADXT_SetLpFlg(ADXT, int on) { adxt_recorder::Log("ADXT_SetLpFlg", {on}); }
int ADXT_GetLpCnt(ADXT h) { return Adxt().State(h).loops; }
