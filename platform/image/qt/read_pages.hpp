#pragma once
// The pages of a file's bytes a reader has done with, given back while it reads on.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <span>

namespace tandro::platform {

/// The whole pages within `bytes` given back to the kernel: in the reading process they are the file's own
/// pages, mapped, which the kernel reads again should they be touched again (the read stays correct, only
/// slower). Nothing is lost either way, unlike with MADV_DONTNEED; a kernel without MADV_PAGEOUT keeps them.
inline void giveBackPages(std::span<const std::uint8_t> bytes) {
#ifdef MADV_PAGEOUT
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(bytes.data()) + page - 1) / page * page;
    const auto to = (reinterpret_cast<std::uintptr_t>(bytes.data()) + bytes.size()) / page * page;
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_PAGEOUT);
#else
    (void)bytes;
#endif
}

} // namespace tandro::platform
