// fuzz-libs: game_code
// Bank files of untrusted bytes through the data manager's step machine, as the job
// queue runs it: the first byte picks the bank (an ordinary bank, a common-texture
// bank, banks with VMDL texture rows), the rest is the file. The file is read by the
// file server into the manager's buffer, whose bytes past the file are poisoned;
// models and textures are made over a quiet GL table. Whatever is loaded is looked
// at through every accessor, then freed: nothing may stay behind.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/frame/app/MyApp.h"
#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "graphics/HyObject3D.h"
#include "graphics/HyObjectManager.h"
#include "graphics/HySystem.h"
#include "graphics/HyTextureSystem.h"
#include "nnlib/Shader/nnShader.h"
#include "system/IzFile.h"
#include "system/IzFileBase.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/NnQuietGl.h"

namespace {

// 110 ordinary, 3 common textures, 15 all "no object", 8 a one-entry row, 19 a long row.
constexpr int kBanks[] = {110, 3, 15, 8, 19};
std::string g_dir;

bool Start()
{
    nnSetGlTable(&NnQuietGlTable());
    NnQuietGlProjection();
    _hySystemInstallLowerServices();
    _hyObjectManagerOpenLibrary();
    _hyObjectManagerInit(nullptr);
    static std::vector<char> manager(size_t(nnCalcShaderManageBufferSizeGL(256)));
    NNS_SHADER_CONFIG config;
    nnSetUpShaderConfigBasicGL(&config);
    nnConfigureShaderGL(&config, manager.data(), 256);
    _hyTextureSystemOpenLibrary();
    if (_hyTextureSystemInitNNGL(nullptr, 0) != 1)
        return false;
    char dir[] = "/tmp/databank-fuzz-XXXXXX";
    if (!mkdtemp(dir))
        return false;
    g_dir = dir;
    IzFileServerInitLibrary();
    if (IzFileServerInit() != 1)
        return false;
    IzFileServerAssign("data+", IZFS_DEVICE_HOST, (g_dir + "/").c_str(), IZFS_ACCESS_STDIO);
    JobMgr_Init();
    DataMgr_Init();
    return g_pJobMgr && g_pDataMgr;
}

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// The bytes between the end of the file and the first poisoned byte after it.
void PoisonPastFile()
{
    const IzFile* file = g_pDataMgr->m_pFile;
    if (!file || !file->GetFile() || !file->GetBuffer())
        return;
    uint8_t* end = static_cast<uint8_t*>(file->GetBuffer()) + file->GetSize();
    size_t open = 0;
    while (open < 256 && !__asan_address_is_poisoned(end + open))
        ++open;
    ASAN_POISON_MEMORY_REGION(end, open);
}

void Look(int bank)
{
    const DATABANKENTRYINFO& e = DataBankEntryInfo[bank];
    for (int i = 0; i < e.num; ++i) {
        const int kind = DataMgr_GetKind(bank, i);
        Check(kind >= DATAKIND_NONE && kind <= DATAKIND_VMDL);
        if (HyContainer* object = DataMgr_GetData(bank, i))
            Check(!object->IsFailed());
        DataMgr_GetModel(bank, i);
        DataMgr_GetMotion(bank, i);
        DataMgr_GetCameraMotion(bank, i);
        DataMgr_GetLightMotion(bank, i);
        DataMgr_GetTexture(bank, i);
        if (CDataContainer* c = DataMgr_GetContainer(bank, i, kind)) {
            const uint8_t* payload = static_cast<const uint8_t*>(c->GetData());
            volatile uint8_t sum = 0;
            for (uint32_t b = 0; b < c->GetDataSize(); ++b)
                sum = uint8_t(sum + payload[b]);
        }
    }
    for (int k = 0; k < e.obj3dNum; ++k) {
        const DATABANKOBJ3D& slot = e.obj3d[k];
        if (!slot.object)
            continue;
        Check(slot.model >= 0 && slot.model < e.num);
        Check(DataMgr_GetModel(bank, slot.model) == slot.object->m_model);
        Check(slot.texture < e.num);
        if (HyObject3D* copy = DataMgr_DuplicateObject3D(bank, k))
            copy->Destroy();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    if (!started || size == 0)
        return 0;
    const int bank = kBanks[data[0] % (sizeof kBanks / sizeof kBanks[0])];
    const std::string path = g_dir + "/" + DataBankTypeTable[bank].name + ".bnk";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    const bool written = fwrite(data + 1, 1, size - 1, f) == size - 1;
    fclose(f);
    if (!written)
        return 0;

    g_pJobMgr->ReqEntryDataBank(bank, 0, unsigned(DataMgr_GetDataBankBind(bank)));
    // Up to the read's end, then the container's bytes are checked against the file.
    while (g_pJobMgr->GetNumQueuedJob() && g_pDataMgr->m_Step != 2) {
        if (g_pJobMgr->DoAJob() == 0)
            break;
        AppServerExec();
        if (g_pDataMgr->m_Step == 1 && g_pDataMgr->m_pFile && !g_pDataMgr->m_pFile->IsBusy())
            PoisonPastFile();
    }
    g_pJobMgr->Flush();
    Check(g_pJobMgr->GetNumQueuedJob() == 0);
    Check(g_pDataMgr->m_Step == -1 && !g_pDataMgr->m_pBuffer && !g_pDataMgr->m_pFile);
    const uint32_t state = DataBankEntryInfo[bank].state & DATABANK_STATE_MASK;
    Check(state == DATABANK_STATE_NONE || state == DATABANK_STATE_LOADED);
    if (state == DATABANK_STATE_LOADED)
        Look(bank);
    else
        Check(!DataBankEntryInfo[bank].items && !DataBankEntryInfo[bank].obj3d);

    g_pJobMgr->ReqFreeDataBank(bank, 1);
    g_pJobMgr->Flush();
    Check(!DataMgr_IsLoadDataBank(bank) && !DataBankEntryInfo[bank].items && DataBankEntryInfo[bank].num == 0);
    // The count of an unloaded bank goes on counting; start each input afresh.
    DataBankEntryInfo[bank].state = 0;
    for (HyTexture* slot : DataBankCommonTextureTbl)
        Check(slot == nullptr);
    while (HyTextureSystemGetServerBusy())
        HyTextureSystemServerExecute();
    for (int i = 0; i < 4 && HyObjectManagerGetDestroyedContainerCount() > 0; ++i)
        _hyObjectManagerServer();
    Check(HyObjectManagerGetContainerCount() == 0);
    return 0;
}
