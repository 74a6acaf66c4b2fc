/*
 * Redirects the libheif functions named below through one lazily opened library handle by giving
 * each name an object-like macro. Code after this include keeps its ordinary spelling:
 * heif_image_release(image) becomes TANDRO_LAZY(heifLibrary, heif_image_release)(image). The order
 * matters because the preprocessor would rewrite the declarations in heif.h too if that header
 * came later. A libheif function with no line here is not redirected, so a new call needs its own
 * define to go the same way.
 */
#pragma once
// Included last, after heif.h: the HEIF decoder (and the video codecs it pulls in) is opened the first time a
// HEIF picture is read, not at start.

#include "platform/lazy/lazy_library.hpp"

// Names the handle that each define below passes as its first argument, so a rename here has to
// reach them all. TANDRO_HEIF_LIBRARY is not defined in this header and must be known by this
// point. Inside its own expansion a macro's name is not replaced again, which is why TANDRO_LAZY
// can be given the same name without recursion.
TANDRO_LAZY_LIBRARY(heifLibrary, TANDRO_HEIF_LIBRARY)

#define heif_check_filetype TANDRO_LAZY(heifLibrary, heif_check_filetype)
#define heif_context_alloc TANDRO_LAZY(heifLibrary, heif_context_alloc)
#define heif_context_free TANDRO_LAZY(heifLibrary, heif_context_free)
#define heif_context_get_image_handle TANDRO_LAZY(heifLibrary, heif_context_get_image_handle)
#define heif_context_get_primary_image_handle TANDRO_LAZY(heifLibrary, heif_context_get_primary_image_handle)
#define heif_context_read_from_reader TANDRO_LAZY(heifLibrary, heif_context_read_from_reader)
#define heif_context_read_from_memory_without_copy                                                           \
    TANDRO_LAZY(heifLibrary, heif_context_read_from_memory_without_copy)
#define heif_decode_image TANDRO_LAZY(heifLibrary, heif_decode_image)
#define heif_image_get_bits_per_pixel_range TANDRO_LAZY(heifLibrary, heif_image_get_bits_per_pixel_range)
#define heif_image_get_chroma_format TANDRO_LAZY(heifLibrary, heif_image_get_chroma_format)
#define heif_image_get_colorspace TANDRO_LAZY(heifLibrary, heif_image_get_colorspace)
#define heif_image_get_height TANDRO_LAZY(heifLibrary, heif_image_get_height)
#define heif_image_get_plane_readonly TANDRO_LAZY(heifLibrary, heif_image_get_plane_readonly)
#define heif_image_get_width TANDRO_LAZY(heifLibrary, heif_image_get_width)
#define heif_image_handle_has_alpha_channel TANDRO_LAZY(heifLibrary, heif_image_handle_has_alpha_channel)
#define heif_image_has_channel TANDRO_LAZY(heifLibrary, heif_image_has_channel)
#define heif_image_handle_get_height TANDRO_LAZY(heifLibrary, heif_image_handle_get_height)
#define heif_image_handle_get_ispe_height TANDRO_LAZY(heifLibrary, heif_image_handle_get_ispe_height)
#define heif_image_handle_get_ispe_width TANDRO_LAZY(heifLibrary, heif_image_handle_get_ispe_width)
#define heif_image_handle_get_luma_bits_per_pixel                                                            \
    TANDRO_LAZY(heifLibrary, heif_image_handle_get_luma_bits_per_pixel)
#define heif_image_handle_get_width TANDRO_LAZY(heifLibrary, heif_image_handle_get_width)
#define heif_image_handle_release TANDRO_LAZY(heifLibrary, heif_image_handle_release)
#define heif_image_release TANDRO_LAZY(heifLibrary, heif_image_release)
#define heif_decoding_options_alloc TANDRO_LAZY(heifLibrary, heif_decoding_options_alloc)
#define heif_decoding_options_free TANDRO_LAZY(heifLibrary, heif_decoding_options_free)
