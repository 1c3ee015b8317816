// The kit's cue players as the sound manager calls them: cue sheets read from "VCUE"
// packages in place (PlVcue.h) and players that each sound one cue at a time.
//
// A player is an ADX stream handle of the kit (PlAdx.h) and so a source of the mixer
// (PlSound.h): a cue plays its stream, decoded by libavcodec and resampled to the
// mixer's rate, at the player's linear volume, cutting whatever the player played
// before. criAu_ExecuteMain reaps the voices that ended and reports failed ones.
// Every fault reaches the error callback as a code (CRIAU_ERR_*).
//
// All calls are made from one thread; the mixer thread only reads the players'
// streams, under the mixer's lock. A sheet reads its package where the caller keeps
// it: criAuCueSheet_Destroy stops the sheet's voices before it returns, after which
// the package's memory may be freed.
#pragma once

#include <cstdint>

struct _criauply_obj;
struct _criaucuesheet_obj;

// Codes handed to the error callback.
enum : int {
    CRIAU_ERR_NOT_INITIALIZED = 1, // a player or sheet asked for outside criAu_Initialize .. criAu_Finalize
    CRIAU_ERR_ARGUMENT = 2,        // a null player, sheet or package
    CRIAU_ERR_PACKAGE = 3,         // criAuCueSheet_StartLoadMemory refused the bytes
    CRIAU_ERR_SHEET_NOT_LOADED = 4, // a cue asked of a sheet that holds no package
    CRIAU_ERR_VOICE = 5,           // a cue's stream failed while playing
    CRIAU_ERR_MEMORY = 6,
};

typedef void (*CriAuErrCallback)(int error);

// The start-up record; its words are kept as given and change nothing here.
struct CriAuInitialParameter_VARNHOLME {
    uint32_t word[5];
};
static_assert(sizeof(CriAuInitialParameter_VARNHOLME) == 20);

// A sheet's buffer record; kept as given, the package being read in place.
struct CriAuCueSheetBufferParameter_VARNHOLME {
    uint32_t word[2];
};
static_assert(sizeof(CriAuCueSheetBufferParameter_VARNHOLME) == 8);

void criAu_SetupInitialParameter_VARNHOLME(const CriAuInitialParameter_VARNHOLME* param);
void criAu_Initialize();
void criAu_SetErrCallback(CriAuErrCallback callback);
// Reaps voices that ended (the player reads stopped) and reports failed ones.
void criAu_ExecuteMain();
// Destroys the players and sheets still alive; their handles become invalid.
void criAu_Finalize();
void criAu_Shutdown_VARNHOLME();

// Player states (criAuPly_GetStatus).
enum : int {
    CRIAUPLY_STATUS_STOP = 0,
    CRIAUPLY_STATUS_PLAYING = 1,
    CRIAUPLY_STATUS_PLAYEND = 2, // ended, until criAu_ExecuteMain reaps it
    CRIAUPLY_STATUS_ERROR = 3,   // failed, until criAu_ExecuteMain reports it
};

// Null outside criAu_Initialize .. criAu_Finalize or when out of memory. Volume 1.
_criauply_obj* criAuPly_Create();
void criAuPly_Destroy(_criauply_obj* player);
// Plays `cue` of the sheet (an unknown cue plays the sheet's default entry, or
// nothing): whatever the player sounded stops first.
void criAuPly_PlayCue(_criauply_obj* player, _criaucuesheet_obj* sheet, int cue);
void criAuPly_Stop(_criauply_obj* player);
// Linear volume, 0 .. 1 (outside values are clamped); applies to the voice sounding now.
void criAuPly_SetVolume(_criauply_obj* player, float volume);
float criAuPly_GetVolume(_criauply_obj* player);
int criAuPly_GetStatus(_criauply_obj* player);

// Sheet states (criAuCueSheet_GetStatus).
enum : int {
    CRIAUCUESHEET_STATUS_EMPTY = 0,
    CRIAUCUESHEET_STATUS_LOADED = 1,
    CRIAUCUESHEET_STATUS_ERROR = 2,
};

_criaucuesheet_obj* criAuCueSheet_Create();
void criAuCueSheet_SetBufferParameter_VARNHOLME(_criaucuesheet_obj* sheet,
                                                const CriAuCueSheetBufferParameter_VARNHOLME* param);
// Reads the package at `data` (kept by the caller until the sheet is destroyed). The
// bytes are checked at once: the sheet is loaded, or in error (reported) and silent.
void criAuCueSheet_StartLoadMemory(_criaucuesheet_obj* sheet, const void* data, int size);
int criAuCueSheet_GetStatus(_criaucuesheet_obj* sheet);
// Stops every voice playing from the sheet (under the mixer's lock), then frees it.
void criAuCueSheet_Destroy(_criaucuesheet_obj* sheet);
