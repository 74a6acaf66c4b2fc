/*
 * Answers whether a text mixes scripts or hides characters, and what it looks like, from one ICU
 * checker shared by all callers. The first call to either function opens and configures it. If
 * that fails, restricted says false and skeleton gives none, so callers get no answer that could
 * pass for approval.
 */
#include "base/text/spoof_checker.hpp"

#include <unicode/uspoof.h>

#include <cstdint>
#include <memory>

namespace tandro::text::spoof {

namespace {

struct Closer {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// Every setting is made here, before the checker is shared; afterwards it is only read through const calls.
const USpoofChecker* checker() {
    // A local static is initialised once even when threads race for it. A failure is kept as well:
    // the null stays, and opening is not tried again.
    static const std::unique_ptr<USpoofChecker, Closer> shared =
        []() -> std::unique_ptr<USpoofChecker, Closer> {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, Closer> opened(uspoof_open(&status));
        if (U_FAILURE(status))
            return nullptr;
        uspoof_setChecks(opened.get(), USPOOF_RESTRICTION_LEVEL | USPOOF_INVISIBLE | USPOOF_MIXED_NUMBERS,
                         &status);
        // ICU calls do nothing when status already holds a failure, so the one test below covers
        // both settings.
        uspoof_setRestrictionLevel(opened.get(), USPOOF_HIGHLY_RESTRICTIVE);
        if (U_FAILURE(status))
            return nullptr;
        return opened;
    }();
    return shared.get();
}

} // namespace

bool restricted(std::u16string_view text) {
    const USpoofChecker* shared = checker();
    if (!shared)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t found =
        uspoof_check2(shared, text.data(), static_cast<std::int32_t>(text.size()), nullptr, &status);
    // The result has a bit for each check the text failed, so zero means it passed them all.
    return U_SUCCESS(status) && found == 0;
}

std::optional<std::u16string> skeleton(std::u16string_view text) {
    const USpoofChecker* shared = checker();
    if (!shared)
        return std::nullopt;
    // A look-alike may map to several characters, so the first guess is roomy: 2 units of text get
    // a buffer of 16.
    std::u16string out(text.size() * 4 + 8, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = uspoof_getSkeleton(shared, 0, text.data(), static_cast<std::int32_t>(text.size()),
                                             out.data(), static_cast<std::int32_t>(out.size()), &status);
    // On overflow ICU still returns the full length, so a second call with exactly that size fits.
    // The missing terminator is only a warning, not a failure.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        length = uspoof_getSkeleton(shared, 0, text.data(), static_cast<std::int32_t>(text.size()),
                                    out.data(), length, &status);
    }
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

} // namespace tandro::text::spoof
