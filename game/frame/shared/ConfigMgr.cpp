/*
 * Keeps the cabinet's settings, bookkeeping and ranking in memory and stores them as duplicated
 * backup records. Init only prepares the state; DeviceStart has to follow, as it reads the
 * records, falls back to defaults where needed and starts the clock. Game events change the memory
 * images and raise write requests, which ExecServer carries out and retries. The getters check
 * stored settings bytes against their ranges on each read. The free functions forward to the
 * single manager and tolerate its absence.
 */
#include "game/frame/shared/ConfigMgr.h"

#include "board/am_sysdata.h"
#include "game/frame/shared/JvsMgr.h"
#include "system/IzError.h"
#include "system/iz_timer.h"

#include <cstdlib>
#include <cstring>

CConfigMgr* pConfigMgr = nullptr;

// The manager only points at these three images, so their contents outlive it.
UserEepData g_UserEepDataBuf;
UserBackupData g_UserBackupDataBuf;
UserRankData g_UserRankDataBuf;

// MakeEepDefault spells out the same numbers for both guns; the two places have to be changed
// together.
const GunAdjustValueType DefaultGunAdjustValue = {0x0C00, 0x0C00, 0x8000, 0x8000, 0xF400, 0xF400};
const GunAccelAdjustValueType DefaultGunAccelAdjustValue = {0x7500, 0x7000};

namespace {

// The region byte 0xFF is replaced by the current region when the defaults are written.
constexpr UserEepData MakeEepDefault()
{
    UserEepData d{};
    d.region = 0xFF;
    d.difficulty = 2;
    d.lifeInitial = 3;
    d.lifeMax = 5;
    d.bloodColor = 0;
    d.violence = 1;
    d.adverSound = 1;
    for (auto& g : d.gun) {
        g.adjust = {0x0C00, 0x0C00, 0x8000, 0x8000, 0xF400, 0xF400};
        g.accel = {0x7500, 0x7000};
    }
    return d;
}

constexpr UserBackupData MakeBackupDefault()
{
    UserBackupData d{};
    // All ones means no play yet: any real play is shorter and replaces it, and GetBookkeepingData
    // reports it as 0.
    d.shortestPlay = ~0ULL;
    return d;
}

// Letters are kept as offsets from 'A', so "KEN" becomes 10, 4, 13.
constexpr int32_t L(char c) { return c - 'A'; }

constexpr UserRankData MakeRankDefault()
{
    constexpr char names[CONFIGMGR_RANK_ROWS][4] = {"KEN", "AYA", "JOE", "MIO", "RAY",
                                                    "EVA", "TOM", "LIZ", "DAN", "SUE"};
    constexpr int32_t grades[CONFIGMGR_RANK_ROWS] = {3, 3, 4, 4, 5, 5, 6, 6, 7, 7};
    UserRankData d{};
    for (int i = 0; i < CONFIGMGR_RANK_ROWS; ++i) {
        // Runs from 210000 in the first row down to 75000 in the tenth.
        d.row[i].score = 210000 - 15000 * i;
        for (int k = 0; k < 3; ++k)
            d.row[i].name[k] = L(names[i][k]);
        d.row[i].endMark = 0;
        d.row[i].grade = grades[i];
    }
    return d;
}

// Indexed by the region, in the order JPN, USA, EXP; GetRegion yields only 0 to 2.
const UserEepData* const kEepDefault[CONFIGMGR_REGION_COUNT] = {
    &UserEepData_DefaultTbl_JPN, &UserEepData_DefaultTbl_USA, &UserEepData_DefaultTbl_EXP};
const UserBackupData* const kBackupDefault[CONFIGMGR_REGION_COUNT] = {
    &UserBackupData_DefaultTbl_JPN, &UserBackupData_DefaultTbl_USA, &UserBackupData_DefaultTbl_EXP};

const char* const kRecordName[CConfigMgr::REC_COUNT] = {"settings", "bookkeeping", "ranking"};

// The region's default for a settings byte that is out of its range.
int Ranged(uint8_t stored, int lo, int hi, uint8_t UserEepData::*field, int region)
{
    // The stored byte is not corrected, only overruled: a difficulty of 7 against 0..4 reads as
    // the default 2.
    if (stored >= lo && stored <= hi)
        return stored;
    return kEepDefault[region]->*field;
}

bool ValidPlayer(int p) { return p == 0 || p == 1; }

} // namespace

