#pragma once
// Included last, after soxr.h: the resampler is opened the first time sound is resampled, not at start.

#include "platform/lazy/lazy_library.hpp"

TANDRO_LAZY_LIBRARY(soxrLibrary, TANDRO_SOXR_LIBRARY)

#define soxr_create TANDRO_LAZY(soxrLibrary, soxr_create)
#define soxr_delete TANDRO_LAZY(soxrLibrary, soxr_delete)
#define soxr_io_spec TANDRO_LAZY(soxrLibrary, soxr_io_spec)
#define soxr_process TANDRO_LAZY(soxrLibrary, soxr_process)
#define soxr_quality_spec TANDRO_LAZY(soxrLibrary, soxr_quality_spec)
