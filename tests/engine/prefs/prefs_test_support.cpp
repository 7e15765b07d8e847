/*
 * Makes and removes scratch directories, reads and writes raw bytes, and runs a check in a forked
 * child when the tests run as root. The directory ties these together: runUnprivileged gives it to
 * another user before the fork, while the parent keeps the job of removing it. The child reports
 * back through its exit code.
 */
#include "prefs_test_support.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace prefs_test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    // mkdtemp fills in the X's in place. On failure path_ stays empty, which the destructor takes
    // as nothing to remove.
    std::string pattern = (fs::temp_directory_path() / "reedwater-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot create a scratch directory from " << pattern;
        return;
    }
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    if (path_.empty()) return;
    std::error_code ec;
    // A test may leave the directory read-only; give it back before removing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    // The loop body runs before the iterator steps into a directory, so a locked subdirectory is
    // opened up in time.
    for (const auto& entry : fs::recursive_directory_iterator(path_, ec))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

void runUnprivileged(const std::string& dir, const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    constexpr uid_t kNobody = 65534;
    constexpr int kCannotDrop = 77;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    ASSERT_EQ(chown(dir.c_str(), kNobody, kNobody), 0) << dir;

    // Text still buffered at the fork would be printed by both processes.
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        // The user id goes last: without root the groups can no longer be changed.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(kCannotDrop);
        body();
        std::fflush(stdout);
        // _exit runs no destructors, so the child cannot remove the parent's scratch directory.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child did not exit normally (status " << status << ")";
    if (WEXITSTATUS(status) == kCannotDrop) GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks run as an unprivileged user failed (see above)";
}

} // namespace prefs_test