const UserEepData UserEepData_DefaultTbl_JPN = MakeEepDefault();
const UserEepData UserEepData_DefaultTbl_USA = MakeEepDefault();
const UserEepData UserEepData_DefaultTbl_EXP = MakeEepDefault();
const UserBackupData UserBackupData_DefaultTbl_JPN = MakeBackupDefault();
const UserBackupData UserBackupData_DefaultTbl_USA = MakeBackupDefault();
const UserBackupData UserBackupData_DefaultTbl_EXP = MakeBackupDefault();
// The one ranking default, used for all regions.
const UserRankData UserRankData_DefaultTbl_JPN = MakeRankDefault();

const AM_CREDIT_CONFIG CreditConfig_DefaultTbl = {
    9, 9, 2, 0, 1, 0, 1, 0, {1, 1}, 0, 1, {2, 1, 1, 1, 1, 1, 1, 1}, {}};
// ResetCredit puts this over the maxCredit of the table above: 9 for region 0, 24 for the other
// two.
const uint8_t MaxCreditNum[CONFIGMGR_REGION_COUNT] = {9, 24, 24};

uint64_t ConfigMgr_NowMilli() { return IzTimerCountToMilli(IzTimerGetCount()); }

CConfigMgr::CConfigMgr()
{
    // No size is known yet, so the ratio class starts as -1; ConfigMgr_Init calls Init again with
    // the real one.
    Init(0, 0);
}

// Clears the run state but not the contents of the images. After a repeated call the server stays
// idle until the next DeviceStart.
void CConfigMgr::Init(unsigned width, unsigned height)
{
    m_pEep = &g_UserEepDataBuf;
    m_pBook = &g_UserBackupDataBuf;
    m_pRank = &g_UserRankDataBuf;
    memset(m_Record, 0, sizeof m_Record);
    m_DeviceStarted = 0;
    m_Started = 0;
    memset(m_Write, 0, sizeof m_Write);
    m_TimeBase = 0;
    m_FreezeTime = 0;
    m_FrozenTotal = 0;
    m_GameStart = 0;
    m_LastBookWrite = 0;
    ClearPlayerState();

    m_Width = width;
    m_Height = height;
    m_ScreenRatio = -1;
    // Leaves before the division; the ratio class stays -1.
    if (height == 0)
        return;
    // Single precision on purpose: the class boundaries are those floats.
    static const float kRatio[] = {1.25f, 4.0f / 3.0f, 5.0f / 3.0f, 1.7066667f, 1.7708334f, 16.0f / 9.0f};
    float r = static_cast<float>(width) / static_cast<float>(height);
    for (int i = 0; i < 6; ++i) {
        // Floats between 1 and 2 lie about 1.2e-7 apart, so this tolerance amounts to equality.
        // 1280x720 gives exactly 16/9 and class 5, while 1366x768 matches nothing and stays -1.
        if (IzAbs(r - kRatio[i]) < 1e-10f) {
            m_ScreenRatio = i;
            break;
        }
    }
}

// Also drops plays not yet counted and triggers still held, so SetBookPlGameEnd must run before
// SetBookGmGameEnd. Afterwards a play start of 0 would make the play time the whole clock value.
void CConfigMgr::ClearPlayerState()
{
    for (int p = 0; p < 2; ++p) {
        m_PlayStart[p] = 0;
        m_Continued[p] = 0;
        m_TriggerPressStart[p] = 0;
        m_TriggerHeld[p] = 0;
        m_GunShake[p] = 0;
        m_GunShakeBefore[p] = 0;
        m_LastShake[p] = 0;
        for (int& f : m_Flag[p])
            f = 0;
    }
}

