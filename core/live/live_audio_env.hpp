#pragma once

#include "platform/audio/output_probe.hpp"

namespace tandro {

// Nothing calls this yet: live voice's audio set-up will.
/// What the live voice layer asks of the computer's audio.
class LiveAudioEnv {
public:
    explicit LiveAudioEnv(platform::OutputProbe& probe) : probe_(probe) {}

    /// Whether some program is playing through the default output. Any thread; every failure is false.
    bool outputInUse() const { return probe_.outputInUse(); }

private:
    platform::OutputProbe& probe_;
};

} // namespace tandro
