#pragma once

#include "platform/filesearch/found_file.hpp"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::rt {
class SerialQueue;
}

namespace tandro::platform {

/// Finds documents in the home folder by walking it on a serial queue of its own: every search word must be
/// in the file's name or, for a text file of at most `contentLimit` bytes, in its content (both folded for
/// case and accents). Only images, PDFs, text, office documents, spreadsheets and presentations count; no
/// symbolic link is followed, and the Library folder, application bundles and hidden files and folders are
/// left out. The newest `limit` by content change come back, newest first; a walk that has not ended by
/// `timeout` seconds gives what it found so far, and stops.
class HomeFileSearch final : public PaletteFileSearch {
public:
    static constexpr int defaultLimit = 8;
    static constexpr double defaultTimeout = 2.0;
    static constexpr std::uintmax_t contentLimit = 1024 * 1024;
    /// At most this many entries are looked at by one walk, however large the home folder.
    static constexpr std::size_t entryLimit = 250'000;

    /// What one walk has found so far; the walk stops soon after `stop` is set.
    struct Progress {
        std::atomic<bool> stop{false};
        std::vector<FoundFile> snapshot() const;
        void offer(FoundFile file, std::size_t limit);

    private:
        mutable std::mutex mutex_;
        std::vector<FoundFile> newest_;
    };

    HomeFileSearch(std::filesystem::path home, std::shared_ptr<rt::SerialQueue> queue,
                   int limit = defaultLimit, double timeout = defaultTimeout);

    rt::Task<std::vector<FoundFile>> files(std::string query) override;

    /// The search words of a query: split at white space, without the characters * ? " and \, only those of
    /// at least two characters, at most five.
    static std::vector<std::string> words(std::string_view query);
    /// The folder text of a found file: "~" for the home folder itself, "~/Documents" below it, the full
    /// path elsewhere.
    static std::string folder(const std::filesystem::path& file, const std::filesystem::path& home);
    /// The walk itself (blocking): fills `progress` and returns the newest `limit` matches.
    static std::vector<FoundFile> walk(const std::filesystem::path& home,
                                       const std::vector<std::string>& words, std::size_t limit,
                                       Progress& progress);

private:
    std::filesystem::path home_;
    std::shared_ptr<rt::SerialQueue> queue_;
    int limit_;
    double timeout_;
};

} // namespace tandro::platform