void CConfigMgr::DescribeRecords()
{
    struct Layout {
        const AM_BACKUP_DEVICE* device;
        const uint32_t* address;
        uint32_t size;
    };
    const Layout layout[REC_COUNT] = {
        {&amBackupDevInfo_MbEeprom, CONFIGMGR_EEP_ADDRESS, sizeof(UserEepData)},
        {&amBackupDevInfo_BbBuSram, CONFIGMGR_BOOK_ADDRESS, sizeof(UserBackupData)},
        {&amBackupDevInfo_BbBuSram, CONFIGMGR_RANK_ADDRESS, sizeof(UserRankData)},
    };
    for (int r = 0; r < REC_COUNT; ++r) {
        // Each record is described twice, once per address, for the duplicated read and write
        // calls.
        for (int k = 0; k < 2; ++k) {
            AM_BACKUP_RECORD& rec = m_Record[r][k];
            memset(&rec, 0, sizeof rec);
            rec.device = layout[r].device;
            rec.address = layout[r].address[k];
            rec.size = layout[r].size;
            rec.crcFlag = 1;
            rec.idFlag = 1;
            // The record was zeroed and the last byte is left out of the copy, so the id ends in a
            // NUL even if it is cut.
            strncpy(rec.id, CONFIGMGR_GAME_ID, sizeof rec.id - 1);
        }
    }
}

void CConfigMgr::LoadDefaults(int region)
{
    for (int r = 0; r < REC_COUNT; ++r)
        LoadDefault(r, region);
}

// Settings loaded here carry the region byte 0xFF; a caller that means to store them must fill in
// the real region first, as DeviceStart does.
void CConfigMgr::LoadDefault(int which, int region)
{
    switch (which) {
    case REC_EEP:
        *m_pEep = *kEepDefault[region];
        break;
    case REC_BOOK:
        *m_pBook = *kBackupDefault[region];
        break;
    default:
        *m_pRank = UserRankData_DefaultTbl_JPN;
        break;
    }
}

// The configuration is reset in any case, the credit backup only on request. A failed write is
// reported but, unlike the three records here, not retried.
void CConfigMgr::ResetCredit(int region, bool clearBackup)
{
    ARCADE_CONTEXT* c = CJvsMgr::GetArcadeContext(1);
    c->credit.m_Config = CreditConfig_DefaultTbl;
    c->credit.m_Config.maxCredit = MaxCreditNum[region];
    amCreditInit(&c->credit.m_Config, c->backup.m_CreditData, &c->backup.m_Bookkeeping);
    amCreditSetDistribution(0x20, 0); // one JVS node with two players
    amCreditIsModified(0);
    amCreditLoadConfig(&c->credit.m_Config);
    int r = amBackupRecordWriteDup(&c->credit, amSysDataRecord_Credit);
    if (r < 0)
        IzErrorPrint("ConfigMgr: credit configuration not stored (%d).\n", r);
    if (!clearBackup)
        return;

    // The stored backup is read first, so that only its credit data and bookkeeping are replaced;
    // if it cannot be read, a freshly initialised image is used.
    AM_SYSDATAwH_BACKUP image;
    if (amBackupRecordReadDup(amSysDataRecord_Backup, &image) < 0)
        amSysData_InitBackup(&image);
    amCreditClear();
    amCreditIsModified(1);
    amCreditLoadData(image.m_CreditData);
    amCreditIsModified(2);
    amCreditLoadBookkeeping(&image.m_Bookkeeping);
    r = amBackupRecordWriteDup(&image, amSysDataRecord_Backup);
    if (r < 0)
        IzErrorPrint("ConfigMgr: credit backup not stored (%d).\n", r);
}

