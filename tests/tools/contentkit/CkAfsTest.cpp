/*
 * Checks the archives CkMakeAfsArchive builds in two ways: byte by byte against the layout, and by
 * loading one through the file server and the ADX system. Both tests share kEntries, whose sizes
 * reach the edges of sector rounding. In the second test the file server starts before the ADX
 * system, the two are run in turn until the load finishes, and they are shut down in the reverse
 * order.
 */
#include <gtest/gtest.h>

#include "platform/PlAdx.h"
#include "system/IzAdxFile.h"
#include "system/IzAdxSystem.h"
#include "system/IzFileServer.h"
#include "tests/fixtures/ChunkBytes.h"
#include "tests/fixtures/IzErrorCapture.h"
#include "tests/fixtures/IzStatusBits.h"
#include "tests/fixtures/PatternBytes.h"
#include "tests/fixtures/TempDir.h"
#include "tools/contentkit/formats/CkAfs.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Entries of awkward sizes: not a sector multiple, empty, exactly one sector, one byte.
const std::vector<std::string> kEntries = {PatternBytes(3000, 1), "", PatternBytes(2048, 3), "x"};

} // namespace

TEST(CkMakeAfsArchive, TableAndEntriesLieOnSectorBoundaries)
{
    const std::string afs = CkMakeAfsArchive(kEntries);
    ASSERT_EQ(0, memcmp(afs.data(), "AFS\0", 4));
    ASSERT_EQ(kEntries.size(), WordAt(afs, 4));
    EXPECT_EQ(0u, afs.size() % CK_AFS_SECTOR);
    // The first entry may start no earlier than the end of the table: 8 bytes of magic and count,
    // then 8 for each entry's offset and size, so 40 for the four entries.
    uint32_t end = 8 + 8 * uint32_t(kEntries.size());
    for (size_t i = 0; i < kEntries.size(); ++i) {
        const uint32_t offset = WordAt(afs, 8 + 8 * i), size = WordAt(afs, 12 + 8 * i);
        EXPECT_EQ(0u, offset % CK_AFS_SECTOR) << "entry " << i;
        EXPECT_GE(offset, end) << "entry " << i << " overlaps the one before";
        EXPECT_EQ(kEntries[i].size(), size);
        EXPECT_EQ(kEntries[i], afs.substr(offset, size));
        // Rounds the entry's end up to a sector. The 3000-byte entry ends 1096 bytes short of its
        // second sector's end, while the empty one on a boundary needs no padding.
        const uint32_t padded = (offset + size + CK_AFS_SECTOR - 1) / CK_AFS_SECTOR * CK_AFS_SECTOR;
        EXPECT_EQ(std::string(padded - offset - size, '\0'), afs.substr(offset + size, padded - offset - size))
            << "entry " << i << " is followed by zero padding";
        end = offset + size;
    }
    EXPECT_EQ(afs, CkMakeAfsArchive(kEntries));
}

TEST(CkMakeAfsArchive, EntriesReadBackThroughTheFileServer)
{
    TempDir dir;
    dir.Write("bgm/kit.afs", CkMakeAfsArchive(kEntries));
    IzErrorCapture capture;
    IzFileServerInitLibrary();
    ASSERT_EQ(1, IzFileServerInit());
    ASSERT_EQ(1, IzFileServerAssign("bgm+", IZFS_DEVICE_HOST, (dir / "bgm").c_str(), IZFS_ACCESS_ADX));
    EXPECT_EQ("00000000/assigned: BGM as IZFS_DEVICE_HOST.\n", capture.Take());
    IzAdxInitParameter p{};
    p.maxOpenFile = 7;
    ASSERT_EQ(1, IzAdxSystemInit(&p, 1));
    {
        IzAfsParameter param{5, int(kEntries.size()), nullptr};
        IzAfsManager archive("bgm+", "kit.afs", &param);
        archive.Load();
        // The load is not finished when Load returns. Each turn moves it on, and the limit of five
        // makes a stuck load fail the status check below instead of hanging the test.
        for (int i = 0; i < 5 && !archive.CheckLoad(); ++i) {
            IzFileServerExecute();
            IzAdxSystemExecute();
        }
        ASSERT_EQ(kDone, archive.m_status & (kBusy | kFailed | kDone));
        EXPECT_EQ(int(kEntries.size()), ADXF_GetNumFiles(5));
        for (size_t i = 0; i < kEntries.size(); ++i) {
            SCOPED_TRACE(i);
            const char* path = nullptr;
            uint32_t offset = 0, size = 0;
            ASSERT_EQ(1, PlAdxFindAfsEntry(5, int(i), &path, &offset, &size));
            EXPECT_EQ(0u, offset % CK_AFS_SECTOR);
            EXPECT_EQ(kEntries[i].size(), size);
            // An empty entry has no sectors to read, so its table row is all there is to check.
            if (kEntries[i].empty())
                continue;
            // The kit reads whole sectors: the entry, then the archive's zero padding.
            IzAdxFile entry(&archive, int(i));
            ASSERT_EQ(1, entry.ReadHeapSynch(nullptr, 0, 0));
            const size_t sectors = (size + CK_AFS_SECTOR - 1) / CK_AFS_SECTOR * CK_AFS_SECTOR;
            ASSERT_EQ(int(sectors), entry.GetSize());
            std::string got(static_cast<const char*>(entry.GetBuffer()), sectors);
            EXPECT_EQ(kEntries[i], got.substr(0, size));
            EXPECT_EQ(std::string(sectors - size, '\0'), got.substr(size));
        }
    }
    IzAdxSystemFinish();
    IzFileServerFinish();
    EXPECT_EQ("", capture.Take()) << "no errors on the way";
}
