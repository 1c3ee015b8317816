// The attract movies the movie manager reads from "fsys+/sfd" ("../fs/sfd/"): adv_all
// (movie 72) and the six demos (73-75 wide, 76-78 for 4:3 screens). Each is a program
// stream of 2 s at 60 frames a second: MPEG-1 video whose frame n shows n as the movie
// fixtures' bars above "<movie> <n>" in digits, so a screenshot names movie and frame,
// and in audio stream 0xC0 a mono ADX tone at the movie's pitch (CkToneHz with
// CK_TONE_MOVIE), as long as the pictures. The other movie names stay absent.
#pragma once

#include <string>

#include "sofdec/tools/SfdMovieWriter.h"
#include "tools/contentkit/content/CkAudio.h"

struct CkMovieDesc {
    int movie; // number in the movie table, SfdNameTbl
    int width;
    int height;
};

constexpr int CK_MOVIE_FPS = 60;
constexpr int CK_MOVIE_FRAMES = 2 * CK_MOVIE_FPS;
constexpr int CK_MOVIE_AUDIO_CHANNELS = 1;
constexpr int CK_MOVIE_AUDIO_SAMPLES = CK_AUDIO_RATE * CK_MOVIE_FRAMES / CK_MOVIE_FPS;
constexpr int CK_MOVIE_GOP = 30; // an I picture every half second

constexpr CkMovieDesc CK_ATTRACT_MOVIES[] = {
    {72, 320, 192}, {73, 320, 192}, {74, 320, 192}, {75, 320, 192}, {76, 320, 240}, {77, 320, 240}, {78, 320, 240},
};

// Its path in the data tree, "sfd/<name>".
std::string CkMoviePath(const CkMovieDesc& desc);
// What the video encoder is given for it.
MovieSpec CkMovieSpec(const CkMovieDesc& desc);
// The whole file; empty when FFmpeg is missing or refuses.
std::string CkMakeMovie(const CkMovieDesc& desc);