void CConfigMgr::DeviceStart()
{
    int region = GetRegion();
    uint64_t now = ConfigMgr_NowMilli();
    // Without the I/O board the game runs on defaults in memory. m_DeviceStarted stays 0, which
    // keeps ExecServer from writing anything.
    if (!JvsMgr_IsHave()) {
        LoadDefaults(region);
        m_Started = 1;
        m_LastBookWrite = now;
        return;
    }

    DescribeRecords();
    void* const image[REC_COUNT] = {m_pEep, m_pBook, m_pRank};
    int read[REC_COUNT];
    for (int r = 0; r < REC_COUNT; ++r)
        read[r] = amBackupRecordMendDup(m_Record[r], image[r]);
    // Settings of another region are another cabinet's records: all three start again.
    const bool regionChanged = read[REC_EEP] >= 0 && m_pEep->region != region;
    bool reset[REC_COUNT] = {};
    for (int r = 0; r < REC_COUNT; ++r) {
        // A record that was read well is kept unless the region differs. The region is compared
        // only if the settings themselves could be read.
        if (read[r] >= 0 && !regionChanged)
            continue;
        LoadDefault(r, region);
        if (r == REC_EEP)
            m_pEep->region = static_cast<uint8_t>(region);
        // A device that cannot be read is not written either: the record runs on the
        // defaults in memory, and whatever the device still holds is left to it. Only a
        // record that failed its own check is replaced, never the other device's.
        if (read[r] < 0 && read[r] >= -9) {
            IzErrorPrint("ConfigMgr: %s record cannot be read (%d), defaults used.\n", kRecordName[r], read[r]);
            // Codes -9 to -1 end here with no write and no request: -3 leaves the device alone,
            // whereas -10 goes on to store the default.
            continue;
        }
        // Marks only records actually replaced; the credit reset below depends on it.
        reset[r] = true;
        // A default that could not be stored stays requested for the server.
        m_Write[r].request = 1;
        WriteRecord(r, now);
    }
    // The credit configuration lives beside the settings and the credit backup beside
    // the bookkeeping: each is reset only with its neighbour.
    if (reset[REC_EEP])
        ResetCredit(region, reset[REC_BOOK]);

    // The writes above can take a while (the EEPROM is slow); time starts after them.
    now = ConfigMgr_NowMilli();
    // Chosen so that now minus the base equals the stored total. With 5000 ms stored and the clock
    // at 800, the unsigned base wraps, yet 2000 ms later the difference is 7000.
    m_TimeBase = now - m_pBook->totalTime;
    m_DeviceStarted = 1;
    m_FreezeTime = 0;
    m_FrozenTotal = 0;
    m_Started = 1;
    m_LastBookWrite = now;
}

// On failure the request stays raised and ExecServer tries again later; success clears both flags.
int CConfigMgr::WriteRecord(int which, uint64_t now)
{
    void* const image[REC_COUNT] = {m_pEep, m_pBook, m_pRank};
    ConfigMgrWriteState& w = m_Write[which];
    w.lastTry = now;
    int r = amBackupRecordWriteDup(image[which], m_Record[which]);
    if (r < 0) {
        // Reports only the first failure of a series, so the retries do not flood the log.
        if (!w.failed)
            IzErrorPrint("ConfigMgr: %s record not stored (%d), retrying.\n", kRecordName[which], r);
        w.failed = 1;
        w.request = 1;
        return 0;
    }
    w.failed = 0;
    w.request = 0;
    return 1;
}

