// The configuration manager: the operator's settings, the bookkeeping figures and
// the ranking, each a backup record stored twice with a CRC-32 and the game id; the
// window size and its ratio class; the bookkeeping events the game reports; and the
// server that writes the records back.
#pragma once

#include "board/am_backup.h"
#include "board/am_credit.h"
#include "game/frame/shared/AppHooks.h"

#include <cstddef>
#include <cstdint>

constexpr const char* CONFIGMGR_GAME_ID = "KVMD";
constexpr int CONFIGMGR_REGION_COUNT = 3;
constexpr int CONFIGMGR_RANK_ROWS = 10;
constexpr int CONFIGMGR_PLAY_CLASSES = 21;
constexpr uint64_t CONFIGMGR_BOOK_WRITE_MS = 2000; // bookkeeping is written at least this often
constexpr uint64_t CONFIGMGR_RETRY_MS = 2000;      // a failed write is tried again after this
constexpr uint64_t CONFIGMGR_SHAKE_MS = 200;       // shakes closer than this count once

// Stored addresses: settings on the main-board EEPROM, the others on the baseboard SRAM.
constexpr uint32_t CONFIGMGR_EEP_ADDRESS[2] = {0x1000, 0x1080};
constexpr uint32_t CONFIGMGR_BOOK_ADDRESS[2] = {0xC000, 0xC180};
constexpr uint32_t CONFIGMGR_RANK_ADDRESS[2] = {0xC300, 0xC480};

struct GunAdjustValueType {
    uint16_t minX, minY;
    uint16_t centerX, centerY;
    uint16_t maxX, maxY;
};
static_assert(sizeof(GunAdjustValueType) == 12);

struct GunAccelAdjustValueType {
    uint16_t x, y; // deflection from 0x8000 that reads as full strength
};
static_assert(sizeof(GunAccelAdjustValueType) == 4);

// Every record starts with the library's CRC word and the 8-byte id.
struct UserRecordHeader {
    uint32_t crc;
    char id[8];
};
static_assert(sizeof(UserRecordHeader) == 12);

struct UserEepData {
    UserRecordHeader header;
    uint8_t region;      // the region the record was written for
    uint8_t difficulty;  // 0-4
    uint8_t lifeInitial; // 1-9
    uint8_t lifeMax;     // 1-9
    uint8_t bloodColor;  // 0-1, 1 = mild
    uint8_t violence;    // 0-1
    uint8_t adverSound;  // 0-1, sound in the attract modes
    uint8_t reserved;
    struct {
        GunAdjustValueType adjust;
        GunAccelAdjustValueType accel;
    } gun[2];
};
static_assert(sizeof(UserEepData) == 52);
static_assert(offsetof(UserEepData, region) == 12);
static_assert(offsetof(UserEepData, adverSound) == 18);
static_assert(offsetof(UserEepData, gun) == 20);
static_assert(offsetof(UserEepData, gun[1].accel) == 48);

struct UserBackupPlayer {
    uint32_t triggerPresses;
    uint64_t triggerTime; // ms the trigger was held
    uint32_t weaponPresses;
    uint32_t shakes;
};
static_assert(sizeof(UserBackupPlayer) == 20);

// All times in milliseconds.
struct UserBackupData {
    UserRecordHeader header;
    uint64_t totalTime;      // operating time
    uint32_t plays;          // player plays (starts and continues), counted at their end
    uint64_t gameTime;       // game start to game end, continues included
    uint32_t firstPlays;     // plays begun by a start
    uint32_t continuedPlays; // plays of a player who had continued in the game
    uint32_t continues;
    uint64_t playTime;       // sum of all plays
    uint64_t longestPlay;
    uint64_t shortestPlay;   // all ones: none yet
    uint32_t playClass[CONFIGMGR_PLAY_CLASSES]; // 30-second classes, the last one open
    UserBackupPlayer player[2];
};
static_assert(sizeof(UserBackupData) == 192);
static_assert(offsetof(UserBackupData, totalTime) == 12);
static_assert(offsetof(UserBackupData, plays) == 20);
static_assert(offsetof(UserBackupData, gameTime) == 24);
static_assert(offsetof(UserBackupData, firstPlays) == 32);
static_assert(offsetof(UserBackupData, continues) == 40);
static_assert(offsetof(UserBackupData, playTime) == 44);
static_assert(offsetof(UserBackupData, shortestPlay) == 60);
static_assert(offsetof(UserBackupData, playClass) == 68);
static_assert(offsetof(UserBackupData, player) == 152);

