// The movie player's demultiplexer, shared by the header description and the player:
// it takes the bytes of a program stream, a transport stream or a bare video stream
// and gathers the video elementary stream and the ADX audio of the chosen channels.
// Everything read is checked against the bytes given; a stream cut short (as the
// first bytes of a movie are) yields what it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum PlSfdContainer : int {
    PL_SFD_UNKNOWN = 0,
    PL_SFD_PROGRAM = 1,   // MPEG program stream
    PL_SFD_VIDEO_ES = 2,  // MPEG-1/2 video elementary stream
    PL_SFD_TRANSPORT = 5, // MPEG-2 transport stream
};

struct PlSfdStreams {
    PlSfdContainer container = PL_SFD_UNKNOWN;
    std::vector<uint8_t> video; // the chosen video stream's elementary bytes
    std::vector<uint8_t> audio; // the chosen audio stream's bytes (ADX)
    int videoStreams = 0;       // distinct video stream ids seen
    int audioStreams = 0;       // distinct audio stream ids seen
    bool ended = false;         // the container's end code was reached
};

// Splits `size` bytes. Channel numbers pick the stream ids 0xE0 + video and 0xC0 +
// audio (transport streams carry video only). False when the bytes are no container
// this player knows.
bool PlSfdDemux(const uint8_t* data, size_t size, int videoCh, int audioCh, PlSfdStreams* out);

// The sequence header of a video elementary stream.
struct PlSfdSequence {
    int width = 0;
    int height = 0;
    int fps = 0; // × 1000
    bool mpeg2 = false;
};
bool PlSfdParseSequence(const uint8_t* es, size_t size, PlSfdSequence* seq);
// Every sequence header of the stream (a stream may change its size on the way)
// declares a picture within the given size.
bool PlSfdSequencesFit(const uint8_t* es, size_t size, int maxWidth, int maxHeight);

// Where each picture's coded bytes lie in the elementary stream: from the first
// header that precedes it (sequence, group) to the next picture's.
struct PlSfdPicture {
    size_t offset;
    size_t size;
};
std::vector<PlSfdPicture> PlSfdSplitPictures(const uint8_t* es, size_t size);
// A sequence end code lies in the elementary stream.
bool PlSfdHasSequenceEnd(const uint8_t* es, size_t size);
