#pragma once
// Included last, after libspeechd.h: the speech service's client is opened the first time something is
// spoken, not at start.

#include "platform/lazy/lazy_library.hpp"

TANDRO_LAZY_LIBRARY(speechDispatcherLibrary, TANDRO_SPEECHD_LIBRARY)

#define spd_cancel TANDRO_LAZY(speechDispatcherLibrary, spd_cancel)
#define spd_close TANDRO_LAZY(speechDispatcherLibrary, spd_close)
#define spd_open TANDRO_LAZY(speechDispatcherLibrary, spd_open)
#define spd_say TANDRO_LAZY(speechDispatcherLibrary, spd_say)
#define spd_set_language TANDRO_LAZY(speechDispatcherLibrary, spd_set_language)
