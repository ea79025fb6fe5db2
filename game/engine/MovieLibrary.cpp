/*
 * Opens the movie decoder's shared libraries with dlopen and fills the MovieLibrary function table
 * through dlsym, at most once per process. Load runs Resolve under call_once and publishes the
 * table through g_loaded only when every library and every function was found. GetMovieLibrary
 * returns the published table, waiting first on any preload future. PreloadMovieLibrary starts
 * that future on a thread of its own, and g_loading tells the frame loop whether it is still
 * running.
 */
#include "engine/MovieLibrary.h"

#include <helvane/Log.h>
#include <win32/Text.h>

#include <dlfcn.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>

namespace {

// The libraries by the names of the major versions the game was built against, so a newer
// decoder with another interface is never taken by mistake. Each brings those below it.
const char* const kLibraries[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

// Holds one handle per entry of kLibraries, in the same order, along with the first failure's
// text.
class Resolver {
public:
    // Looks a function up in the opened libraries; the first name none of them has is kept.
    template <typename Function>
    void Bind(Function& out, const char* name)
    {
        out = nullptr;
        // Handles are searched in library order; a null handle is passed over.
        for (void* handle : m_handles)
            if (void* symbol = handle ? dlsym(handle, name) : nullptr) {
                out = reinterpret_cast<Function>(symbol);
                return;
            }
        // Only the first missing name is kept, so the log names the earliest gap even when several
        // functions are absent.
        if (m_missing.empty())
            m_missing = name;
    }

    bool Open()
    {
        // Libraries open in list order; the first that fails stops the loop and records dlerror's
        // text, or the library's name when dlerror gives none.
        for (size_t i = 0; i < std::size(kLibraries); ++i) {
            m_handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
            if (!m_handles[i]) {
                const char* why = dlerror();
                m_missing = why ? why : kLibraries[i];
                return false;
            }
        }
        return true;
    }

    const std::string& Missing() const { return m_missing; }

private:
    void* m_handles[std::size(kLibraries)] = {};
    std::string m_missing;
};

bool Resolve(MovieLibrary& lib, std::string& missing)
{
    Resolver r;
    // When Open fails no function is bound, and Missing already holds the failure.
    if (r.Open()) {
        // Each function of the struct, in its order.
        r.Bind(lib.av_log_set_callback, "av_log_set_callback");
        r.Bind(lib.av_log_format_line2, "av_log_format_line2");
        r.Bind(lib.av_malloc, "av_malloc");
        r.Bind(lib.av_mallocz, "av_mallocz");
        r.Bind(lib.av_free, "av_free");
        r.Bind(lib.av_freep, "av_freep");
        r.Bind(lib.av_dict_set, "av_dict_set");
        r.Bind(lib.av_dict_free, "av_dict_free");
        r.Bind(lib.av_frame_alloc, "av_frame_alloc");
        r.Bind(lib.av_frame_free, "av_frame_free");
        r.Bind(lib.av_frame_get_buffer, "av_frame_get_buffer");
        r.Bind(lib.av_image_get_buffer_size, "av_image_get_buffer_size");
        r.Bind(lib.av_image_fill_arrays, "av_image_fill_arrays");
        r.Bind(lib.av_packet_alloc, "av_packet_alloc");
        r.Bind(lib.av_packet_free, "av_packet_free");
        r.Bind(lib.av_packet_unref, "av_packet_unref");
        r.Bind(lib.avio_alloc_context, "avio_alloc_context");
        r.Bind(lib.avio_context_free, "avio_context_free");
        r.Bind(lib.avformat_alloc_context, "avformat_alloc_context");
        r.Bind(lib.avformat_open_input, "avformat_open_input");
        r.Bind(lib.avformat_find_stream_info, "avformat_find_stream_info");
        r.Bind(lib.avformat_close_input, "avformat_close_input");
        r.Bind(lib.av_dump_format, "av_dump_format");
        r.Bind(lib.av_read_frame, "av_read_frame");
        r.Bind(lib.av_seek_frame, "av_seek_frame");
        r.Bind(lib.avcodec_find_decoder, "avcodec_find_decoder");
        r.Bind(lib.avcodec_alloc_context3, "avcodec_alloc_context3");
        r.Bind(lib.avcodec_parameters_to_context, "avcodec_parameters_to_context");
        r.Bind(lib.avcodec_open2, "avcodec_open2");
        r.Bind(lib.avcodec_send_packet, "avcodec_send_packet");
        r.Bind(lib.avcodec_receive_frame, "avcodec_receive_frame");
        r.Bind(lib.avcodec_flush_buffers, "avcodec_flush_buffers");
        r.Bind(lib.avcodec_free_context, "avcodec_free_context");
        r.Bind(lib.sws_getCachedContext, "sws_getCachedContext");
        r.Bind(lib.sws_scale, "sws_scale");
        r.Bind(lib.sws_freeContext, "sws_freeContext");
    }
    // The handles stay open for the program's life: the functions are used until it ends.
    missing = r.Missing();
    // Success means no library and no function was missing.
    return missing.empty();
}

MovieLibrary g_library;
std::atomic<const MovieLibrary*> g_loaded{nullptr};
std::once_flag g_once;
std::mutex g_preloadLock;
std::future<void> g_preload;
// Set while a preload runs; the frame loop asks every turn, so without a lock.
std::atomic<bool> g_loading{false};

void Load()
{
    // call_once makes a failed resolution final: later calls neither retry nor log again.
    std::call_once(g_once, [] {
        std::string missing;
        // The release store pairs with the acquire loads in the getters, so a reader that sees the
        // pointer also sees every field Resolve wrote.
        if (Resolve(g_library, missing))
            g_loaded.store(&g_library, std::memory_order_release);
        else
            DFLog(LOG_WARN, L"movies cannot be played: %s", platform::Widen(missing).c_str());
    });
}

} // namespace

const MovieLibrary* GetMovieLibrary()
{
    if (const MovieLibrary* lib = g_loaded.load(std::memory_order_acquire))
        return lib;
    {
        std::lock_guard lock(g_preloadLock);
        // Waiting under the lock keeps PreloadMovieLibrary from starting a second future
        // meanwhile; a finished future returns at once.
        if (g_preload.valid())
            g_preload.wait();
    }
    // Without a preload, the caller's thread loads here; if a Load is already running, call_once
    // blocks until it ends.
    Load();
    return g_loaded.load(std::memory_order_acquire);
}

const MovieLibrary* LoadedMovieLibrary()
{
    return g_loaded.load(std::memory_order_acquire);
}

void PreloadMovieLibrary()
{
    std::lock_guard lock(g_preloadLock);
    // The future stays valid after it finishes, so a preload starts at most once.
    if (g_preload.valid() || LoadedMovieLibrary())
        return;
    // Set before the thread starts, so MovieLibraryLoading reports true from the moment this
    // returns.
    g_loading = true;
    g_preload = std::async(std::launch::async, [] {
        Load();
        // Cleared after Load whether it published the table or failed, so a later GetMovieLibrary
        // finds the future finished.
        g_loading = false;
    });
}

bool MovieLibraryLoading()
{
    return g_loading.load(std::memory_order_acquire);
}
