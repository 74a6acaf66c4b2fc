/*
 * Opens a file and proves it readable before sharing it; the descriptor then lives as long as its
 * last holder.
 */
#include "platform/files/opened_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tandro::platform {

std::optional<std::shared_ptr<const OpenedFile>> OpenedFile::open(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    // Owned from here on, so the refusal below closes the descriptor.
    auto file = std::make_shared<const OpenedFile>(fd);
    struct stat status {};
    char first = 0;
    // An empty file yields 0 bytes and is refused; pread leaves the read position at the start.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ::pread(fd, &first, 1, 0) != 1)
        return std::nullopt;
    return file;
}

OpenedFile::~OpenedFile() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

} // namespace tandro::platform