void CConfigMgr::ExecServer()
{
    if (!m_DeviceStarted)
        return;
    uint64_t now = ConfigMgr_NowMilli();
    // Brought up to date before any write below, so a stored bookkeeping record carries the
    // current total.
    m_pBook->totalTime = m_FreezeTime ? m_FrozenTotal : now - m_TimeBase;

    // A request is served at once unless its last try failed; then it waits out the
    // retry gap like the periodic bookkeeping write.
    auto due = [&](int r) {
        const ConfigMgrWriteState& w = m_Write[r];
        return w.request && (!w.failed || now - w.lastTry >= CONFIGMGR_RETRY_MS);
    };
    if (now - m_LastBookWrite > CONFIGMGR_BOOK_WRITE_MS || due(REC_BOOK)) {
        WriteRecord(REC_BOOK, now);
        // Moved on even if the write failed; the request raised by WriteRecord then governs the
        // retry.
        m_LastBookWrite = now;
    }
    if (due(REC_EEP))
        WriteRecord(REC_EEP, now);
    if (due(REC_RANK))
        WriteRecord(REC_RANK, now);

    for (int p = 0; p < 2; ++p) {
        // Counts the start of a shake: flagged now, not flagged on the previous run, and far
        // enough from the last one counted. A shake that goes on counts once.
        if (m_GunShake[p] && !m_GunShakeBefore[p] && now - m_LastShake[p] > CONFIGMGR_SHAKE_MS) {
            m_pBook->player[p].shakes++;
            m_LastShake[p] = now;
        }
        m_GunShakeBefore[p] = m_GunShake[p];
        // Cleared on each run, so a continuing shake must be reported again before the next one or
        // it is taken as ended.
        m_GunShake[p] = 0;
    }
}

void CConfigMgr::GetScreenSize(unsigned* width, unsigned* height) const
{
    if (width)
        *width = m_Width;
    if (height)
        *height = m_Height;
}

int CConfigMgr::GetScreenRatio() const { return m_ScreenRatio >= 0 && m_ScreenRatio <= 5 ? m_ScreenRatio : -1; }

int CConfigMgr::GetRegion() const
{
    if (!JvsMgr_IsHave())
        return 0;
    uint8_t r = CJvsMgr::GetArcadeContext(1)->staticRecord.m_Region;
    // A region byte other than 1 or 2 is treated as region 0, which keeps the result usable as a
    // table index.
    return r == 1 || r == 2 ? r : 0;
}

int CConfigMgr::GetLanguage() const { return GetRegion() != 0 ? 1 : 0; }

int CConfigMgr::GetDifficulty() const { return Ranged(m_pEep->difficulty, 0, 4, &UserEepData::difficulty, GetRegion()); }

int CConfigMgr::GetLifeInitial() const
{
    return Ranged(m_pEep->lifeInitial, 1, 9, &UserEepData::lifeInitial, GetRegion());
}

int CConfigMgr::GetLifeMax() const
{
    int maxLife = Ranged(m_pEep->lifeMax, 1, 9, &UserEepData::lifeMax, GetRegion());
    int initial = GetLifeInitial();
    // The maximum never falls below the initial life: 7 initial with a stored maximum of 5 gives
    // 7.
    return maxLife > initial ? maxLife : initial;
}

int CConfigMgr::GetBloodColor() const { return Ranged(m_pEep->bloodColor, 0, 1, &UserEepData::bloodColor, GetRegion()); }

int CConfigMgr::GetViolenceLevel() const { return Ranged(m_pEep->violence, 0, 1, &UserEepData::violence, GetRegion()); }

int CConfigMgr::GetAdverSound() const
{
    // Before DeviceStart the settings image has not been loaded, so the sound counts as on without
    // looking at it.
    if (!m_Started)
        return 1;
    return Ranged(m_pEep->adverSound, 0, 1, &UserEepData::adverSound, GetRegion());
}

void CConfigMgr::SetBookGmGameStart() { m_GameStart = ConfigMgr_NowMilli(); }

void CConfigMgr::SetBookGmGameEnd()
{
    m_pBook->gameTime += ConfigMgr_NowMilli() - m_GameStart;
    ClearPlayerState();
}

void CConfigMgr::SetBookPlGameStart(int p)
{
    if (!ValidPlayer(p))
        return;
    m_PlayStart[p] = ConfigMgr_NowMilli();
    // The four flags line up with the counters in SetBookPlGameEnd: first plays, plays, continued
    // plays, continues. Nothing is counted until the play ends.
    m_Flag[p][0] = 1;
    m_Flag[p][1] = 1;
}

