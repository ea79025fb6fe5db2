// The movie decoder's functions, taken from its shared libraries when a movie first needs them
// rather than when the program loads: those libraries bring a hundred-odd more with them, whose
// loading and relocation would otherwise come before the first frame. PreloadMovieLibrary opens
// them on a thread of their own while the game starts, so the logo movie finds them ready.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

struct MovieLibrary {
    decltype(&::av_log_set_callback) av_log_set_callback;
    decltype(&::av_log_format_line2) av_log_format_line2;
    decltype(&::av_malloc) av_malloc;
    decltype(&::av_mallocz) av_mallocz;
    decltype(&::av_free) av_free;
    decltype(&::av_freep) av_freep;
    decltype(&::av_dict_set) av_dict_set;
    decltype(&::av_dict_free) av_dict_free;
    decltype(&::av_frame_alloc) av_frame_alloc;
    decltype(&::av_frame_free) av_frame_free;
    decltype(&::av_frame_get_buffer) av_frame_get_buffer;
    decltype(&::av_image_get_buffer_size) av_image_get_buffer_size;
    decltype(&::av_image_fill_arrays) av_image_fill_arrays;
    decltype(&::av_packet_alloc) av_packet_alloc;
    decltype(&::av_packet_free) av_packet_free;
    decltype(&::av_packet_unref) av_packet_unref;
    decltype(&::avio_alloc_context) avio_alloc_context;
    decltype(&::avio_context_free) avio_context_free;
    decltype(&::avformat_alloc_context) avformat_alloc_context;
    decltype(&::avformat_open_input) avformat_open_input;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info;
    decltype(&::avformat_close_input) avformat_close_input;
    decltype(&::av_dump_format) av_dump_format;
    decltype(&::av_read_frame) av_read_frame;
    decltype(&::av_seek_frame) av_seek_frame;
    decltype(&::avcodec_find_decoder) avcodec_find_decoder;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context;
    decltype(&::avcodec_open2) avcodec_open2;
    decltype(&::avcodec_send_packet) avcodec_send_packet;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame;
    decltype(&::avcodec_flush_buffers) avcodec_flush_buffers;
    decltype(&::avcodec_free_context) avcodec_free_context;
    decltype(&::sws_getCachedContext) sws_getCachedContext;
    decltype(&::sws_scale) sws_scale;
    decltype(&::sws_freeContext) sws_freeContext;
};

// The decoder's functions, opening its libraries on the first call (or waiting for a preload
// under way); null, logged once, when a library or a function is missing, and then every movie
// fails to open as a broken file does.
const MovieLibrary* GetMovieLibrary();
// The functions when the libraries are open already; null otherwise. Never opens nor waits.
const MovieLibrary* LoadedMovieLibrary();
// Starts opening the libraries on a thread of their own; a later GetMovieLibrary waits for it.
// Calling it again, or after the libraries are open, does nothing.
void PreloadMovieLibrary();
// Whether a preload is still opening the libraries: a caller that must not wait (the frame loop)
// asks this before GetMovieLibrary.
bool MovieLibraryLoading();
