#pragma once
// Included last, after PocketSphinx's headers: the recogniser (and the maths libraries it pulls in) is opened
// the first time speech is recognised, not at start.

#include "platform/lazy/lazy_library.hpp"

TANDRO_LAZY_LIBRARY(pocketSphinxLibrary, TANDRO_POCKETSPHINX_LIBRARY)

#define cmd_ln_free_r TANDRO_LAZY(pocketSphinxLibrary, cmd_ln_free_r)
#define cmd_ln_init TANDRO_LAZY(pocketSphinxLibrary, cmd_ln_init)
#define err_set_logfp TANDRO_LAZY(pocketSphinxLibrary, err_set_logfp)
#define ps_args TANDRO_LAZY(pocketSphinxLibrary, ps_args)
#define ps_end_utt TANDRO_LAZY(pocketSphinxLibrary, ps_end_utt)
#define ps_free TANDRO_LAZY(pocketSphinxLibrary, ps_free)
#define ps_get_hyp TANDRO_LAZY(pocketSphinxLibrary, ps_get_hyp)
#define ps_get_in_speech TANDRO_LAZY(pocketSphinxLibrary, ps_get_in_speech)
#define ps_init TANDRO_LAZY(pocketSphinxLibrary, ps_init)
#define ps_process_raw TANDRO_LAZY(pocketSphinxLibrary, ps_process_raw)
#define ps_start_utt TANDRO_LAZY(pocketSphinxLibrary, ps_start_utt)
