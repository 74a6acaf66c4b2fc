#include "platform/process/confinement.hpp"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tandro::platform {

namespace {

/// Landlock's rights by the version that brought them (the system's header may predate some).
constexpr std::uint64_t filesFirst = (std::uint64_t{1} << 13) - 1; // execute .. make_sym
constexpr std::uint64_t filesRefer = std::uint64_t{1} << 13;
constexpr std::uint64_t filesTruncate = std::uint64_t{1} << 14;
constexpr std::uint64_t filesIoctlDevice = std::uint64_t{1} << 15;
constexpr std::uint64_t networkTcp = 3; // bind and connect
constexpr std::uint64_t scopedAll = 3;  // abstract local sockets and signals outside the process

/// The ruleset's attributes as the newest kernels take them; a kernel is given the part it knows.
struct RulesetAttributes {
    std::uint64_t files = 0;
    std::uint64_t network = 0;
    std::uint64_t scoped = 0;
};

bool forbidFiles() {
    const long version = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (version < 1)
        return false; // ENOSYS, or EOPNOTSUPP where Landlock is off
    RulesetAttributes attributes{filesFirst, 0, 0};
    std::size_t size = sizeof(std::uint64_t);
    if (version >= 2)
        attributes.files |= filesRefer;
    if (version >= 3)
        attributes.files |= filesTruncate;
    if (version >= 4) {
        attributes.network = networkTcp;
        size = 2 * sizeof(std::uint64_t);
    }
    if (version >= 5)
        attributes.files |= filesIoctlDevice;
    if (version >= 6) {
        attributes.scoped = scopedAll;
        size = sizeof attributes;
    }
    // No rule: every handled right is refused everywhere.
    const long ruleset = ::syscall(SYS_landlock_create_ruleset, &attributes, size, 0);
    if (ruleset < 0)
        return false;
    const bool held = ::syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    ::close(static_cast<int>(ruleset));
    return held;
}

#if defined(__x86_64__)
constexpr std::uint32_t thisArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t thisArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t thisArchitecture = 0;
#endif

/// A seccomp program, its jumps to the two ends set once it is whole.
class Filter {
public:
    enum class To { next, allow, refuse };

    void load(std::uint32_t offset) { add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset), To::next, To::next); }
    void jump(std::uint16_t test, std::uint32_t value, To yes, To no) {
        add(BPF_JUMP(BPF_JMP | test | BPF_K, value, 0, 0), yes, no);
    }
    void refuseCall(long number) { jump(BPF_JEQ, static_cast<std::uint32_t>(number), To::refuse, To::next); }

    std::vector<sock_filter> made() {
        const std::size_t allow = code_.size(), refuse = allow + 1;
        for (std::size_t i = 0; i < code_.size(); ++i) {
            code_[i].jt = offset(i, ends_[i].first, allow, refuse);
            code_[i].jf = offset(i, ends_[i].second, allow, refuse);
        }
        code_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        code_.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA)));
        return code_;
    }

private:
    std::vector<sock_filter> code_;
    std::vector<std::pair<To, To>> ends_;

    void add(sock_filter instruction, To yes, To no) {
        code_.push_back(instruction);
        ends_.emplace_back(yes, no);
    }
    static std::uint8_t offset(std::size_t at, To to, std::size_t allow, std::size_t refuse) {
        if (to == To::next)
            return 0;
        return static_cast<std::uint8_t>((to == To::allow ? allow : refuse) - at - 1);
    }
};

bool forbidNetwork(bool all) {
    if (thisArchitecture == 0)
        return false;
    using To = Filter::To;
    Filter filter;
    // A call of another architecture's numbering (i386's on x86-64) is refused whole.
    filter.load(offsetof(seccomp_data, arch));
    filter.jump(BPF_JEQ, thisArchitecture, To::next, To::refuse);
    filter.load(offsetof(seccomp_data, nr));
#if defined(__x86_64__)
    filter.jump(BPF_JGE, 0x40000000, To::refuse, To::next); // x32's numbering
#endif
    filter.refuseCall(__NR_connect);
    filter.refuseCall(__NR_io_uring_setup); // its requests make sockets past this filter
    if (all) {
        filter.refuseCall(__NR_ptrace);
        filter.refuseCall(__NR_process_vm_writev);
        filter.refuseCall(__NR_execve);
        filter.refuseCall(__NR_execveat);
    }
    filter.jump(BPF_JEQ, __NR_socket, To::next, To::allow);
    // socket()'s domain, the low word of its first argument.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    filter.load(offsetof(seccomp_data, args));
#else
    filter.load(offsetof(seccomp_data, args) + sizeof(std::uint32_t));
#endif
    filter.jump(BPF_JEQ, AF_UNIX, To::allow, To::refuse);
    auto code = filter.made();
    const sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

} // namespace

Confinement confineThisProcess(Confine how) {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return {};
    Confinement out;
    out.files = how == Confine::all && forbidFiles();
    out.network = forbidNetwork(how == Confine::all);
    return out;
}

} // namespace tandro::platform
