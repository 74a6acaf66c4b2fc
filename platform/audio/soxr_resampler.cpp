/*
 * Converts a mono float stream from one sample rate to another through libsoxr. The factory checks
 * the rates and the library, then hands the soxr handle to the object, which deletes it when
 * destroyed. A process call loops until soxr has taken the input or makes no progress. The handle
 * carries filter state into the next call, so one object must serve one stream, with its buffers
 * in order.
 */
#include "platform/audio/stream_resampler.hpp"

#include <soxr.h>

#include <cmath>
#include <stdexcept>

#include "platform/audio/soxr_library.hpp" // last: it redirects soxr's functions above

namespace tandro::platform {
namespace {

class SoxrResampler final : public StreamResampler {
public:
    SoxrResampler(soxr_t soxr, double ratio) : soxr_(soxr), ratio_(ratio) {}
    ~SoxrResampler() override { soxr_delete(soxr_); }

    void process(std::span<const float> in, std::vector<float>& out) override {
        if (in.empty()) {
            return;
        }
        std::size_t consumed = 0;
        while (consumed < in.size()) {
            // Room for the whole input at the output rate plus a margin: 480 samples from 48000 to
            // 16000 Hz get 160 + 32 = 192.
            const std::size_t room =
                static_cast<std::size_t>(std::ceil(static_cast<double>(in.size()) * ratio_)) + 32;
            const std::size_t at = out.size();
            out.resize(at + room);
            std::size_t used = 0;
            std::size_t made = 0;
            // A non-null input never ends the stream: the filter's tail stays for the next call.
            soxr_error_t error = soxr_process(soxr_, in.data() + consumed, in.size() - consumed, &used,
                                              out.data() + at, room, &made);
            // Trimmed before the error check, so that a throw leaves no unused samples at the end
            // of the caller's buffer.
            out.resize(at + made);
            if (error) {
                throw std::runtime_error(error);
            }
            consumed += used;
            // Without progress on either side the loop would never end.
            if (used == 0 && made == 0) {
                break;
            }
        }
    }

private:
    soxr_t soxr_;
    double ratio_;
};

} // namespace

std::unique_ptr<StreamResampler> makeSoxrResampler(double inRate, double outRate) {
    // The negated comparisons also refuse NaN, for which `> 0` is false.
    if (!(inRate > 0) || !(outRate > 0) || !std::isfinite(inRate) || !std::isfinite(outRate)) {
        return nullptr;
    }
    // Without libsoxr no resampler, as for rates it refuses.
    if (!soxrLibrary().available()) {
        return nullptr;
    }
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_t soxr = soxr_create(inRate, outRate, 1, &error, &io, &quality, nullptr);
    if (error || !soxr) {
        if (soxr) {
            soxr_delete(soxr);
        }
        return nullptr;
    }
    return std::make_unique<SoxrResampler>(soxr, outRate / inRate);
}

} // namespace tandro::platform
