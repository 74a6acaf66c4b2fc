/*
 * Converts between type identifiers, MIME types and file-name extensions through one constant
 * table, `kKnown`. Lookups walk it from the top and take the first row that fits. An extension
 * without a row goes on to the shared MIME globs, while MIME text is checked for its form alone
 * and needs no row.
 */
#include "platform/mime/uniform_type.hpp"

#include "platform/mime/mime_types.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace tandro::platform {

namespace {

struct Known {
    std::string_view identifier;
    std::string_view mimeType;
    std::string_view extension;
};

// The size must match the rows: with fewer rows the spare entries would hold empty strings, and an
// empty extension would match one of them. Two rows share "audio/mp4" and "m4a", so either
// identifier leads to the same type and extension.
constexpr std::array<Known, 22> kKnown{{
    {"public.jpeg", "image/jpeg", "jpg"},
    {"public.png", "image/png", "png"},
    {"public.heic", "image/heic", "heic"},
    {"public.heif", "image/heif", "heif"},
    {"com.compuserve.gif", "image/gif", "gif"},
    {"public.tiff", "image/tiff", "tiff"},
    {"org.webmproject.webp", "image/webp", "webp"},
    {"com.microsoft.bmp", "image/bmp", "bmp"},
    {"public.svg-image", "image/svg+xml", "svg"},
    {"com.apple.quicktime-movie", "video/quicktime", "mov"},
    {"public.mpeg-4", "video/mp4", "mp4"},
    {"public.mpeg-4-audio", "audio/mp4", "m4a"},
    {"com.apple.m4a-audio", "audio/mp4", "m4a"},
    {"com.apple.coreaudio-format", "audio/x-caf", "caf"},
    {"public.mp3", "audio/mpeg", "mp3"},
    {"com.adobe.pdf", "application/pdf", "pdf"},
    {"public.plain-text", "text/plain", "txt"},
    {"public.vcard", "text/vcard", "vcf"},
    {"public.zip-archive", "application/zip", "zip"},
    {"org.openxmlformats.wordprocessingml.document",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document", "docx"},
    {"org.openxmlformats.spreadsheetml.sheet",
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx"},
    {"public.html", "text/html", "html"},
}};

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

// Compares exact bytes, so `mimeType` must be lower case, as `fromMIMEType` leaves it.
std::optional<std::string> UniformType::preferredExtension() const {
    for (const auto& known : kKnown)
        if (known.mimeType == mimeType)
            return std::string(known.extension);
    return std::nullopt;
}

std::optional<UniformType> UniformType::fromIdentifier(std::string_view identifier) {
    for (const auto& known : kKnown)
        if (known.identifier == identifier)
            return UniformType{std::string(known.mimeType)};
    return std::nullopt;
}

std::optional<UniformType> UniformType::fromMIMEType(std::string_view mimeType) {
    const std::string lower = lowered(mimeType);
    const auto slash = lower.find('/');
    // Wants one slash with text on both sides: "image/" fails because slash + 1 is 6, its size,
    // and "a/b/c" fails on its second slash.
    if (slash == std::string::npos || slash == 0 || slash + 1 == lower.size() ||
        lower.find('/', slash + 1) != std::string::npos)
        return std::nullopt;
    // Parameters are refused too: "text/plain; charset=utf-8" fails on its semicolon.
    const bool plain = std::all_of(lower.begin(), lower.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '/' || c == '.' || c == '+' || c == '-' || c == '_';
    });
    if (!plain)
        return std::nullopt;
    return UniformType{lower};
}

std::optional<UniformType> UniformType::fromExtension(std::string_view extension) {
    const std::string lower = lowered(extension);
    // The table goes first, so "jpg" is image/jpeg whatever the globs say; "jpeg" has no row and
    // is left to them.
    for (const auto& known : kKnown)
        if (known.extension == lower)
            return UniformType{std::string(known.mimeType)};
    if (auto type = mimeTypeForExtension(lower))
        return UniformType{std::move(*type)};
    return std::nullopt;
}

} // namespace tandro::platform
