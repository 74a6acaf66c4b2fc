#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace tandro::platform {

/// A file open for reading, closed when the last holder lets it go: a picture handed on by its descriptor,
/// never read whole into the program.
class OpenedFile {
public:
    /// `path` opened when it is a regular file whose first byte can be read (a file a chooser gave that is
    /// still downloading cannot); none otherwise.
    static std::optional<std::shared_ptr<const OpenedFile>> open(const std::filesystem::path& path);

    explicit OpenedFile(int descriptor) : descriptor_(descriptor) {}
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

} // namespace tandro::platform