struct tagRANKDATA {
    int32_t score;
    int32_t name[3]; // 0 = A .. 25 = Z
    int32_t endMark; // -999 once a name was entered
    int32_t grade;   // 0-7
};
static_assert(sizeof(tagRANKDATA) == 24);

struct UserRankData {
    UserRecordHeader header;
    tagRANKDATA row[CONFIGMGR_RANK_ROWS];
};
static_assert(sizeof(UserRankData) == 252);

// The figures of the test program's bookkeeping pages, in seconds where times.
struct tagBOOKKEEPING_DATA {
    uint32_t plays;
    uint32_t firstPlays;
    uint32_t continues;
    uint32_t totalTime;
    uint32_t gameTime;
    uint32_t averagePlay;
    uint32_t longestPlay;
    uint32_t shortestPlay; // 0 while none
    uint32_t playClass[CONFIGMGR_PLAY_CLASSES];
    uint32_t triggerPresses[2];
    uint32_t triggerTime[2];
    uint32_t weaponPresses[2];
    uint32_t shakes[2];
};
static_assert(sizeof(tagBOOKKEEPING_DATA) == 37 * 4);

extern const UserEepData UserEepData_DefaultTbl_JPN;
extern const UserEepData UserEepData_DefaultTbl_USA;
extern const UserEepData UserEepData_DefaultTbl_EXP;
extern const UserBackupData UserBackupData_DefaultTbl_JPN;
extern const UserBackupData UserBackupData_DefaultTbl_USA;
extern const UserBackupData UserBackupData_DefaultTbl_EXP;
extern const UserRankData UserRankData_DefaultTbl_JPN;
extern const AM_CREDIT_CONFIG CreditConfig_DefaultTbl;
extern const uint8_t MaxCreditNum[CONFIGMGR_REGION_COUNT];
extern const GunAdjustValueType DefaultGunAdjustValue;
extern const GunAccelAdjustValueType DefaultGunAccelAdjustValue;

extern UserEepData g_UserEepDataBuf;
extern UserBackupData g_UserBackupDataBuf;
extern UserRankData g_UserRankDataBuf;

// One stored record's write state. A failed write keeps its request and is tried
// again after CONFIGMGR_RETRY_MS; the failure is reported once until a write works.
struct ConfigMgrWriteState {
    int request;
    int failed;
    uint64_t lastTry; // ms
};

class CConfigMgr {
public:
    CConfigMgr();
    void Init(unsigned width, unsigned height);
    void DeviceStart();
    void ExecServer();

    void GetScreenSize(unsigned* width, unsigned* height) const;
    int GetScreenRatio() const;
    int GetRegion() const;
    int GetLanguage() const;
    int GetDifficulty() const;
    int GetLifeInitial() const;
    int GetLifeMax() const;
    int GetBloodColor() const;
    int GetViolenceLevel() const;
    int GetAdverSound() const;

    void SetBookGmGameStart();
    void SetBookGmGameEnd();
    void SetBookPlGameStart(int p);
    void SetBookPlGameCont(int p);
    void SetBookPlGameEnd(int p);
    void SetBookPlGunTriggerPress(int p);
    void SetBookPlGunTriggerRelease(int p);
    void SetBookPlGunWeaponButtonPress(int p);
    void SetBookPlGunShake(int p);

    void GetBookkeepingData(tagBOOKKEEPING_DATA* out) const;
    void ClearUserBackupData();

    // In the order the records are described, read and written.
    enum { REC_EEP, REC_BOOK, REC_RANK, REC_COUNT };

