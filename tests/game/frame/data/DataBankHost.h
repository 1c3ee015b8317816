// What the data-bank tests stand on: bank files written by the content kit into a
// private folder assigned as "data+", the file server, and fresh data and job
// managers; everything is put back at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/frame/data/DataBankTypeTable.h"
#include "game/frame/data/DataMgr.h"
#include "game/frame/data/JobMgr.h"
#include "graphics/HyObjectManager.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/SceneBanks.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/writers/CkIzca.h"

class DataBankHost {
public:
    // withObjects: start the framework's object manager too (display tests start the
    // whole framework instead).
    void Open(bool withObjects = true)
    {
        objects = withObjects;
        if (objects) {
            ASSERT_EQ(1, _hyObjectManagerOpenLibrary());
            ASSERT_EQ(1, _hyObjectManagerInit(nullptr));
        }
        IzFileServerInitLibrary();
        ASSERT_EQ(1, IzFileServerInit());
        ASSERT_EQ(1, IzFileServerAssign("data+", IZFS_DEVICE_HOST, (dir.path() + "/").c_str(), IZFS_ACCESS_STDIO));
        JobMgr_Init();
        DataMgr_Init();
        ASSERT_NE(nullptr, g_pJobMgr);
        ASSERT_NE(nullptr, g_pDataMgr);
    }
    void Close()
    {
        SceneBanksFree();
        IzFileServerFinish();
        if (objects) {
            _hyObjectManagerFinish();
            _hyObjectManagerCloseLibrary();
        }
    }

    // Writes bank `bank`'s file (under the name of `fileBank`, default the same).
    void Write(int bank, const std::vector<std::vector<CkItem>>& lists, int fileBank = -1)
    {
        const std::string bytes = CkWriteBank(lists);
        ASSERT_FALSE(bytes.empty());
        WriteBytes(fileBank < 0 ? bank : fileBank, bytes);
    }
    void WriteBytes(int bank, const std::string& bytes)
    {
        dir.Write(std::string(DataBankTypeTable[bank].name) + ".bnk", bytes);
    }

    // Bank `bank`'s file as the kit writes it, cut at half its length: a load opens it
    // and refuses it.
    void WriteDamaged(int bank, const std::vector<std::vector<CkItem>>& lists)
    {
        const std::string bytes = CkWriteBank(lists);
        ASSERT_FALSE(bytes.empty());
        WriteBytes(bank, bytes.substr(0, bytes.size() / 2));
    }
    // Bank `bank` with no file at all.
    void Remove(int bank) { std::remove((dir / (std::string(DataBankTypeTable[bank].name) + ".bnk")).c_str()); }

    void Load(int bank) { g_pJobMgr->ReqEntryDataBank(bank, 0, unsigned(DataMgr_GetDataBankBind(bank))); }

    // DoAJob calls until the queue is empty (with the file server between them).
    int Steps(int limit = 10000)
    {
        int n = 0;
        while (n < limit) {
            ++n;
            if (g_pJobMgr->DoAJob() == 0)
                return n;
            IzFileServerExecute();
        }
        ADD_FAILURE() << "the queue did not run empty";
        return n;
    }

    // What was printed, without the file server's line naming each file it opens.
    static std::string Ours(const std::string& printed)
    {
        std::string out;
        size_t at = 0;
        while (at < printed.size()) {
            size_t end = printed.find('\n', at);
            end = end == std::string::npos ? printed.size() : end + 1;
            const std::string line = printed.substr(at, end - at);
            if (line.rfind("00000000/[", 0) != 0)
                out += line;
            at = end;
        }
        return out;
    }

    TempDir dir;
    bool objects = false;
};

// A container item (the kinds the loader keeps as chunks) with a recognisable payload.
inline CkItem CkData(const char (&tag)[5], const std::string& text) { return CkItem(tag, text); }
