#include "platform/process/confinement.hpp"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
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

constexpr std::uint32_t allow = SECCOMP_RET_ALLOW;
constexpr std::uint32_t refuse = SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA);
constexpr std::uint32_t unknown = SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA);

/// The offset of the low or high word of a call's argument.
constexpr std::uint32_t argument(int index, bool high = false) {
    const std::uint32_t at = offsetof(seccomp_data, args) + static_cast<std::uint32_t>(index) * 8;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return high ? at + 4 : at;
#else
    return high ? at : at + 4;
#endif
}

/// A seccomp program of blocks, each one call's: a call's block is jumped over when the call is another,
/// and ends in its answers, so that no jump reaches further than its block.
class Filter {
public:
    using Code = std::vector<sock_filter>;

    static sock_filter load(std::uint32_t offset) { return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset); }
    static sock_filter answer(std::uint32_t what) { return BPF_STMT(BPF_RET | BPF_K, what); }
    static sock_filter equals(std::uint32_t value, std::uint8_t yes, std::uint8_t no) {
        return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, yes, no);
    }

    void add(sock_filter instruction) { code_.push_back(instruction); }

    /// `number` answered with `what`, whatever its arguments.
    void call(long number, std::uint32_t what = allow) { when(number, {answer(what)}); }
    void calls(std::initializer_list<long> numbers) {
        for (long number : numbers)
            call(number);
    }

    /// `number` judged by `checks`, which end in answers (the number stays loaded for the next block when
    /// the call is another).
    void when(long number, const Code& checks) {
        add(equals(static_cast<std::uint32_t>(number), 0, static_cast<std::uint8_t>(checks.size())));
        code_.insert(code_.end(), checks.begin(), checks.end());
    }

    /// Checks: let through when the 32-bit argument masked is `value`.
    static Code masked(int index, std::uint32_t mask, std::uint32_t value) {
        return {load(argument(index)), BPF_STMT(BPF_ALU | BPF_AND | BPF_K, mask), equals(value, 0, 1),
                answer(allow), answer(refuse)};
    }
    /// Checks: let through when the 32-bit argument is one of `values`.
    static Code oneOf(int index, std::initializer_list<std::uint32_t> values) {
        Code out{load(argument(index))};
        const auto k = static_cast<std::uint8_t>(values.size());
        std::uint8_t i = 1;
        for (std::uint32_t value : values)
            out.push_back(equals(value, static_cast<std::uint8_t>(k + 1 - i++), 0));
        out.push_back(answer(refuse));
        out.push_back(answer(allow));
        return out;
    }
    /// Checks: let through when each 64-bit argument given is its value.
    static Code arguments(std::initializer_list<std::pair<int, std::uint64_t>> values) {
        Code out;
        const auto words = static_cast<std::uint8_t>(values.size() * 2);
        std::uint8_t at = 0;
        for (const auto& [index, value] : values) {
            for (bool high : {false, true}) {
                out.push_back(load(argument(index, high)));
                ++at;
                // From this jump, past the remaining loads and jumps and the allowing answer, to the refusal.
                const auto left = static_cast<std::uint8_t>(2 * (words - at) + 1);
                out.push_back(equals(static_cast<std::uint32_t>(high ? value >> 32 : value), 0, left));
            }
        }
        out.push_back(answer(allow));
        out.push_back(answer(refuse));
        return out;
    }

    Code made() {
        Code out = std::move(code_);
        out.push_back(answer(refuse));
        return out;
    }

private:
    Code code_;
};

/// The filter's program for this process.
Filter::Code allowList(bool sanitizer) {
    Filter filter;
    // A call of another architecture's numbering (i386's on x86-64) is refused whole.
    filter.add(Filter::load(offsetof(seccomp_data, arch)));
    filter.add(Filter::equals(thisArchitecture, 1, 0));
    filter.add(Filter::answer(refuse));
    filter.add(Filter::load(offsetof(seccomp_data, nr)));
#if defined(__x86_64__)
    filter.add(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1)); // x32's numbering
    filter.add(Filter::answer(refuse));