void CConfigMgr::SetBookPlGameCont(int p)
{
    if (!ValidPlayer(p))
        return;
    uint64_t now = ConfigMgr_NowMilli();
    m_PlayStart[p] = now;
    // Only the first continue marks a continued play; m_Continued holds until ClearPlayerState.
    if (!m_Continued[p]) {
        m_Continued[p] = 1;
        m_Flag[p][2] = 1;
    }
    m_Flag[p][1] = 1;
    m_Flag[p][3] = 1;
    // Banks the time so far and restarts the measurement, so nothing is counted twice: a continue
    // at 60 s and a game end at 100 s add 60 and 40.
    m_pBook->gameTime += now - m_GameStart;
    m_GameStart = now;
}

void CConfigMgr::SetBookPlGameEnd(int p)
{
    if (!ValidPlayer(p))
        return;
    // Measured from the last start or continue, so each credit's play is a play of its own.
    uint64_t play = ConfigMgr_NowMilli() - m_PlayStart[p];
    uint32_t* const counter[4] = {&m_pBook->firstPlays, &m_pBook->plays, &m_pBook->continuedPlays,
                                  &m_pBook->continues};
    for (int k = 0; k < 4; ++k) {
        // Start, end, continue, end yields 1 first play, 2 plays, 1 continued play and 1 continue.
        if (m_Flag[p][k]) {
            m_Flag[p][k] = 0;
            ++*counter[k];
        }
    }
    m_pBook->playTime += play;
    // Classes are 30 seconds wide: 95000 ms falls in class 3. The last class takes everything
    // longer.
    uint64_t cls = play / 30000;
    m_pBook->playClass[cls < CONFIGMGR_PLAY_CLASSES - 1 ? cls : CONFIGMGR_PLAY_CLASSES - 1]++;
    if (m_pBook->longestPlay < play)
        m_pBook->longestPlay = play;
    if (m_pBook->shortestPlay > play)
        m_pBook->shortestPlay = play;
    // The write itself is left to ExecServer.
    m_Write[REC_BOOK].request = 1;
}

void CConfigMgr::SetBookPlGunTriggerPress(int p)
{
    if (!ValidPlayer(p))
        return;
    // Further presses while held are counted but do not restart the time being measured.
    if (!m_TriggerHeld[p])
        m_TriggerPressStart[p] = ConfigMgr_NowMilli();
    m_pBook->player[p].triggerPresses++;
    m_TriggerHeld[p] = 1;
}

void CConfigMgr::SetBookPlGunTriggerRelease(int p)
{
    // A release without a known press is ignored, for instance one that comes after
    // ClearPlayerState.
    if (!ValidPlayer(p) || !m_TriggerHeld[p])
        return;
    m_pBook->player[p].triggerTime += ConfigMgr_NowMilli() - m_TriggerPressStart[p];
    m_TriggerHeld[p] = 0;
}

void CConfigMgr::SetBookPlGunWeaponButtonPress(int p)
{
    if (ValidPlayer(p))
        m_pBook->player[p].weaponPresses++;
}

void CConfigMgr::SetBookPlGunShake(int p)
{
    // Only a flag; ExecServer decides whether it counts as a new shake.
    if (ValidPlayer(p))
        m_GunShake[p] = 1;
}

// Times go from milliseconds to whole seconds, rounded down.
void CConfigMgr::GetBookkeepingData(tagBOOKKEEPING_DATA* out) const
{
    if (!out)
        return;
    const UserBackupData& b = *m_pBook;
    out->plays = b.plays;
    out->firstPlays = b.firstPlays;
    out->continues = b.continues;
    out->totalTime = static_cast<uint32_t>(b.totalTime / 1000);
    out->gameTime = static_cast<uint32_t>(b.gameTime / 1000);
    // Without plays the average is 0 instead of a division by zero. 100000 ms over 3 plays gives
    // 33 seconds.
    out->averagePlay = b.plays ? static_cast<uint32_t>(b.playTime / b.plays / 1000) : 0;
    out->longestPlay = static_cast<uint32_t>(b.longestPlay / 1000);
    out->shortestPlay = b.shortestPlay == ~0ULL ? 0 : static_cast<uint32_t>(b.shortestPlay / 1000);
    for (int i = 0; i < CONFIGMGR_PLAY_CLASSES; ++i)
        out->playClass[i] = b.playClass[i];
    for (int p = 0; p < 2; ++p) {
        out->triggerPresses[p] = b.player[p].triggerPresses;
        out->triggerTime[p] = static_cast<uint32_t>(b.player[p].triggerTime / 1000);
        out->weaponPresses[p] = b.player[p].weaponPresses;
        out->shakes[p] = b.player[p].shakes;
    }
}

