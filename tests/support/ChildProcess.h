#pragma once

// Runs part of a test in a forked child: for limits and mounts that would outlive the test in
// this process (file size, file handles, a small disk), and for permission checks, which root
// would pass whatever the file's mode says.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

enum class ChildResult { Passed, Failed, CannotDropPrivileges };

// The user a root test runs its permission checks as.
inline bool unprivilegedUser(uid_t* uid, gid_t* gid) {
    const passwd* entry = getpwnam("nobody");
    if (!entry) return false;
    *uid = entry->pw_uid;
    *gid = entry->pw_gid;
    return true;
}

// Hands `root` and everything below it to the user permission checks run as, so that the
// child owns its fixture the way a player owns their data folder. Nothing to do unless root.
inline void giveToUnprivilegedUser(const std::filesystem::path& root) {
    uid_t uid = 0;
    gid_t gid = 0;
    if (geteuid() != 0 || !unprivilegedUser(&uid, &gid)) return;
    std::error_code ignored;
    if (::chown(root.c_str(), uid, gid) != 0) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ignored)) {
        if (::lchown(entry.path().c_str(), uid, gid) != 0) return;
    }
}

inline int failedParts() {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) {
        if (result->GetTestPartResult(i).failed()) ++failed;
    }
    return failed;
}

// Runs `body` in a child, dropping root first when `unprivileged`. gtest expectations that fail
// in the child print there; the child's exit status carries the verdict back.
inline ChildResult runInChild(const std::function<void()>& body, bool unprivileged) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) return ChildResult::Failed;
    if (pid == 0) {
        if (unprivileged && geteuid() == 0) {
            uid_t uid = 0;
            gid_t gid = 0;
            if (!unprivilegedUser(&uid, &gid) || setgroups(0, nullptr) != 0 || setgid(gid) != 0 ||
                setuid(uid) != 0) {
                _exit(77);
            }
        }
        // Only what fails in here counts: the test may have failed before it forked.
        const int failedBefore = failedParts();
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(failedParts() > failedBefore ? 1 : 0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return ChildResult::CannotDropPrivileges;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildResult::Passed : ChildResult::Failed;
}

// Inside a child: files may grow to `bytes` at most, as on a disk that is full. The signal
// is ignored so that the write fails with EFBIG instead of killing the process.
inline void limitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Inside a child: puts a tmpfs of `bytes` over `directory`, seen by this process only; false
// where the process may not mount (it needs root, or a user namespace).
inline bool mountSmallDisk(const std::string& directory, size_t bytes) {
    if (unshare(CLONE_NEWNS) != 0) return false;
    // Keep the mount out of the parent's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string options = "size=" + std::to_string(bytes);
    return mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Inside a child: fills the disk of `directory` with a file until no block is left.
inline void fillDisk(const std::string& directory) {
    std::FILE* filler = std::fopen((directory + "/filler").c_str(), "wb");
    if (!filler) return;
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
}

// The sanitizers' runtime opens a pipe to check memory it reports on; with every file handle
// in use it reports sound objects as broken. Cases that use up the handles run without them.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizersNeedFileHandles = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
inline constexpr bool kSanitizersNeedFileHandles = true;
#else
inline constexpr bool kSanitizersNeedFileHandles = false;
#endif
#else
inline constexpr bool kSanitizersNeedFileHandles = false;
#endif

// Inside a child: no further file can be opened.
inline void useUpFileHandles() {
    const int next = ::dup(0);
    if (next >= 0) ::close(next);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = next >= 0 ? static_cast<rlim_t>(next) : 0;
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace testsupport

// Runs the statement block in a child (see runInChild) and fails or skips the test here.
#define EXPECT_PASSES_IN_CHILD(unprivileged, body)                                                     \
    do {                                                                                               \
        const testsupport::ChildResult childResult_ = testsupport::runInChild(body, unprivileged);     \
        if (childResult_ == testsupport::ChildResult::CannotDropPrivileges) {                          \
            GTEST_SKIP() << "running as root and cannot become \"nobody\": root ignores file modes";   \
        }                                                                                              \
        EXPECT_EQ(childResult_, testsupport::ChildResult::Passed) << "the child's failures are above"; \
    } while (0)