#endif
    // Reading what it was handed, memory of its own, its threads, time and its own signals.
    filter.calls({__NR_read,
                  __NR_readv,
                  __NR_pread64,
                  __NR_preadv,
                  __NR_preadv2,
                  __NR_lseek,
                  __NR_fstat,
                  __NR_close,
                  __NR_munmap,
                  __NR_mremap,
                  __NR_brk,
                  __NR_madvise,
                  __NR_mprotect,
                  __NR_futex,
                  __NR_set_robust_list,
                  __NR_get_robust_list,
                  __NR_rseq,
                  __NR_set_tid_address,
                  __NR_exit,
                  __NR_exit_group,
                  __NR_restart_syscall,
                  __NR_rt_sigaction,
                  __NR_rt_sigprocmask,
                  __NR_rt_sigreturn,
                  __NR_sigaltstack,
                  __NR_getpid,
                  __NR_gettid,
                  __NR_getuid,
                  __NR_geteuid,
                  __NR_getgid,
                  __NR_getegid,
                  __NR_clock_gettime,
                  __NR_clock_getres,
                  __NR_gettimeofday,
                  __NR_clock_nanosleep,
                  __NR_nanosleep,
                  __NR_sched_yield,
                  __NR_sched_getaffinity,
                  __NR_sched_getparam,
                  __NR_sched_getscheduler,
                  __NR_getrandom,
                  __NR_sysinfo,
                  __NR_uname});
#ifdef __NR_newfstatat
    // The C library's fstat; a path's status tells its owner and size, never its content.
    filter.call(__NR_newfstatat);
#endif
#ifdef __NR_getrlimit
    filter.call(__NR_getrlimit);
#endif
#ifdef __NR_time
    filter.call(__NR_time);
#endif
    // A thread's wake-up counter (Qt's threads wait on one) and the wait on it.
    filter.calls({__NR_eventfd2, __NR_ppoll});
#ifdef __NR_poll
    filter.call(__NR_poll);
#endif
    // A sanitizer's runtime tells whether memory can be read by writing it to a pipe of its own.
    if (sanitizer)
        filter.calls({__NR_write, __NR_writev});
    // Its answer and its error, no other descriptor.
    filter.when(__NR_write, Filter::oneOf(0, {1, 2}));
    filter.when(__NR_writev, Filter::oneOf(0, {1, 2}));
    // Private mappings only: a shared one would outlast the bound and reach past the process.
    filter.when(__NR_mmap, Filter::masked(3, MAP_TYPE, MAP_PRIVATE));
    // A thread of its own, never another process nor a namespace.
    constexpr std::uint32_t thread = CLONE_VM | CLONE_SIGHAND | CLONE_THREAD;
    constexpr std::uint32_t namespaces = CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC |
                                         CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET;
    filter.when(__NR_clone, Filter::masked(0, thread | namespaces | CLONE_VFORK | CLONE_PARENT, thread));
    // Its arguments lie in memory no filter reads: the C library makes its threads by clone instead.
    filter.call(__NR_clone3, unknown);
    // Signals to itself (abort, raise) alone.
    const auto self = static_cast<std::uint64_t>(::getpid());
    filter.when(__NR_tgkill, Filter::arguments({{0, self}}));
    filter.when(__NR_kill, Filter::arguments({{0, self}}));
    // Its own limits read, never set.
    filter.when(__NR_prlimit64, Filter::arguments({{0, 0}, {2, 0}}));
    // A thread's name.
    filter.when(__NR_prctl, Filter::oneOf(0, {PR_SET_NAME, PR_GET_NAME}));
    filter.when(__NR_fcntl, Filter::oneOf(1, {F_GETFD, F_GETFL}));
    if (sanitizer) {
        // What AddressSanitizer's and ThreadSanitizer's runtimes call besides: their files (/proc's
        // maps and status) and their own bookkeeping.
        filter.calls({__NR_openat, __NR_readlinkat, __NR_getdents64, __NR_statx, __NR_faccessat, __NR_mincore,
                      __NR_getrusage, __NR_sched_setaffinity, __NR_getppid, __NR_pipe2, __NR_dup, __NR_dup3,
                      __NR_msync, __NR_pselect6});
        // Whether its error is a terminal, never more of a terminal.
        filter.when(__NR_ioctl, Filter::oneOf(1, {TCGETS}));
#ifdef __NR_open
        filter.calls({__NR_open, __NR_readlink, __NR_stat, __NR_lstat, __NR_access, __NR_dup2, __NR_pipe,
                      __NR_arch_prctl});
#endif
    }
    return filter.made();
}

bool allowOnly(bool sanitizer) {
    if (thisArchitecture == 0)
        return false;
    auto code = allowList(sanitizer);
    const sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

} // namespace

Confinement confineThisProcess(const ConfineHow& how) {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return {};
    Confinement out;
    out.files = how.landlock && !how.sanitizerRuntime && forbidFiles();
    out.calls = allowOnly(how.sanitizerRuntime);
    return out;
}

} // namespace tandro::platform
