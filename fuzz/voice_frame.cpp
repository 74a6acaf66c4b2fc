// The app's voice socket's text frames: the reader never throws and reads the same text the same way every
// time.
#include "TandroApp/voice/voice_frame.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(voice_frame) {
    const auto frame = VoiceFrame::parse(input);
    fuzz::require(VoiceFrame::parse(input) == frame, "the same text reads the same");
}
