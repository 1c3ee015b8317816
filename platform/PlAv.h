// FFmpeg, the open counterpart of the vendor kit's decoders, loaded on first use.
//
// Its libraries are not linked into the programs: libavcodec alone brings about a
// hundred further shared libraries, and loaded with the program under qemu-i386 they
// land where AddressSanitizer must place its shadow memory. Loaded later they go
// elsewhere, and programs that never decode sound do not load them at all.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

// The functions used, under their FFmpeg names.
struct PlAvApi {
#define PL_AV_FUNCTION(name) decltype(&::name) name
    // libavutil
    PL_AV_FUNCTION(av_mallocz);
    PL_AV_FUNCTION(av_channel_layout_default);
    PL_AV_FUNCTION(av_channel_layout_copy);
    PL_AV_FUNCTION(av_log_set_level);
    PL_AV_FUNCTION(av_log_set_callback);
    PL_AV_FUNCTION(av_log_format_line2);
    PL_AV_FUNCTION(av_frame_alloc);
    PL_AV_FUNCTION(av_frame_free);
    PL_AV_FUNCTION(av_frame_unref);
    PL_AV_FUNCTION(av_frame_get_buffer);
    // libavcodec
    PL_AV_FUNCTION(avcodec_find_decoder);
    PL_AV_FUNCTION(avcodec_find_encoder);
    PL_AV_FUNCTION(avcodec_alloc_context3);
    PL_AV_FUNCTION(avcodec_open2);
    PL_AV_FUNCTION(avcodec_free_context);
    PL_AV_FUNCTION(avcodec_send_packet);
    PL_AV_FUNCTION(avcodec_receive_frame);
    PL_AV_FUNCTION(avcodec_send_frame);
    PL_AV_FUNCTION(avcodec_receive_packet);
    PL_AV_FUNCTION(avcodec_parameters_to_context);
    PL_AV_FUNCTION(av_packet_alloc);
    PL_AV_FUNCTION(av_packet_free);
    PL_AV_FUNCTION(av_packet_unref);
    // libavformat
    PL_AV_FUNCTION(avformat_open_input);
    PL_AV_FUNCTION(avformat_find_stream_info);
    PL_AV_FUNCTION(avformat_close_input);
    PL_AV_FUNCTION(av_read_frame);
    // Writing containers (test fixtures make movies with them).
    PL_AV_FUNCTION(av_free);
    PL_AV_FUNCTION(avcodec_parameters_from_context);
    PL_AV_FUNCTION(av_packet_rescale_ts);
    PL_AV_FUNCTION(avformat_alloc_output_context2);
    PL_AV_FUNCTION(avformat_new_stream);
    PL_AV_FUNCTION(avformat_write_header);
    PL_AV_FUNCTION(av_interleaved_write_frame);
    PL_AV_FUNCTION(av_write_trailer);
    PL_AV_FUNCTION(avformat_free_context);
    PL_AV_FUNCTION(avio_open_dyn_buf);
    PL_AV_FUNCTION(avio_close_dyn_buf);
    // libswresample
    PL_AV_FUNCTION(swr_alloc_set_opts2);
    PL_AV_FUNCTION(swr_init);
    PL_AV_FUNCTION(swr_get_out_samples);
    PL_AV_FUNCTION(swr_convert);
    PL_AV_FUNCTION(swr_free);
#undef PL_AV_FUNCTION
};

// The loaded functions, or null (said once on standard error) when a library or a
// function is missing. FFmpeg's errors go to the kit's error callback (PlAdx.h),
// so a movie or stream it refuses says why; its lesser messages are dropped.
const PlAvApi* PlAv();
