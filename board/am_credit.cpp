/*
 * Turns coin counters and switch words into player credits, and keeps the bookkeeping totals and
 * the queues of sounds and events that result. amCreditInit has to run first, and sources 1 and 2
 * are refused until amCreditSetDistribution names them. After that amCreditUpdate, called per
 * source, feeds coins and service presses into the player slots, and amCreditIsEnough takes the
 * price of a game out again. The state sits in one record guarded by one semaphore; callers can
 * ask amCreditIsModified which part changed and copy it out with the load functions.
 */
#include "board/am_credit.h"
#include "board/am_debuglog.h"

#include <cstdio>
#include <cstring>
#include <semaphore.h>

const char* amCreditVersion = "am_credit ver.1.00 build:" VARN_BOARD_BUILD_DATE;
int amCreditDebugLevel = 0;

namespace {

constexpr int kSources = 3;
constexpr int kChutes = 4;
// A ring keeps one slot empty to tell full from empty, so it holds 15 entries.
constexpr int kRing = 16;
// Source 0 updates counted down after a meter event; the next event can come on the 14th update
// after it.
constexpr int kMeterRestart = 13;
// Consecutive updates a service switch must be held before it counts.
constexpr int kServiceHold = 7;
constexpr uint16_t kCounterUnknown = 0x8000; // "condition not normal": first report is a reference

// Fallback that amCreditInit installs when the caller's settings are absent or fail
// amCreditIsValidConfig.
const AM_CREDIT_CONFIG Config_I = {
    99, 9, 4, 0, 1, 1, 1, 0, {1, 1}, 0, 1, {1, 1, 1, 1, 1, 1, 1, 1}, {},
};

struct CreditSource {
    // For JVS sources the last counter reported; for the directly wired source the
    // coin meter pulses still owed per chute.
    uint16_t lastCounter[kChutes];
    int meterTimer;
    // Switch word of the previous update; a coin on source 0 is found by comparing it with the new
    // one.
    uint32_t lastSwitch;
    int serviceHold[kChutes];
};

struct CreditInfo {
    AM_CREDIT_CONFIG config;
    AM_CREDIT_DATA data[AM_CREDIT_PLAYER_MAX];
    AM_CREDIT_BOOKKEEPING book;
    // Change flags: 0 settings, 1 player data, 2 bookkeeping. amCreditIsModified clears the one it
    // reports.
    int modified[3];
    // Highest source number accepted by amCreditUpdate; source 0 is accepted even when this is 0.
    int sourceCount;
    // Which player each source pays. High nibble 1: the low nibble is the player for every chute;
    // high nibble 2: the low nibble is the player of chute 0 and later chutes follow. A zero byte
    // switches off coin counting for the source.
    uint8_t distribution[kSources];
    CreditSource source[kSources];
    uint8_t sound[kRing];
    int soundRead, soundWrite;
    AM_CREDIT_EVENT event[kRing];
    int eventRead, eventWrite;
};

struct CreditContext {
    int result;
};

CreditInfo amCreditInfo;
CreditContext amCreditContext;

// The semaphore lives outside the state record: the state is cleared on every start,
// while a semaphore that is already live must never be initialised again.
sem_t s_sem;
bool s_semLive = false;

AM_CREDIT_EVENT s_eventOut;
char s_creditText[16];

// Holds the semaphore for a scope. It is not recursive: taking a second Lock while one is held on
// the same thread blocks forever, so functions that lock must not be called from code that already
// holds it. The loop retries because sem_wait can return early when a signal interrupts it.
class Lock {
public:
    Lock() { while (sem_wait(&s_sem) != 0) {} }
    ~Lock() { sem_post(&s_sem); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

int Players() { return amCreditInfo.config.players > AM_CREDIT_PLAYER_MAX ? AM_CREDIT_PLAYER_MAX : amCreditInfo.config.players; }

bool Individual() { return amCreditInfo.config.coinChuteType == 1; }

// The slot that pays for a player: its own with individual chutes, else the common one.
int SlotOf(int player) { return Individual() ? player : 0; }

// Repairs what must not survive a restart; 1 when the data were in order, 0 when repaired.
int amCreditIsValidData()
{
    int ok = 1;
    const AM_CREDIT_CONFIG& c = amCreditInfo.config;
    for (int p = 0; p < Players(); ++p) {
        AM_CREDIT_DATA& d = amCreditInfo.data[p];
        // Stored credits can exceed a limit that was lowered since: 99 saved under a maximum of 99
        // becomes 50 when the maximum is now 50.
        if (d.credit > c.maxCredit) {
            d.credit = c.maxCredit;
            ok = 0;
        }
        // Part-paid coins, bonus progress and the service count are dropped on a start; whole
        // credits are kept.
        if (d.coin != 0 || d.bonus != 0 || d.service != 0) {
            d.coin = d.bonus = d.service = 0;
            ok = 0;
        }
        if (d.coinPerCredit != c.coinPerCredit) {
            d.coinPerCredit = c.coinPerCredit;
            ok = 0;
        }
    }
    return ok;
}

void ResetPlayers()
{
    // Clears all slots, not just those of the configured players. The rate is copied back in
    // because amCreditIsValidData would otherwise report the data as repaired at the next start.
    memset(amCreditInfo.data, 0, sizeof amCreditInfo.data);
    for (auto& d : amCreditInfo.data)
        d.coinPerCredit = amCreditInfo.config.coinPerCredit;
}

int amCreditGetPlayer(uint8_t source, int chute)
{
    if (!Individual())
        return 0;
    // With four players, 0x21 sends chute 2 to player 3, while chute 3 would give player 4, which
    // does not exist, and falls back to player 0.
    uint8_t d = amCreditInfo.distribution[source > 2 ? 1 : source];
    int player = 0;
    if ((d >> 4) == 1)
        player = d & 0x0F;
    else if ((d >> 4) == 2)
        player = (d & 0x0F) + chute;
    return player >= Players() ? 0 : player;
}

int amCreditGetCoinRate(int chute)
{
    const AM_CREDIT_CONFIG& c = amCreditInfo.config;
    // Individual chutes share the first multiplier; common chutes use the first for even and the
    // second for odd chute numbers.
    if (Individual())
        return c.coinMultiplier[0];
    return c.coinMultiplier[(chute & 1) ? 1 : 0];
}

// The ring steps below expect the semaphore held by the caller.
int PushSoundLocked(uint8_t v)
{
    // A full ring refuses the new entry and keeps the old ones: with read at 0 and write at 15,
    // next is 0 and the push fails.
    int next = (amCreditInfo.soundWrite + 1) % kRing;
    if (next == amCreditInfo.soundRead)
        return -1;
    amCreditInfo.sound[amCreditInfo.soundWrite] = v;
    amCreditInfo.soundWrite = next;
    return 0;
}

int PushEventLocked(int type, int a1, int a2, int a3)
{
    amDebugLog(amCreditDebugLevel, "%s:%s: %d - 0x%X 0x%X 0x%X\n", "am_credit", "amCreditSetEvent", type, a1, a2, a3);
    int next = (amCreditInfo.eventWrite + 1) % kRing;
    if (next == amCreditInfo.eventRead)
        return -1;
    amCreditInfo.event[amCreditInfo.eventWrite] = {type, a1, a2, a3};
    amCreditInfo.eventWrite = next;
    return 0;
}

int amCreditSetSound(uint8_t v)
{
    Lock lock;
    return PushSoundLocked(v);
}

// The adding and bookkeeping steps run with the semaphore held. Credits added;
// *sound gets the sound to queue once the semaphore is released (0 none).
int amCreditAddCoin(int player, int coins, uint8_t* sound)
{
    amDebugLog(amCreditDebugLevel, "Inserted %d coin(s).\n", coins);
    *sound = 0;
    // The coins passed in are already multiplied by the chute's rate. In free play nothing is
    // credited, yet amCreditUpdate still books the coins, with zero credits.
    const AM_CREDIT_CONFIG& c = amCreditInfo.config;
    if (c.freePlay)
        return 0;
    AM_CREDIT_DATA& d = amCreditInfo.data[player];
    int bonusCoins = 0;
    // Each bonusAdder coins earn one extra coin and the rest carries over: with an adder of 4, 3
    // carried plus 2 new coins give one bonus coin and leave 1.
    if (c.bonusAdder > 0) {
        int sum = d.bonus + coins;
        bonusCoins = sum / c.bonusAdder;
        d.bonus = static_cast<uint8_t>(sum % c.bonusAdder);
        if (bonusCoins > 0)
            amDebugLog(amCreditDebugLevel, "Bonus %d coin(s).\n", bonusCoins);
    }
    int perCredit = c.coinPerCredit > 0 ? c.coinPerCredit : 1;
    // At 3 coins per credit, 2 waiting plus 2 inserted plus 1 bonus coin make 5: one credit, with
    // 2 coins left waiting.
    int total = d.coin + coins + bonusCoins;
    int newCredits = total / perCredit;
    d.coin = static_cast<uint8_t>(total % perCredit);
    int before = d.credit;
    int after = before + newCredits;
    // Reaching the maximum also discards the waiting coins, so no part payment builds up behind a
    // full slot.
    if (after >= c.maxCredit) {
        after = c.maxCredit;
        d.coin = 0;
    }
    d.credit = static_cast<uint8_t>(after);
    // Paying a coin renews the service allowance. When service credits go to all players at once,
    // the count is kept in slot 0, whoever paid.
    if (Individual() && c.serviceType == 0)
        amCreditInfo.data[0].service = 0;
    else
        d.service = 0;
    amCreditInfo.modified[1] = 1;
    // A slot that was already full stays silent.
    if (before < c.maxCredit) {
        if (newCredits > 0)
            *sound = AM_CREDIT_SOUND_CREDIT;
        else if (coins > 0)
            *sound = AM_CREDIT_SOUND_COIN;
    }
    // Only credits really stored are returned, so the books match the slots: 98 plus 3 under a
    // maximum of 99 returns 1.
    return after - before;
}

// Adds up to the maximum and returns what fitted: 97 plus 5 under 99 stores 99 and returns 2.
int GiveCredits(AM_CREDIT_DATA& d, int n)
{
    int max = amCreditInfo.config.maxCredit;
    int before = d.credit;
    int after = before + n > max ? max : before + n;
    if (after == max)
        d.coin = 0;
    d.credit = static_cast<uint8_t>(after);
    return after - before;
}

int amCreditAddService(int player, int n, uint8_t* sound)
{
    amDebugLog(amCreditDebugLevel, "Service %d credit(s).\n", n);
    *sound = 0;
    const AM_CREDIT_CONFIG& c = amCreditInfo.config;
    if (c.freePlay)
        return 0;
    int added = 0;
    // Here the press credits one slot and uses up that slot's own allowance, which coins renew in
    // amCreditAddCoin.
    if (!Individual() || c.serviceType == 1) {
        AM_CREDIT_DATA& d = amCreditInfo.data[player];
        if (d.service < c.maxService && d.credit < c.maxCredit) {
            d.service++;
            added = GiveCredits(d, n);
        }
    } else {
        // One press credits every player below the maximum and uses up one unit of the shared
        // allowance, and only if somebody gained. With four players and n of 1 the returned sum
        // can be 4.
        AM_CREDIT_DATA& shared = amCreditInfo.data[0];
        if (shared.service < c.maxService) {
            for (int p = 0; p < Players(); ++p) {
                if (amCreditInfo.data[p].credit < c.maxCredit)
                    added += GiveCredits(amCreditInfo.data[p], n);
            }
            if (added > 0)
                shared.service++;
        }
    }
    amCreditInfo.modified[1] = 1;
    if (added != 0)
        *sound = AM_CREDIT_SOUND_CREDIT;
    return added;
}

int amCreditBookAddCoin(int index, int coins, int credits)
{
    // A bad index leaves the totals untouched too.
    if (index < 0 || index > 3)
        return -1;
    AM_CREDIT_BOOKKEEPING& b = amCreditInfo.book;
    b.coin[index] += static_cast<uint32_t>(coins);
    b.totalCoin += static_cast<uint32_t>(coins);
    b.coinCredit += static_cast<uint32_t>(credits);
    b.totalCredit += static_cast<uint32_t>(credits);
    amCreditInfo.modified[2] = 1;
    return 0;
}

void amCreditBookAddService(int n)
{
    amCreditInfo.book.serviceCredit += static_cast<uint32_t>(n);
    amCreditInfo.book.totalCredit += static_cast<uint32_t>(n);
    amCreditInfo.modified[2] = 1;
}

} // namespace

int amCreditIsStarted() { return s_semLive ? 1 : 0; }

int amCreditInit(const AM_CREDIT_CONFIG* config, const AM_CREDIT_DATA* data,
                 const AM_CREDIT_BOOKKEEPING* book)
{
    // The initial value 1 makes the semaphore act as a mutex between threads of this process. A
    // repeated start keeps the live one and only resets the state under it.
    if (!s_semLive) {
        if (sem_init(&s_sem, 0, 1) != 0)
            return -1;
        s_semLive = true;
    }
    Lock lock;
    int result = 0;
    memset(&amCreditInfo, 0, sizeof amCreditInfo);
    for (int s = 0; s < kSources; ++s) {
        amCreditInfo.distribution[s] = 0x20;
        for (auto& counter : amCreditInfo.source[s].lastCounter)
            counter = s == 0 ? 0 : kCounterUnknown; // source 0 counts owed meter pulses
        amCreditInfo.source[s].meterTimer = kMeterRestart;
    }
    // Falling back to the built-in settings returns -2, but the module is started and usable all
    // the same.
    if (config && amCreditIsValidConfig(config)) {
        amCreditInfo.config = *config;
    } else {
        amCreditInfo.config = Config_I;
        amCreditInfo.modified[0] = 1;
        result = -2;
    }
    // Needs the settings in place first, since Players() sets how many entries are copied; the
    // caller's array must hold that many.
    if (data)
        memcpy(amCreditInfo.data, data, sizeof(AM_CREDIT_DATA) * Players());
    // Data saved under rejected settings are thrown away. With valid settings and null data, the
    // zeroed coinPerCredit fails the check below, which fills it in and flags the data as changed.
    if (result == -2) {
        amCreditInfo.modified[1] = 1;
        ResetPlayers();
    } else if (!amCreditIsValidData()) {
        amCreditInfo.modified[1] = 1;
    }
    if (book)
        amCreditInfo.book = *book;
    else
        amCreditInfo.modified[2] = 1;
    amCreditContext.result = result;
    return result;
}

int amCreditExit()
{
    // Once the flag is down the other calls return early instead of waiting on a destroyed
    // semaphore, and a later amCreditInit creates a new one.
    if (s_semLive) {
        sem_destroy(&s_sem);
        s_semLive = false;
    }
    memset(&amCreditInfo, 0, sizeof amCreditInfo);
    memset(&amCreditContext, 0, sizeof amCreditContext);
    return 0;
}

int amCreditSetDistribution(uint8_t first, uint8_t second)
{
    if (!s_semLive)
        return -1;
    Lock lock;
    // The second source counts only if the first is non-zero, so the accepted source numbers have
    // no gap.
    amCreditInfo.sourceCount = 0;
    amCreditInfo.distribution[0] = 0x20;
    if (first != 0) {
        amCreditInfo.sourceCount = 1;
        amCreditInfo.distribution[1] = first;
        if (second != 0) {
            amCreditInfo.sourceCount = 2;
            amCreditInfo.distribution[2] = second;
        }
    }
    return 0;
}

int amCreditUpdate(uint8_t source, int count, const uint16_t* counters, uint32_t switches)
{
    if (!s_semLive)
        return -1;
    // Sounds are collected here, at most one per coin chute and one per service switch, because
    // amCreditSetSound takes the semaphore itself.
    uint8_t sounds[2 * kChutes + 1];
    int soundCount = 0;
    {
        Lock lock;
        if (source > amCreditInfo.sourceCount || source >= kSources || (source != 0 && !counters))
            return -1;
        CreditSource& src = amCreditInfo.source[source];
        uint8_t sound = 0;
        if (source != 0 && amCreditInfo.distribution[source] != 0) {
            int n = count < kChutes ? count : kChutes;
            for (int i = 0; i < n; ++i) {
                uint16_t c = counters[i];
                uint16_t l = src.lastCounter[i];
                // If either report has a condition bit set, no coins are counted and the new value
                // only becomes the reference. This covers the first report after a start.
                if (((c | l) & 0xC000) == 0) {
                    // Masking to 12 bits handles the wrap: 0x0FFF to 0x1000 is one coin, and the
                    // board's later drop from 0x1000 to 0x0000 counts as none.
                    int coins = (c - l) & 0xFFF;
                    if (coins > 0) {
                        int credits = amCreditAddCoin(amCreditGetPlayer(source, i),
                                                    coins * amCreditGetCoinRate(i), &sound);
                        if (sound)
                            sounds[soundCount++] = sound;
                        amCreditBookAddCoin(source == 1 ? i : i + 2, coins, credits);
                        // The board's counter is 12 bits wide in use; ask it to take off
                        // every whole 4096 so it never reaches the condition bits.
                        if ((c & 0x0FFF) == 0)
                            PushEventLocked(AM_CREDIT_EVENT_COIN_DECREMENT, source, i + 1, c & 0xF000);
                    }
                }
                src.lastCounter[i] = c;
            }
        } else if (source == 0 && amCreditInfo.distribution[0] != 0) {
            for (int i = 0; i < kChutes; ++i) {
                uint32_t bit = 1u << i;
                // A coin counts when its switch opens again, so a switch held over many updates
                // gives one coin.
                if ((src.lastSwitch & bit) && !(switches & bit)) {
                    int credits = amCreditAddCoin(amCreditGetPlayer(0, i), amCreditGetCoinRate(i), &sound);
                    if (sound)
                        sounds[soundCount++] = sound;
                    amCreditBookAddCoin(i, 1, credits);
                    // One meter pulse is owed per physical coin, whatever its multiplier.
                    src.lastCounter[i]++;
                }
            }
            if (src.meterTimer != 0) {
                src.meterTimer--;
            } else {
                // One event carries at most one pulse per chute: if chutes 0 and 2 owe pulses the
                // mask is 5. With nothing owed the timer stays at 0, so the next coin is metered
                // in the same update.
                int mask = 0;
                for (int i = 0; i < kChutes; ++i) {
                    if (src.lastCounter[i] > 0) {
                        src.lastCounter[i]--;
                        mask |= 1 << i;
                    }
                }
                if (mask) {
                    PushEventLocked(AM_CREDIT_EVENT_COIN_METER, mask, 0, 0);
                    src.meterTimer = kMeterRestart;
                }
            }
        }
        for (int i = 0; i < kChutes; ++i) {
            if (switches & (0x10u << i)) {
                // The count runs one past the threshold and stops at 8, so the test below is true
                // exactly once per press; stopping at 7 would add a credit on every further
                // update.
                if (src.serviceHold[i] <= kServiceHold)
                    src.serviceHold[i]++;
                if (src.serviceHold[i] == kServiceHold) {
                    int credits = amCreditAddService(amCreditGetPlayer(source, i), 1, &sound);
                    if (sound)
                        sounds[soundCount++] = sound;
                    amCreditBookAddService(credits);
                }
            } else {
                src.serviceHold[i] = 0;
            }
        }
        src.lastSwitch = switches;
    }
    // The Lock's scope has ended, so queueing can take the semaphore again.
    for (int i = 0; i < soundCount; ++i)
        amCreditSetSound(sounds[i]);
    return 0;
}

// Returns 2 when the game can be paid for or play is free, 1 when some credit or coin is there but
// not enough, and 0 otherwise, also for a bad player or cost index.
int amCreditGetStatus(uint8_t player, uint8_t costIndex)
{
    if (!s_semLive)
        return 0;
    Lock lock;
    const AM_CREDIT_CONFIG& c = amCreditInfo.config;
    if (player >= Players() || costIndex > 7)
        return 0;
    const AM_CREDIT_DATA& d = amCreditInfo.data[SlotOf(player)];
    if (c.freePlay || d.credit >= c.gameCost[costIndex])
        return 2;
    return (d.credit > 0 || d.coin > 0) ? 1 : 0;
}

// Charges as well as answers: a return of 1 outside free play has already taken the cost. The
// status call checks both indexes and must finish before the Lock below, as both need the
// semaphore.
int amCreditIsEnough(uint8_t player, uint8_t costIndex)
{
    if (amCreditGetStatus(player, costIndex) != 2)
        return 0;
    Lock lock;
    const AM_CREDIT_CONFIG& c = amCreditInfo.config;
    if (c.freePlay)
        return 1;
    AM_CREDIT_DATA& d = amCreditInfo.data[SlotOf(player)];
    int cost = c.gameCost[costIndex];
    // Another thread can spend between the two locked steps, so the result stops at 0 rather than
    // wrapping round.
    d.credit = static_cast<uint8_t>(d.credit >= cost ? d.credit - cost : 0);
    d.bonus = 0;
    amCreditInfo.modified[1] = 1;
    return 1;
}

// Null means free play, while an empty text means not started or a bad player. The text lives in a
// shared buffer that the next call overwrites.
const char* amCreditGetCreditString(uint8_t player)
{
    s_creditText[0] = '\0';
    if (!s_semLive)
        return s_creditText;
    Lock lock;
    const AM_CREDIT_CONFIG& c = amCreditInfo.config;
    if (c.freePlay)
        return nullptr;
    if (player >= AM_CREDIT_PLAYER_MAX)
        return s_creditText;
    const AM_CREDIT_DATA& d = amCreditInfo.data[SlotOf(player)];
    // Pieces are appended at the current end, never formatted over their own source.
    size_t len = 0;
    auto append = [&len](const char* fmt, auto... args) {
        if (len >= sizeof s_creditText)
            return;
        // snprintf returns the length it wanted, so a cut piece advances len only to the
        // terminator.
        int n = snprintf(s_creditText + len, sizeof s_creditText - len, fmt, args...);
        if (n > 0)
            len += static_cast<size_t>(n) < sizeof s_creditText - len ? static_cast<size_t>(n)
                                                                      : sizeof s_creditText - len - 1;
    };
    // At one coin per credit the text is "2 ". At three it is "2 1/3" with a coin waiting, "2 "
    // without one, and "0/3" for an empty slot.
    if (c.coinPerCredit <= 1) {
        append("%d ", d.credit);
    } else {
        if (d.credit != 0)
            append("%d ", d.credit);
        if (d.credit == 0 || d.coin != 0)
            append("%d/%d", d.coin, c.coinPerCredit);
    }
    return s_creditText;
}

int amCreditGetSound()
{
    if (!s_semLive)
        return 0;
    Lock lock;
    if (amCreditInfo.soundRead == amCreditInfo.soundWrite)
        return 0;
    int v = amCreditInfo.sound[amCreditInfo.soundRead];
    amCreditInfo.soundRead = (amCreditInfo.soundRead + 1) % kRing;
    return v;
}

const AM_CREDIT_EVENT* amCreditGetEvent()
{
    if (!s_semLive)
        return nullptr;
    Lock lock;
    if (amCreditInfo.eventRead == amCreditInfo.eventWrite)
        return nullptr;
    // Copied out because the ring slot may be reused once released; the returned pointer shows the
    // next event after another successful call.
    s_eventOut = amCreditInfo.event[amCreditInfo.eventRead];
    amCreditInfo.eventRead = (amCreditInfo.eventRead + 1) % kRing;
    return &s_eventOut;
}

// Reading clears the flag, so a caller that gets non-zero must save that part then or the change
// goes unnoticed.
int amCreditIsModified(uint8_t which)
{
    if (which > 2 || !s_semLive)
        return 0;
    Lock lock;
    int v = amCreditInfo.modified[which];
    amCreditInfo.modified[which] = 0;
    return v;
}

int amCreditLoadConfig(AM_CREDIT_CONFIG* out)
{
    if (!out || !s_semLive)
        return -1;
    Lock lock;
    *out = amCreditInfo.config;
    return 0;
}

int amCreditLoadData(AM_CREDIT_DATA* out)
{
    if (!out || !s_semLive)
        return -1;
    Lock lock;
    // Writes one entry per configured player, so the caller's array must be at least that long.
    memcpy(out, amCreditInfo.data, sizeof(AM_CREDIT_DATA) * Players());
    return 0;
}

int amCreditLoadBookkeeping(AM_CREDIT_BOOKKEEPING* out)
{
    if (!out || !s_semLive)
        return -1;
    Lock lock;
    *out = amCreditInfo.book;
    return 0;
}

int amCreditClear()
{
    if (!s_semLive)
        return -1;
    Lock lock;
    // Settings, queued sounds and events, and owed meter pulses are left as they are.
    amCreditInfo.modified[1] = 1;
    amCreditInfo.modified[2] = 1;
    ResetPlayers();
    memset(&amCreditInfo.book, 0, sizeof amCreditInfo.book);
    return 0;
}

int amCreditClearRemain(int clearCredits)
{
    if (!s_semLive)
        return -1;
    Lock lock;
    amCreditInfo.modified[1] = 1;
    for (auto& d : amCreditInfo.data) {
        // Bonus progress and service counts stay; credits go only when asked for.
        d.coin = 0;
        if (clearCredits)
            d.credit = 0;
    }
    return 0;
}

int amCreditIsValidConfig(const AM_CREDIT_CONFIG* c)
{
    if (!c)
        return 0;
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    // A bonus adder of 0 means off, and 1 is refused, as it would add a bonus coin for every coin.
    // The lowest maxCredit, 9, equals the highest game cost, so every valid price can be reached.
    bool ok = in(c->maxCredit, 9, 99) && in(c->maxService, 1, 99) && in(c->players, 1, 4) &&
              in(c->coinChuteType, 0, 1) && in(c->serviceType, 0, 1) && in(c->flag6, 0, 1) &&
              in(c->freePlay, 0, 1) && in(c->coinMultiplier[0], 1, 9) && in(c->coinMultiplier[1], 1, 9) &&
              (c->bonusAdder == 0 || in(c->bonusAdder, 2, 9)) && in(c->coinPerCredit, 1, 9);
    for (uint8_t cost : c->gameCost)
        ok = ok && in(cost, 1, 9);
    return ok ? 1 : 0;
}

int amCreditIsPresetConfig(const AM_CREDIT_CONFIG* c)
{
    if (!c)
        return 0;
    // Accepts either one coin per credit with multipliers up to 5, or several coins per credit
    // with both multipliers 1: {1, 1} at 3 coins passes, {2, 1} at 3 does not. Lower limits are
    // left to amCreditIsValidConfig.
    bool ok = c->bonusAdder == 0 && c->coinMultiplier[0] <= 5 && c->coinMultiplier[1] <= 5 &&
              c->coinPerCredit <= 5 &&
              (c->coinPerCredit == 1 || (c->coinMultiplier[0] == 1 && c->coinMultiplier[1] == 1));
    return ok ? 1 : 0;
}
