// Credit engine: coin counts and service switches in, credits, bookkeeping, coin
// and credit sounds and I/O-board coin-counter events out. Knows no hardware.
#pragma once

#include <cstddef>
#include <cstdint>

// The coin settings, as stored at bytes 32-63 of the credit record.
struct AM_CREDIT_CONFIG {
    uint8_t maxCredit;      // 9-99 per slot
    uint8_t maxService;     // 1-99 service presses until the next coin
    uint8_t players;        // 1-4
    uint8_t coinChuteType;  // 0 common slot, 1 one slot per player
    uint8_t serviceType;    // 0 common, 1 individual (with individual chutes)
    uint8_t reserved5;      // carried, never read by the engine
    uint8_t flag6;          // 0-1, carried, never read by the engine
    uint8_t freePlay;       // 1 on
    uint8_t coinMultiplier[2]; // chute #1 and #2: coins counted per coin inserted, 1-9
    uint8_t bonusAdder;     // this many coins give one extra coin; 0 none, else 2-9
    uint8_t coinPerCredit;  // 1-9
    uint8_t gameCost[8];    // credits, 1-9 each
    uint8_t reserved[12];
};
static_assert(sizeof(AM_CREDIT_CONFIG) == 32);
static_assert(offsetof(AM_CREDIT_CONFIG, freePlay) == 7);
static_assert(offsetof(AM_CREDIT_CONFIG, coinMultiplier) == 8);
static_assert(offsetof(AM_CREDIT_CONFIG, bonusAdder) == 10);
static_assert(offsetof(AM_CREDIT_CONFIG, coinPerCredit) == 11);
static_assert(offsetof(AM_CREDIT_CONFIG, gameCost) == 12);
static_assert(offsetof(AM_CREDIT_CONFIG, reserved) == 20);

// One player's credit slot, 5 bytes; four of them follow each other in the backup record.
struct AM_CREDIT_DATA {
    uint8_t credit;
    uint8_t coin;          // coins toward the next credit
    uint8_t coinPerCredit; // copy of the configuration's, kept for display
    uint8_t bonus;         // coins toward the next bonus coin
    uint8_t service;       // service credits given since the last coin
};
static_assert(sizeof(AM_CREDIT_DATA) == 5);

constexpr int AM_CREDIT_PLAYER_MAX = 4;

struct AM_CREDIT_BOOKKEEPING {
    uint32_t coin[4];       // per chute: first JVS coin node's two, then the second's
    uint32_t totalCoin;
    uint32_t coinCredit;    // credits bought with coins
    uint32_t serviceCredit;
    uint32_t totalCredit;   // coins plus service
    uint32_t reserved[8];
};
static_assert(sizeof(AM_CREDIT_BOOKKEEPING) == 64);
static_assert(offsetof(AM_CREDIT_BOOKKEEPING, totalCoin) == 16);
static_assert(offsetof(AM_CREDIT_BOOKKEEPING, totalCredit) == 28);

enum {
    AM_CREDIT_EVENT_COIN_DECREMENT = 1, // source (1-2), slot (1-based), amount
    AM_CREDIT_EVENT_COIN_METER = 2,     // chute bit mask, 0, 0
};

struct AM_CREDIT_EVENT {
    int type;
    int arg1;
    int arg2;
    int arg3;
};
static_assert(sizeof(AM_CREDIT_EVENT) == 16);

enum {
    AM_CREDIT_SOUND_COIN = 1,   // a coin counted without completing a credit
    AM_CREDIT_SOUND_CREDIT = 2, // a credit added
};

extern const char* amCreditVersion;
extern int amCreditDebugLevel;

// Any argument may be null. 0, or -2 when the built-in configuration had to be taken.
int amCreditInit(const AM_CREDIT_CONFIG* config, const AM_CREDIT_DATA* data,
                 const AM_CREDIT_BOOKKEEPING* book);
int amCreditExit();
// 1 between amCreditInit and amCreditExit; every other call is refused outside that span.
int amCreditIsStarted();
int amCreditSetDistribution(uint8_t first, uint8_t second);
int amCreditUpdate(uint8_t source, int count, const uint16_t* counters, uint32_t switches);
int amCreditGetStatus(uint8_t player, uint8_t costIndex);
int amCreditIsEnough(uint8_t player, uint8_t costIndex);
const char* amCreditGetCreditString(uint8_t player);
int amCreditGetSound();
const AM_CREDIT_EVENT* amCreditGetEvent();
int amCreditIsModified(uint8_t which);
int amCreditLoadConfig(AM_CREDIT_CONFIG* out);
int amCreditLoadData(AM_CREDIT_DATA* out);
int amCreditLoadBookkeeping(AM_CREDIT_BOOKKEEPING* out);
int amCreditClear();
int amCreditClearRemain(int clearCredits);
int amCreditIsValidConfig(const AM_CREDIT_CONFIG* config);
int amCreditIsPresetConfig(const AM_CREDIT_CONFIG* config);
