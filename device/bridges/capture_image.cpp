/*
 * Decides whether a picture may be passed on unchanged and otherwise writes a smaller JPEG copy.
 * `plan` judges from figures the caller already has, while `prepare` reads the file, asks the
 * codec for its type and size, applies the same limits and encodes through `jpeg` in ever smaller
 * steps. Nothing is written until a step has been accepted.
 */
#include "device/bridges/capture_image.hpp"

#include "device/bridges/note_capture.hpp"

#include <algorithm>
#include <fstream>
#include <map>

namespace tandro::device::CaptureImage {

namespace {

/// A file larger than this is not read as a picture.
constexpr std::int64_t kReadCap = 256LL * 1024 * 1024;

// Translates the codec's MIME type into the identifiers `webTypes` holds. HEIC has an identifier
// but is not among those, so it is re-encoded, as is a type missing from this table.
std::optional<std::string> identifierOf(const std::string& mimeType) {
    static const std::map<std::string, std::string> web{{"image/png", "public.png"},
                                                        {"image/jpeg", "public.jpeg"},
                                                        {"image/gif", "com.compuserve.gif"},
                                                        {"image/webp", "org.webmproject.webp"},
                                                        {"image/heic", "public.heic"}};
    const auto found = web.find(mimeType);
    return found == web.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& file) {
    std::error_code error;
    // The error code form reports a missing file as none instead of throwing, and the cap is
    // checked before a buffer of that size is allocated.
    const auto size = std::filesystem::file_size(file, error);
    if (error || static_cast<std::int64_t>(size) > kReadCap)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(size);
    // A file that has become shorter since it was measured fails here, so a partial picture is not
    // returned.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

} // namespace

const std::set<std::string>& webTypes() {
    static const std::set<std::string> types{"public.png", "public.jpeg", "com.compuserve.gif",
                                             "org.webmproject.webp"};
    return types;
}

Plan plan(const std::optional<std::string>& typeIdentifier, std::int64_t width, std::int64_t height,
          std::int64_t bytes) {
    const std::int64_t longest = std::max(width, height);
    // Both limits are inclusive: 2000 pixels and 4,500,000 bytes still pass, and one more of
    // either leads to JPEG.
    if (typeIdentifier && webTypes().contains(*typeIdentifier) && longest <= maxPixel && bytes <= maxBytes)
        return Plan{Plan::AsIs{}};
    // The side is never raised above the picture's own: 4000 by 3000 gives 2000, and 1200 by 800
    // with too many bytes gives 1200. A zero or negative size becomes 1.
    return Plan{Plan::Jpeg{static_cast<int>(std::clamp<std::int64_t>(longest, 1, maxPixel))}};
}

std::optional<std::vector<std::uint8_t>>
jpeg(const platform::ImageCodec& codec, std::span<const std::uint8_t> source, int maxPixel, double quality) {
    auto made = codec.jpeg(source, maxPixel, quality);
    if (!made)
        return std::nullopt;
    return std::move(made->data);
}

std::optional<std::filesystem::path> prepare(const platform::ImageCodec& codec,
                                             const std::filesystem::path& file, const std::string& name,
                                             const std::filesystem::path& folder) {
    const auto source = readFile(file);
    if (!source)
        return std::nullopt;
    const auto info = codec.info(*source);
    if (!info || info->width <= 0 || info->height <= 0)
        return std::nullopt;
    const auto size = NoteCapture::fileSize(file.string());
    const auto type = identifierOf(info->mimeType);
    const std::int64_t longest = std::max(info->width, info->height);
    // The same limits as in `plan`, so the two must change together. An unknown file size counts
    // as small enough.
    if (type && webTypes().contains(*type) && longest <= maxPixel && (!size || *size <= maxBytes))
        return std::nullopt;

    // The last part of the name only, so the copy stays inside the folder.
    std::string stem = std::filesystem::path(name).stem().string();
    // An empty name, or one ending in a slash, leaves no stem.
    if (stem.empty())
        stem = "Image";
    const auto target = folder / (stem + ".jpg");

    const int top = static_cast<int>(std::min<std::int64_t>(longest, maxPixel));
    struct Step {
        int side;
        double quality;
        bool always;
    };
    // The first step that fits the byte limit wins. A picture 3000 pixels long is tried at 2000
    // twice, then at 1500 and at 1000. The last step is taken whatever its size, as is the first
    // for a picture of at most 1000 pixels, so the loop cannot end without accepted bytes.
    const Step ladder[] = {
        {top, 0.85, longest <= 1000},
        {top, 0.7, false},
        {static_cast<int>(std::min<std::int64_t>(longest, 1500)), 0.7, false},
        {static_cast<int>(std::min<std::int64_t>(longest, 1000)), 0.6, true},
    };
    std::optional<std::vector<std::uint8_t>> accepted;
    for (const auto& step : ladder) {
        auto bytes = jpeg(codec, *source, step.side, step.quality);
        // A failed encoding ends the whole attempt; smaller steps are not tried.
        if (!bytes)
            return std::nullopt;
        if (step.always || static_cast<std::int64_t>(bytes->size()) <= maxBytes) {
            accepted = std::move(bytes);
            break;
        }
    }
    // A file already there under the same name is replaced.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out)
        return std::nullopt;
    out.write(reinterpret_cast<const char*>(accepted->data()),
              static_cast<std::streamsize>(accepted->size()));
    if (!out)
        return std::nullopt;
    return target;
}

} // namespace tandro::device::CaptureImage
