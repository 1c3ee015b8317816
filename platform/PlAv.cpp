/*
 * Opens the FFmpeg libraries at run time and fills one process-wide table with the addresses of
 * their functions. The first PlAv() call does the work under a once flag: Load resolves the names,
 * and only a complete table gets its log callback installed and is handed out. Later calls return
 * the same pointer, or null again after a failed load, which is not retried. FFmpeg's messages
 * then come back through RouteLog, which formats them with the same table.
 */
#include "platform/PlAv.h"

#include <dlfcn.h>

#include "platform/PlAdx.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace {

// Two steps, so that a version macro is expanded before # turns it into text: a major version of
// 61 gives "61", while PL_AV_STR2 alone would give the macro's name.
#define PL_AV_STR2(x) #x
#define PL_AV_STR(x) PL_AV_STR2(x)

bool Load(PlAvApi& api)
{
    // The major versions the headers were built for.
    void* util = dlopen("libavutil.so." PL_AV_STR(LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_GLOBAL);
    void* codec = dlopen("libavcodec.so." PL_AV_STR(LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_GLOBAL);
    void* format = dlopen("libavformat.so." PL_AV_STR(LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_GLOBAL);
    void* swr = dlopen("libswresample.so." PL_AV_STR(LIBSWRESAMPLE_VERSION_MAJOR), RTLD_NOW | RTLD_GLOBAL);
    if (!util || !codec || !format || !swr) {
        fprintf(stderr, "sound: cannot load FFmpeg (%s)\n", dlerror());
        return false;
    }
    bool ok = true;
    // A missing symbol clears ok but the lookups go on, so one run names every function that is
    // absent. The cast takes its type from the field itself.
    auto get = [&ok](void* lib, const char* name, auto& slot) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(lib, name));
        if (!slot) {
            fprintf(stderr, "sound: FFmpeg lacks %s\n", name);
            ok = false;
        }
    };
// One name serves as symbol and field. A function added to PlAvApi needs a line here too, or its
// pointer stays null while the load still succeeds.
#define PL_AV_GET(lib, name) get(lib, #name, api.name)
    PL_AV_GET(util, av_mallocz);
    PL_AV_GET(util, av_channel_layout_default);
    PL_AV_GET(util, av_channel_layout_copy);
    PL_AV_GET(util, av_log_set_level);
    PL_AV_GET(util, av_log_set_callback);
    PL_AV_GET(util, av_log_format_line2);
    PL_AV_GET(util, av_frame_alloc);
    PL_AV_GET(util, av_frame_free);
    PL_AV_GET(util, av_frame_unref);
    PL_AV_GET(util, av_frame_get_buffer);
    PL_AV_GET(codec, avcodec_find_decoder);
    PL_AV_GET(codec, avcodec_find_encoder);
    PL_AV_GET(codec, avcodec_alloc_context3);
    PL_AV_GET(codec, avcodec_open2);
    PL_AV_GET(codec, avcodec_free_context);
    PL_AV_GET(codec, avcodec_send_packet);
    PL_AV_GET(codec, avcodec_receive_frame);
    PL_AV_GET(codec, avcodec_send_frame);
    PL_AV_GET(codec, avcodec_receive_packet);
    PL_AV_GET(codec, avcodec_parameters_to_context);
    PL_AV_GET(codec, av_packet_alloc);
    PL_AV_GET(codec, av_packet_free);
    PL_AV_GET(codec, av_packet_unref);
    PL_AV_GET(format, avformat_open_input);
    PL_AV_GET(format, avformat_find_stream_info);
    PL_AV_GET(format, avformat_close_input);
    PL_AV_GET(format, av_read_frame);
    PL_AV_GET(util, av_free);
    PL_AV_GET(codec, avcodec_parameters_from_context);
    PL_AV_GET(codec, av_packet_rescale_ts);
    PL_AV_GET(format, avformat_alloc_output_context2);
    PL_AV_GET(format, avformat_new_stream);
    PL_AV_GET(format, avformat_write_header);
    PL_AV_GET(format, av_interleaved_write_frame);
    PL_AV_GET(format, av_write_trailer);
    PL_AV_GET(format, avformat_free_context);
    PL_AV_GET(format, avio_open_dyn_buf);
    PL_AV_GET(format, avio_close_dyn_buf);
    PL_AV_GET(swr, swr_alloc_set_opts2);
    PL_AV_GET(swr, swr_init);
    PL_AV_GET(swr, swr_get_out_samples);
    PL_AV_GET(swr, swr_convert);
    PL_AV_GET(swr, swr_free);
#undef PL_AV_GET
    return ok;
}

// Called on whichever thread FFmpeg runs in (decoding threads, the mixer).
void RouteLog(void* object, int level, const char* format, va_list args)
{
    // FFmpeg's level numbers rise as messages matter less, so this drops warnings and everything
    // below them.
    if (level > AV_LOG_ERROR)
        return;
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    // FFmpeg keeps here, from call to call, whether the next text starts a new line; the lock
    // guards it between threads.
    static int prefix = 1;
    char line[512];
    PlAv()->av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
    size_t n = strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
        line[--n] = '\0';
    if (n > 0)
        PlAdxReportError("FFmpeg: %s", line);
}

} // namespace

const PlAvApi* PlAv()
{
    static PlAvApi api;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        loaded = Load(api);
        if (loaded)
            api.av_log_set_callback(RouteLog);
    });
    return loaded ? &api : nullptr;
}
