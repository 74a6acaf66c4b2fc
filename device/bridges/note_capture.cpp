#include "device/bridges/note_capture.hpp"

#include "base/codec/base64.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace tandro::device::NoteCapture {

namespace {

std::string lowerExtension(const std::string& name) {
    const auto slash = name.find_last_of('/');
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    const auto dot = last.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        return "";
    return text::lowercased(last.substr(dot + 1));
}

bool withAttachments(const std::vector<MessageRow>& group) {
    return std::any_of(group.begin(), group.end(), [](const MessageRow& row) { return row.hasAttachments; });
}

std::size_t countWithAttachments(const std::vector<MessageRow>& group) {
    return static_cast<std::size_t>(
        std::count_if(group.begin(), group.end(), [](const MessageRow& row) { return row.hasAttachments; }));
}

bool nearRatio(double ratio, double target) {
    return std::fabs(ratio - target) <= target * 0.01;
}

} // namespace

std::vector<MessageAttachment> sendable(const std::vector<MessageAttachment>& attachments) {
    std::vector<MessageAttachment> out;
    for (const auto& a : attachments) {
        if (a.hidden || a.isSticker || !a.path || a.path->empty())
            continue;
        if (lowerExtension(*a.path) == "pluginpayloadattachment" ||
            lowerExtension(a.name()) == "pluginpayloadattachment")
            continue;
        out.push_back(a);
    }
    return out;
}

bool isReady(const MessageAttachment& attachment, const FileSize& size) {
    if (!attachment.path)
        return false;
    const auto onDisk = size(*attachment.path);
    if (!onDisk || *onDisk <= 0)
        return false;
    if (!attachment.transferState || *attachment.transferState == 5)
        return true;
    return attachment.totalBytes > 0 && *onDisk >= attachment.totalBytes;
}

std::optional<std::int64_t> fileSize(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::int64_t>(info.st_size);
}

std::vector<std::vector<MessageRow>> groups(const std::vector<MessageRow>& rows, double gap) {
    std::vector<std::vector<MessageRow>> out;
    for (const auto& row : rows) {
        if (out.empty()) {
            out.push_back({row});
            continue;
        }
        auto& last = out.back();
        const double apart = std::chrono::duration<double>(row.date - last.back().date).count();
        bool joins = apart <= gap;
        if (joins && !row.hasAttachments)
            joins = withAttachments(last);
        else if (joins)
            joins = countWithAttachments(last) < maxFiles;
        if (joins)
            last.push_back(row);
        else
            out.push_back({row});
    }
    return out;
}

std::string text(const std::vector<std::string>& captions, const std::vector<MessageAttachment>& files,
                 int missing) {
    std::string joined;
    for (const auto& caption : captions) {
        const std::string trimmed = text::trimWhitespaceAndNewlines(caption);
        if (trimmed.empty())
            continue;
        joined += (joined.empty() ? "" : "\n") + trimmed;
    }
    std::string out;
    if (!joined.empty()) {
        out = "Note to self: " + joined;
    } else if (files.empty()) {
        out = "Note to self (an attachment)";
    } else {
        const bool images =
            std::all_of(files.begin(), files.end(), [](const auto& f) { return f.isImage(); });
        const std::string count = std::to_string(files.size());
        if (images && files.size() == 1)
            out = lowerExtension(files.front().name()) == "png" ? "Note to self (screenshot)"
                                                                : "Note to self (photo)";
        else if (images)
            out = "Note to self (" + count + " images)";
        else if (files.size() == 1)
            out = "Note to self (file: " + files.front().name() + ")";
        else
            out = "Note to self (" + count + " attachments)";
    }
    if (missing >= 1)
        out += "\n[" +
               (missing == 1 ? std::string("1 attachment") : std::to_string(missing) + " attachments") +
               " on this note couldn't be passed on from the Mac.]";
    return out;
}

std::optional<std::string> shotHint(const MessageAttachment& attachment, std::optional<int> width,
                                    std::optional<int> height) {
    const bool imageMime =
        attachment.mimeType && text::lowercased(*attachment.mimeType).starts_with("image/");
    const auto type = attachment.type();
    if (!imageMime && !(type && type->conformsToImage()))
        return std::nullopt;
    if (type) {
        if (type->mimeType == "image/png")
            return "screenshot";
        if (type->mimeType == "image/heic" || type->mimeType == "image/heif")
            return "photo";
    }
    if (width && height && *width > 0 && *height > 0) {
        const double ratio = static_cast<double>(std::max(*width, *height)) / std::min(*width, *height);
        if (nearRatio(ratio, 4.0 / 3.0) || nearRatio(ratio, 3.0 / 2.0) || nearRatio(ratio, 16.0 / 9.0))
            return "photo";
    }
    return std::nullopt;
}

std::map<std::string, std::string> shotFields(const std::optional<std::string>& hint,
                                              const std::optional<std::string>& dhash,
                                              const std::optional<std::string>& text, WallTime sentAt,
                                              const std::optional<std::string>& sensitive,
                                              const std::optional<std::vector<std::uint8_t>>& thumb) {
    std::map<std::string, std::string> out;
    out["takenAt"] = std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(sentAt.time_since_epoch()).count());
    if (hint)
        out["shot"] = *hint;
    if (sensitive) {
        out["sensitive"] = *sensitive;
        return out;
    }
    if (thumb && !thumb->empty() && thumb->size() <= maxThumbBytes && hint != "photo")
        out["shotThumb"] = base64Encode(*thumb);
    if (dhash)
        out["dhash"] = *dhash;
    if (text) {
        const std::string trimmed = text::trimWhitespaceAndNewlines(*text);
        if (!trimmed.empty())
            out["shotText"] = text::graphemePrefix(trimmed, 20'000);
    }
    return out;
}

} // namespace tandro::device::NoteCapture
