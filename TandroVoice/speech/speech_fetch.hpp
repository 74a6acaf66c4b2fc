#pragma once

#include "TandroVoice/speech/speech_queue.hpp"
#include "platform/speech/speech_synthesizer.hpp"

#include <memory>

namespace tandro::voice {

/// The speech queue's fetch on a synthesizer: each sentence is synthesized on `queue` (a serial queue, since
/// synthesis blocks), which must outlive every fetch.
SpeechQueue::Fetch synthesizingFetch(std::shared_ptr<platform::SpeechSynthesizer> synthesizer,
                                     rt::Executor& queue);

} // namespace tandro::voice