// Resets bookkeeping and ranking; the settings are not touched. Both are only requested here and
// stored by ExecServer.
void CConfigMgr::ClearUserBackupData()
{
    int region = GetRegion();
    *m_pBook = *kBackupDefault[region];
    *m_pRank = UserRankData_DefaultTbl_JPN;
    uint64_t now = ConfigMgr_NowMilli();
    m_TimeBase = now - m_pBook->totalTime;
    // The fresh total is 0, so the frozen total is 0 as well. A non-zero m_FreezeTime makes
    // ExecServer use it until Init or DeviceStart clears the freeze.
    m_FrozenTotal = now - m_TimeBase;
    // The operating time stands still while the test program runs.
    m_FreezeTime = now;
    m_Write[REC_BOOK].request = 1;
    m_Write[REC_RANK].request = 1;
}

// ---------------------------------------------------------------------------
// Free functions: nothing, or 0, without the manager.

void ConfigMgr_Init(unsigned width, unsigned height)
{
    if (!pConfigMgr)
        pConfigMgr = new CConfigMgr;
    // An existing manager is reused but loses its run state, so DeviceStart has to follow again.
    pConfigMgr->Init(width, height);
}

void ConfigMgr_Finish()
{
    delete pConfigMgr;
    pConfigMgr = nullptr;
}

void ConfigMgr_DeviceStart()
{
    if (pConfigMgr)
        pConfigMgr->DeviceStart();
}

void ConfigMgr_ExecServer()
{
    if (pConfigMgr)
        pConfigMgr->ExecServer();
}

void ConfigMgr_GetScreenSize(unsigned* width, unsigned* height)
{
    if (pConfigMgr)
        pConfigMgr->GetScreenSize(width, height);
}

int ConfigMgr_GetScreenRatio() { return pConfigMgr ? pConfigMgr->GetScreenRatio() : -1; }
int ConfigMgr_GetRegion() { return pConfigMgr ? pConfigMgr->GetRegion() : 0; }
int ConfigMgr_GetLanguage() { return pConfigMgr ? pConfigMgr->GetLanguage() : 0; }
// Without the manager this and the getters below give plain 0, not the region's default.
int ConfigMgr_GetDifficulty() { return pConfigMgr ? pConfigMgr->GetDifficulty() : 0; }
int ConfigMgr_GetLifeInitial() { return pConfigMgr ? pConfigMgr->GetLifeInitial() : 0; }
int ConfigMgr_GetLifeMax() { return pConfigMgr ? pConfigMgr->GetLifeMax() : 0; }
int ConfigMgr_GetBloodColor() { return pConfigMgr ? pConfigMgr->GetBloodColor() : 0; }
int ConfigMgr_GetViolenceLevel() { return pConfigMgr ? pConfigMgr->GetViolenceLevel() : 0; }
int ConfigMgr_GetAdverSound() { return pConfigMgr ? pConfigMgr->GetAdverSound() : 0; }
// This and the next one are constants and do not need the manager.
int ConfigMgr_GetFinalStage() { return 5; }
int ConfigMgr_GetOperation() { return 0; }

GunAdjustValueType* ConfigMgr_GetGunAdjust(int player)
{
    // Points into the live settings: a change applies in memory at once but reaches the device
    // only after ConfigMgr_ReqEepDataUpdate.
    return pConfigMgr && ValidPlayer(player) ? &pConfigMgr->m_pEep->gun[player].adjust : nullptr;
}

