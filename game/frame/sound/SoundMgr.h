// The game's sound: music and voices streamed from the two audio archives on three
// ADX channels (0 music, 1 and 2 voice), and sound effects as cues of the cue sheets
// that the data banks' packages register, played on a fixed pool of cue players.
//
// A sound-effect id is the package number in bits 16..31 and the cue in bits 0..15
// (0: no sound); a stream id the archive number in bits 16..31 and the file in 0..15.
// A player handle is its slot number in bits 0..7 and a generation in bits 8..30, so
// a handle kept after its slot was given back no longer matches.
#pragma once

#include <cstdint>

class IzAfsManager;
struct _criauply_obj;
struct _criaucuesheet_obj;

constexpr int SOUNDMGR_SLOT_COUNT = 32;
constexpr int SOUNDMGR_RESIDENT_COUNT = 3;
constexpr int SOUNDMGR_SHARED_COUNT = 16;
constexpr int SOUNDMGR_RECENT_COUNT = 32;
constexpr int SOUNDMGR_PACK_COUNT = 38;
constexpr int SOUNDMGR_ADX_CHANNELS = 3;
// An effect id starts at most once in a window this long (four frames).
constexpr uint32_t SOUNDMGR_WINDOW_USEC = 66664;
// The mode in which the game's sounds are always audible.
constexpr int SOUNDMGR_MODE_GAME = 8;

// Plain class: SoundMgr_Init allocates it without a constructor and Init sets every
// field.
class CSoundMgr {
public:
    struct Slot {
        _criauply_obj* player;
        float volume;
        int handle;
        Slot* next;
    };
    struct Recent {
        int id;
        float arg;
    };
    struct Pack {
        int loaded;
        _criaucuesheet_obj* sheet;
    };
    // A value and a fade factor, each with what the server applied last.
    struct VolumeGroup {
        float volume;
        float applied;
        float fade;
        float appliedFade;
        bool Changed() const { return volume != applied || fade != appliedFade; }
        void Apply()
        {
            applied = volume;
            appliedFade = fade;
        }
        float Product() const { return applied * appliedFade; }
    };

    void Init();
    void Finish();

    static void SetVolume(_criauply_obj* player, float volume);
    int SeGetPlyHandleResident(int i) const;
    int SeGetPlyHandle();
    void SeFreePlyHandle(int handle);
    int SeCheckPlyHandle(int handle) const;
    int SeStop(int handle);
    int SePlay(int id, float arg);
    int SeStart(int handle, int id, float arg);
    void StreamStart(int channel, int id);
    int SeEntryPackExec(int bank, void* data, int size);
    int SeFreePackExec(int bank);
    void ClearOnGame();
    void ExecServer();

    // Package number of a data bank's sound-effect package (0 for banks without one).
    static int BankNoToPackId(int bank);
    // The game's sounds are audible: in GAME, or with the attract-mode sound on.
    static bool IsAudible();

    IzAfsManager* m_BgmAfs;
    IzAfsManager* m_VoiceAfs;
    Slot m_Slot[SOUNDMGR_SLOT_COUNT];
    Slot* m_UsedHead; // most recently taken first
    Slot* m_FreeHead;
    Slot m_Term;      // ends both lists: no player, handle -1
    int m_Generation;
    int m_Resident[SOUNDMGR_RESIDENT_COUNT];
    int m_Shared[SOUNDMGR_SHARED_COUNT];
    int m_SharedIndex;
    Recent m_Recent[SOUNDMGR_RECENT_COUNT];
    int m_RecentCount;
    uint64_t m_WindowStart;
    int m_ServerCount;
    Pack m_Pack[SOUNDMGR_PACK_COUNT];
    VolumeGroup m_Music;
    VolumeGroup m_Voice;
    VolumeGroup m_Se;

private:
    Slot* SlotOf(int handle) const;
    _criaucuesheet_obj* SheetOf(int id) const;
    // 1 when the cue was started on the handle's player.
    int PlayOn(int handle, int id);
};

extern CSoundMgr* pSoundMgr;
extern int bInitFlag;

void SoundMgr_Init();
void SoundMgr_Finish();
void SoundMgr_ExecServer();
void SoundMgr_ClearOnGame();
int SoundMgr_SePlay(int id, float arg);
int SoundMgr_SeStart(int handle, int id, float arg);
int SoundMgr_SeGetPlyHandle();
void SoundMgr_SeFreePlyHandle(int handle);
int SoundMgr_SeStop(int handle);
void SoundMgr_StreamStart(int channel, int id);
void SoundMgr_StreamStop(int channel);
void SoundMgr_DispDebug();
// The data manager hands a bank's sound-effect package (its HSND item 0) to the sound
// manager when the bank loads and takes it back when the bank is freed.
void SoundMgr_SeEntryPackExec(int bank, void* data, uint32_t size);
void SoundMgr_SeFreePackExec(int bank);
// The cue players' error callback: prints the code.
void ErrFunc_Criau(int error);
