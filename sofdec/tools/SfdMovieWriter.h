// Movies made with libavcodec's MPEG video encoders: each frame shows its number as
// eight black and white vertical bars (bit 0 leftmost), so a decoded picture tells
// which frame it is, and optionally in digits below the bars for a person watching.
// The small pack writer puts the video and ADX sound (made from a tone with
// libavcodec's ADX encoder) into a program stream the kit's player reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVPacket;

constexpr int MOVIE_BARS = 8;

struct MovieSpec {
    int mpeg = 1; // 1 or 2
    int width = 64;
    int height = 48;
    int frames = 24;
    int fps = 30;         // frames per second (a rate both standards know)
    int firstNumber = 0;  // number shown by the first frame
    int bFrames = 0;
    int gop = 12;
    bool digits = false;  // bars in the upper two thirds, the number in digits below
    int label = -1;       // with digits, when 0 or more: shown before the frame's number
                          // (a movie's own number, so a screenshot names movie and frame)
    // In place of the bars: colour tiles, Y constant over each 8 x 8 block and Cb, Cr
    // over each 16 x 16 one, so the coded blocks keep their values exactly; every
    // frame alike. For checking colour conversions.
    bool tiles = false;
};

// Encodes the described movie's frames. `configured` (may be empty) sees the opened
// encoder before the first frame; each packet goes to `sink` with the encoder. False
// when FFmpeg is missing or refuses.
bool SfdEncodeMovie(const MovieSpec& spec, const std::function<void(AVCodecContext*)>& configured,
                 const std::function<void(AVPacket*, AVCodecContext*)>& sink);

// The video elementary stream, ending with a sequence end code; empty on failure.
std::string SfdEncodeMovieEs(const MovieSpec& spec);

// A program stream of packs of at most 2048 bytes: video in stream 0xE0 and, when `adx` is not
// empty, the ADX bytes in audio stream 0xC0 (and copies in 0xC1.. for further audio
// streams), interleaved so that both start in the first pack. Ends with the program
// end code.
std::string SfdPackProgramStream(const std::string& es, const std::string& adx, int audioStreams = 1);

// Interleaved 16-bit frames of a sine tone: `channels` channels, channel c at
// frequency hz × (c + 1) so the channels differ, amplitude 0..32767.
std::vector<int16_t> SfdToneFrames(double hz, int rate, int frames, int channels, int amplitude = 12000);

// The bytes of an ADX stream (header with its sample count, blocks, end block)
// encoding the interleaved frames; empty on failure.
std::string SfdEncodeAdx(const std::vector<int16_t>& frames, int channels, int rate);