GunAccelAdjustValueType* ConfigMgr_GetGunAccelAdjust(int player)
{
    return pConfigMgr && ValidPlayer(player) ? &pConfigMgr->m_pEep->gun[player].accel : nullptr;
}

unsigned char* ConfigMgr_GetUserEepData()
{
    return pConfigMgr ? reinterpret_cast<unsigned char*>(pConfigMgr->m_pEep) : nullptr;
}

void ConfigMgr_ReqEepDataUpdate()
{
    // Served on the next ExecServer run, or after the retry gap if the last write failed.
    if (pConfigMgr)
        pConfigMgr->m_Write[CConfigMgr::REC_EEP].request = 1;
}

// Points at the first of CONFIGMGR_RANK_ROWS live rows; edits are stored only after
// ConfigMgr_ReqRankDataUpdate.
tagRANKDATA* ConfigMgr_GetRankDataPtr() { return pConfigMgr ? pConfigMgr->m_pRank->row : nullptr; }

void ConfigMgr_ReqRankDataUpdate()
{
    if (pConfigMgr)
        pConfigMgr->m_Write[CConfigMgr::REC_RANK].request = 1;
}

// Generates the wrappers that take a player; the range check is left to the methods.
#define CONFIGMGR_FORWARD(name)            \
    void ConfigMgr_##name(int player)      \
    {                                      \
        if (pConfigMgr)                    \
            pConfigMgr->name(player);      \
    }
CONFIGMGR_FORWARD(SetBookPlGameStart)
CONFIGMGR_FORWARD(SetBookPlGameCont)
CONFIGMGR_FORWARD(SetBookPlGameEnd)
CONFIGMGR_FORWARD(SetBookPlGunTriggerPress)
CONFIGMGR_FORWARD(SetBookPlGunTriggerRelease)
CONFIGMGR_FORWARD(SetBookPlGunWeaponButtonPress)
CONFIGMGR_FORWARD(SetBookPlGunShake)
#undef CONFIGMGR_FORWARD

void ConfigMgr_SetBookGmGameStart()
{
    if (pConfigMgr)
        pConfigMgr->SetBookGmGameStart();
}

void ConfigMgr_SetBookGmGameEnd()
{
    if (pConfigMgr)
        pConfigMgr->SetBookGmGameEnd();
}

void ConfigMgr_GetBookkeepingData(tagBOOKKEEPING_DATA* out)
{
    if (pConfigMgr)
        pConfigMgr->GetBookkeepingData(out);
}

void ConfigMgr_ClearUserBackupData()
{
    if (pConfigMgr)
        pConfigMgr->ClearUserBackupData();
}

#if VARN_TESTMODE_BUILD
// The test program neither enters nor leaves the test mode: a call is a fault.
void ConfigMgr_EnterTestMode()
{
    IzErrorPrintFatal("ConfigMgr_EnterTestMode: not available in the test program.\n");
    abort();
}

void ConfigMgr_ExitTestMode()
{
    IzErrorPrintFatal("ConfigMgr_ExitTestMode: not available in the test program.\n");
    abort();
}
#else
// Entering the test mode means ending the game: the request takes effect after the current frame.
void ConfigMgr_EnterTestMode() { AppRequestExit(); }
#endif

void ConfigMgr_DispDebug() {}

void ConvTime_dhms(unsigned* days, unsigned* hours, unsigned* minutes, unsigned* seconds, unsigned total)
{
    *days = total / 86400;
    // Each remainder feeds the next unit: 90061 seconds become 1 day, 1 hour, 1 minute and 1
    // second.
    total %= 86400;
    *hours = total / 3600;
    total %= 3600;
    *minutes = total / 60;
    *seconds = total % 60;
}

// Minutes are not wrapped at an hour: 3725 seconds give 62 minutes and 5 seconds.
void ConvTime_ms(unsigned* minutes, unsigned* seconds, unsigned total)
{
    *minutes = total / 60;
    *seconds = total % 60;
}
