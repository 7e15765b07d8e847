#pragma once
// A SQLite VFS for tests that stands between SQLite and the system's own VFS
// and plays two kinds of trouble:
//
//   power cuts  cutPowerAfter(n): after n more writes, syncs or truncates the
//               machine "loses power": nothing more reaches any file, while
//               every call still reports success (the process is as good as
//               dead; what it does next is never seen). restoreAfterCut()
//               then leaves each file as the disk would after the cut: what
//               its last sync made durable, plus a random part of the writes
//               made since, some of them torn (only the first sectors of a
//               write, the last one cut mid-way). The -shm index is removed,
//               as a reboot would lose it.
//   I/O errors  failNext(op, n, suffix): the next n writes, syncs or opens of
//               files whose name ends with `suffix` fail as a bad disk would.
//
// Syncs are not passed on to the disk: durability is this VFS's own model,
// which keeps the power-cut tests fast. While it lives it is SQLite's default
// VFS, so code that opens databases normally (the preference store) goes
// through it.
//
// Callers must not: keep two at once, use it from several threads, or restore
// after a cut while a connection is still open (close it first).
#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace test_support {

class FaultVfs {
public:
    enum class Op { Write, Sync, Open };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    void cutPowerAfter(std::int64_t ioOps);
    bool powerIsCut() const;
    void restoreAfterCut(std::mt19937& rng);

    // Writes fail with SQLITE_IOERR_WRITE, syncs with SQLITE_IOERR_FSYNC and
    // opens with SQLITE_CANTOPEN. An empty suffix matches every file.
    void failNext(Op op, int count, const std::string& fileSuffix = "");
    int failuresLeft(Op op) const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace test_support
