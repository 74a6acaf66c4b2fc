/*
 * Chooses the words for a failed load and what a screen shows in place of its data.
 */
#include "core/loading.hpp"

#include "core/kit_brand.hpp"

namespace tandro {
namespace {

// Errors that offer no text for people get this.
constexpr const char* kGeneric = "The operation couldn't be completed.";

} // namespace

Loading::TimedOut::TimedOut(double seconds)
    : Error(KitBrand::current().name + " didn't answer in time."), seconds(seconds) {}

// Only the project's own Error supplies text; the what() of other exceptions is not shown. An
// absent description gives the generic sentence, an empty one "That didn't load."
std::string Loading::words(const std::exception& error) {
    std::string text = kGeneric;
    if (const auto* own = dynamic_cast<const Error*>(&error)) {
        text = own->errorDescription().value_or(kGeneric);
    }
    return text.empty() ? "That didn't load." : text;
}

// Rethrowing is how the stored type is recovered. Null is handled first, since rethrowing a null
// pointer is undefined.
std::string Loading::words(std::exception_ptr error) {
    if (!error) {
        return kGeneric;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return words(e);
    } catch (...) {
        return kGeneric;
    }
}

Loading::Placeholder Loading::placeholder(const std::optional<std::string>& error) {
    if (!error || error->empty()) {
        return Spinner{};
    }
    return Failed{*error};
}

std::string Loading::notSignedIn(const std::string& device, const std::string& what) {
    return "This " + device + " isn't signed in to " + KitBrand::current().name + ", so " + what +
           " can't load.";
}

} // namespace tandro