    unsigned m_Width, m_Height;
    int m_ScreenRatio; // -1 until a class matches
    UserEepData* m_pEep;
    UserBackupData* m_pBook;
    UserRankData* m_pRank;
    AM_BACKUP_RECORD m_Record[REC_COUNT][2]; // primary and copy
    // m_DeviceStarted: the records were read from the backup memory (the server
    // runs only then). m_Started: DeviceStart has run, with or without a board.
    int m_DeviceStarted;
    int m_Started;
    ConfigMgrWriteState m_Write[REC_COUNT];
    uint64_t m_TimeBase;    // timer ms minus the stored operating time
    uint64_t m_FreezeTime;  // non-zero while the operating time is frozen
    uint64_t m_FrozenTotal;
    uint64_t m_GameStart;
    uint64_t m_PlayStart[2];
    int m_Continued[2];
    uint64_t m_TriggerPressStart[2];
    uint64_t m_LastBookWrite; // ms
    int m_TriggerHeld[2];
    int m_GunShake[2];
    int m_GunShakeBefore[2];
    uint64_t m_LastShake[2]; // ms
    // Counted when the play ends: first play, play, continued play, continue.
    int m_Flag[2][4];

private:
    void ClearPlayerState();
    void DescribeRecords();
    void LoadDefaults(int region);
    void LoadDefault(int which, int region);
    // clearBackup: the credit backup record is cleared and written too.
    void ResetCredit(int region, bool clearBackup);
    // Writes one record now; 1 on success. Keeps the request on failure.
    int WriteRecord(int which, uint64_t now);
};

extern CConfigMgr* pConfigMgr;

// Timer milliseconds, as every bookkeeping time is measured.
uint64_t ConfigMgr_NowMilli();

void ConfigMgr_Init(unsigned width, unsigned height);
void ConfigMgr_Finish();
void ConfigMgr_DeviceStart();
void ConfigMgr_ExecServer();
void ConfigMgr_GetScreenSize(unsigned* width, unsigned* height);
int ConfigMgr_GetScreenRatio();
int ConfigMgr_GetRegion();
int ConfigMgr_GetLanguage();
int ConfigMgr_GetDifficulty();
int ConfigMgr_GetLifeInitial();
int ConfigMgr_GetLifeMax();
int ConfigMgr_GetBloodColor();
int ConfigMgr_GetViolenceLevel();
int ConfigMgr_GetAdverSound();
int ConfigMgr_GetFinalStage();
int ConfigMgr_GetOperation();
GunAdjustValueType* ConfigMgr_GetGunAdjust(int player);
GunAccelAdjustValueType* ConfigMgr_GetGunAccelAdjust(int player);
unsigned char* ConfigMgr_GetUserEepData();
void ConfigMgr_ReqEepDataUpdate();
tagRANKDATA* ConfigMgr_GetRankDataPtr();
void ConfigMgr_ReqRankDataUpdate();
void ConfigMgr_SetBookGmGameStart();
void ConfigMgr_SetBookGmGameEnd();
void ConfigMgr_SetBookPlGameStart(int player);
void ConfigMgr_SetBookPlGameCont(int player);
void ConfigMgr_SetBookPlGameEnd(int player);
void ConfigMgr_SetBookPlGunTriggerPress(int player);
void ConfigMgr_SetBookPlGunTriggerRelease(int player);
void ConfigMgr_SetBookPlGunWeaponButtonPress(int player);
void ConfigMgr_SetBookPlGunShake(int player);
void ConfigMgr_GetBookkeepingData(tagBOOKKEEPING_DATA* out);
void ConfigMgr_ClearUserBackupData();
void ConfigMgr_EnterTestMode();
#if VARN_TESTMODE_BUILD
void ConfigMgr_ExitTestMode();
#endif
void ConfigMgr_DispDebug();
void ConvTime_dhms(unsigned* days, unsigned* hours, unsigned* minutes, unsigned* seconds, unsigned total);
void ConvTime_ms(unsigned* minutes, unsigned* seconds, unsigned total);
