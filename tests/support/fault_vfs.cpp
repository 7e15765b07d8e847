/*
 * Puts a layer between SQLite and its default VFS that can fail chosen operations and play a power
 * cut. Calls are forwarded to the real VFS, while for databases, WALs and rollback journals it
 * also keeps in memory the content of the last sync and the changes made since. Once the cut
 * comes, changes are dropped but reported as done; restoreAfterCut() then rewrites the files as a
 * disk might hold them afterwards. The layer is the default VFS while a FaultVfs lives, so create
 * it before opening connections, and close them before restoring or destroying it.
 */
#include "tests/support/fault_vfs.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace test_support {

namespace {

// The unit in which a torn write lands. It is not what SQLite is told; xSectorSize answers with
// the real file's value.
constexpr int kSector = 512;

// A change made since the file's last sync.
struct Pending {
    bool truncate = false;
    sqlite3_int64 offset = 0; // the write's offset, or the truncated size
    std::string bytes;
};

// What a file holds for sure (its last sync) and what may or may not land.
struct Tracked {
    std::string durable;
    // Kept in the order they were made, since a later write may cover an earlier one.
    std::vector<Pending> pending;
};

// Plays one change onto an image. `bytes` may be less than the whole write, which is how a torn
// one is made; a truncation ignores it.
void apply(std::string& image, const Pending& p, size_t bytes) {
    if (p.truncate) {
        image.resize(static_cast<size_t>(p.offset));
        return;
    }
    const size_t end = static_cast<size_t>(p.offset) + bytes;
    // A write past the end leaves a gap of zeros, as a file system does: 16 bytes at offset 512 on
    // a 100-byte image make it 528 long, with 100 to 511 zero.
    if (image.size() < end) image.resize(end, '\0');
    std::memcpy(image.data() + p.offset, p.bytes.data(), bytes);
}

// Gives an empty string for a file that cannot be read.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// SQLite allocates szOsFile bytes for each open file. This header takes the front of that block
// and the real VFS's own file object follows at kRealOffset.
struct FaultFile {
    // Must stay the first member: SQLite's sqlite3_file pointer is cast to FaultFile and back.
    sqlite3_file base;
    FaultVfs::State* state;
    Tracked* tracked; // null for files whose content does not matter
    const char* name;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + kRealOffset); }
    static const size_t kRealOffset;
};
// The header's size rounded up to a multiple of 16, to keep the real file object aligned: 40 would
// become 48, and 32 stays 32. Defined out here because sizeof needs the complete type.
const size_t FaultFile::kRealOffset = (sizeof(FaultFile) + 15) / 16 * 16;

} // namespace

// Held through a unique_ptr so its address never changes: SQLite keeps pointers to vfs and
// methods, and open files point to the state.
struct FaultVfs::State {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs* previousDefault = nullptr;
    sqlite3_io_methods methods{};
    // Keyed by the name SQLite opens. Map nodes do not move when others are added, so open files
    // can keep pointers to their entries.
    std::map<std::string, Tracked> files;
    std::int64_t opsUntilCut = -1; // -1: no cut planned
    bool cut = false;
    // One order for failures per Op, indexed by its value.
    struct Failing {
        int count = 0;
        std::string suffix;
    } failing[3];

    // True once power is gone; counts this operation towards a planned cut.
    bool powerGoneAt() {
        if (cut) return true;
        if (opsUntilCut < 0) return false;
        if (opsUntilCut == 0) {
            cut = true;
            return true;
        }
        --opsUntilCut;
        return false;
    }
    // Uses up one failure only when the name ends in the suffix: "-wal" fits "prefs.db-wal" but
    // not "prefs.db". Files without a name are left alone.
    bool shouldFail(Op op, const char* name) {
        Failing& f = failing[static_cast<int>(op)];
        if (f.count <= 0 || !name) return false;
        const size_t n = std::strlen(name);
        // The length is compared first, so that name + n - size cannot point before the name.
        if (f.suffix.size() > n || f.suffix != std::string(name + n - f.suffix.size())) return false;
        --f.count;
        return true;
    }
};

namespace {

FaultFile* asFault(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f); }

// Closing is not a sync: the pending changes stay in the state's map and can still be lost in a
// cut.
int xClose(sqlite3_file* f) {
    FaultFile* ff = asFault(f);
    const int rc = ff->real()->pMethods->xClose(ff->real());
    return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return asFault(f)->real()->pMethods->xRead(asFault(f)->real(), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    FaultFile* ff = asFault(f);
    // Success is reported after the cut so that the program carries on unaware, as its last
    // moments would have no error to show. The count comes before shouldFail, so an injected
    // failure also uses up an operation.
    if (ff->state->powerGoneAt()) return SQLITE_OK;
    if (ff->state->shouldFail(FaultVfs::Op::Write, ff->name)) return SQLITE_IOERR_WRITE;
    // The real file gets the write at once, so reads and other connections see it; whether it
    // outlives a cut is decided from the pending list alone.
    const int rc = ff->real()->pMethods->xWrite(ff->real(), buf, n, off);
    if (rc == SQLITE_OK && ff->tracked)
        ff->tracked->pending.push_back({false, off, std::string(static_cast<const char*>(buf), static_cast<size_t>(n))});
    return rc;
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    FaultFile* ff = asFault(f);
    if (ff->state->powerGoneAt()) return SQLITE_OK;
    const int rc = ff->real()->pMethods->xTruncate(ff->real(), size);
    if (rc == SQLITE_OK && ff->tracked) ff->tracked->pending.push_back({true, size, {}});
    return rc;
}
// Makes the pending changes durable in the model. The real file is not synced, which spares the
// tests the wait for the disk; a failed sync leaves the changes pending.
int xSync(sqlite3_file* f, int) {
    FaultFile* ff = asFault(f);
    if (ff->state->powerGoneAt()) return SQLITE_OK;
    if (ff->state->shouldFail(FaultVfs::Op::Sync, ff->name)) return SQLITE_IOERR_FSYNC;
    if (ff->tracked) {
        for (const Pending& p : ff->tracked->pending) apply(ff->tracked->durable, p, p.bytes.size());
        ff->tracked->pending.clear();
    }
    return SQLITE_OK;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return asFault(f)->real()->pMethods->xFileSize(asFault(f)->real(), size);
}
// Locks are the real VFS's, so connections shut each other out as they do without this layer.
int xLock(sqlite3_file* f, int l) { return asFault(f)->real()->pMethods->xLock(asFault(f)->real(), l); }
int xUnlock(sqlite3_file* f, int l) { return asFault(f)->real()->pMethods->xUnlock(asFault(f)->real(), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return asFault(f)->real()->pMethods->xCheckReservedLock(asFault(f)->real(), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return asFault(f)->real()->pMethods->xFileControl(asFault(f)->real(), op, arg);
}
int xSectorSize(sqlite3_file* f) { return asFault(f)->real()->pMethods->xSectorSize(asFault(f)->real()); }
int xDeviceCharacteristics(sqlite3_file* f) {
    return asFault(f)->real()->pMethods->xDeviceCharacteristics(asFault(f)->real());
}
// The shared memory beside a WAL is passed through untracked; restoreAfterCut() deletes its file
// instead.
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    return asFault(f)->real()->pMethods->xShmMap(asFault(f)->real(), region, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return asFault(f)->real()->pMethods->xShmLock(asFault(f)->real(), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { asFault(f)->real()->pMethods->xShmBarrier(asFault(f)->real()); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return asFault(f)->real()->pMethods->xShmUnmap(asFault(f)->real(), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
    return asFault(f)->real()->pMethods->xFetch(asFault(f)->real(), off, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return asFault(f)->real()->pMethods->xUnfetch(asFault(f)->real(), off, p);
}

// Calls are forwarded with the real VFS as their first argument, not this one, because a VFS finds
// its own data through that pointer.
FaultVfs::State* stateOf(sqlite3_vfs* vfs) { return static_cast<FaultVfs::State*>(vfs->pAppData); }

int vOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    FaultVfs::State* s = stateOf(vfs);
    FaultFile* ff = asFault(file);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the real
    // file is open.
    ff->base.pMethods = nullptr;
    ff->state = s;
    ff->tracked = nullptr;
    ff->name = name;
    // Comes before the real open, so a refused open creates no file.
    if (s->shouldFail(FaultVfs::Op::Open, name)) return SQLITE_CANTOPEN;
    const int rc = s->real->xOpen(s->real, name, ff->real(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    ff->base.pMethods = &s->methods;
    const bool content = flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL);
    if (name && content) {
        // Reopening a known file keeps its entry, unsynced changes of an earlier connection
        // included.
        auto [it, added] = s->files.try_emplace(name);
        // A file first seen holds for sure whatever it held on disk.
        if (added) it->second.durable = readWhole(name);
        // Good for as long as the entry is in the map; vDelete and restoreAfterCut() remove
        // entries.
        ff->tracked = &it->second;
    }
    return SQLITE_OK;
}
int vDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    FaultVfs::State* s = stateOf(vfs);
    if (s->powerGoneAt()) return SQLITE_OK;
    const int rc = s->real->xDelete(s->real, name, syncDir);
    // A deletion counts as durable at once: with its entry gone, the file is not brought back by
    // restoreAfterCut().
    if (rc == SQLITE_OK) s->files.erase(name);
    return rc;
}
int vAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return stateOf(vfs)->real->xAccess(stateOf(vfs)->real, name, flags, out);
}
int vFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    return stateOf(vfs)->real->xFullPathname(stateOf(vfs)->real, name, n, out);
}
void* vDlOpen(sqlite3_vfs* vfs, const char* name) { return stateOf(vfs)->real->xDlOpen(stateOf(vfs)->real, name); }
void vDlError(sqlite3_vfs* vfs, int n, char* out) { stateOf(vfs)->real->xDlError(stateOf(vfs)->real, n, out); }
void (*vDlSym(sqlite3_vfs* vfs, void* h, const char* sym))(void) {
    return stateOf(vfs)->real->xDlSym(stateOf(vfs)->real, h, sym);
}
void vDlClose(sqlite3_vfs* vfs, void* h) { stateOf(vfs)->real->xDlClose(stateOf(vfs)->real, h); }
int vRandomness(sqlite3_vfs* vfs, int n, char* out) {
    return stateOf(vfs)->real->xRandomness(stateOf(vfs)->real, n, out);
}
int vSleep(sqlite3_vfs* vfs, int us) { return stateOf(vfs)->real->xSleep(stateOf(vfs)->real, us); }
int vCurrentTime(sqlite3_vfs* vfs, double* t) { return stateOf(vfs)->real->xCurrentTime(stateOf(vfs)->real, t); }
int vGetLastError(sqlite3_vfs* vfs, int n, char* out) {
    return stateOf(vfs)->real->xGetLastError(stateOf(vfs)->real, n, out);
}
int vCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* t) {
    return stateOf(vfs)->real->xCurrentTimeInt64(stateOf(vfs)->real, t);
}

} // namespace

FaultVfs::FaultVfs() : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.previousDefault = sqlite3_vfs_find(nullptr);
    s.real = s.previousDefault;
    // Version 3 of the method table, the one that includes xFetch and xUnfetch.
    s.methods = {3,        xClose,       xRead,     xWrite,  xTruncate,     xSync,   xFileSize,
                 xLock,    xUnlock,      xCheckReservedLock, xFileControl,  xSectorSize, xDeviceCharacteristics,
                 xShmMap,  xShmLock,     xShmBarrier,        xShmUnmap,     xFetch,  xUnfetch};
    // Version 2 reaches as far as xCurrentTimeInt64; version 3 would promise the system call
    // hooks, which are not set here.
    s.vfs.iVersion = 2;
    // Room for the header and the real file object behind it.
    s.vfs.szOsFile = static_cast<int>(FaultFile::kRealOffset) + s.real->szOsFile;
    s.vfs.mxPathname = s.real->mxPathname;
    s.vfs.zName = "reedwater-fault";
    s.vfs.pAppData = &s;
    s.vfs.xOpen = vOpen;
    s.vfs.xDelete = vDelete;
    s.vfs.xAccess = vAccess;
    s.vfs.xFullPathname = vFullPathname;
    s.vfs.xDlOpen = vDlOpen;
    s.vfs.xDlError = vDlError;
    s.vfs.xDlSym = vDlSym;
    s.vfs.xDlClose = vDlClose;
    s.vfs.xRandomness = vRandomness;
    s.vfs.xSleep = vSleep;
    s.vfs.xCurrentTime = vCurrentTime;
    s.vfs.xGetLastError = vGetLastError;
    s.vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
    // The 1 makes it the default, so code that opens a store without naming a VFS goes through it.
    sqlite3_vfs_register(&s.vfs, 1);
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&state_->vfs);
    // Registering a VFS that is already known just makes it the default again.
    sqlite3_vfs_register(state_->previousDefault, 1);
}

// With 0 the very next counted operation is lost; a negative number plans no cut.
void FaultVfs::cutPowerAfter(std::int64_t ioOps) {
    state_->opsUntilCut = ioOps;
    state_->cut = false;
}

// Stays false until an operation meets the cut, so a test can tell a plan that was never reached.
bool FaultVfs::powerIsCut() const { return state_->cut; }

// Starts each file from its last sync and lets each later change land or not by itself, so a later
// one may survive without an earlier one. The same rng state and the same changes give the same
// files.
void FaultVfs::restoreAfterCut(std::mt19937& rng) {
    std::bernoulli_distribution lands(0.5), torn(0.2);
    for (auto& [name, t] : state_->files) {
        std::string image = t.durable;
        for (const Pending& p : t.pending) {
            if (!lands(rng)) continue;
            if (p.truncate || p.bytes.empty() || !torn(rng)) {
                apply(image, p, p.bytes.size());
                continue;
            }
            // Torn: the first sectors landed, the next one only in part.
            const size_t sectors = (p.bytes.size() + kSector - 1) / kSector;
            // A 4096-byte write has 8 sectors; whole = 2 and part = 100 land 1124 bytes of it.
            const size_t whole = std::uniform_int_distribution<size_t>(0, sectors - 1)(rng);
            const size_t part = std::uniform_int_distribution<size_t>(0, kSector - 1)(rng);
            // The last sector may be short: for 600 bytes, whole = 1 and part = 200 give 712, cut
            // back to 600.
            apply(image, p, std::min(p.bytes.size(), whole * kSector + part));
        }
        // Overwritten in place and then cut to size: truncating to nothing
        // first would make the file system flush it (ext4 does), slowly.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            size_t done = 0;
            while (done < image.size()) {
                const ssize_t n = ::pwrite(fd, image.data() + done, image.size() - done, static_cast<off_t>(done));
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            // Removes what the file held beyond the image, such as an append that did not land.
            if (::ftruncate(fd, static_cast<off_t>(image.size())) != 0) std::perror(name.c_str());
            ::close(fd);
        }
        std::error_code ec;
        // Shared memory does not outlive a power cut, and an old WAL index could describe frames
        // the restored WAL lacks. SQLite builds a new one.
        std::filesystem::remove(name + "-shm", ec);
    }
    // The next open reads the restored file from disk as its durable content.
    state_->files.clear();
    state_->opsUntilCut = -1;
    state_->cut = false;
}

// Replaces an earlier order for the same operation instead of adding to it.
void FaultVfs::failNext(Op op, int count, const std::string& fileSuffix) {
    state_->failing[static_cast<int>(op)] = {count, fileSuffix};
}

// Above zero means that some of the ordered failures have not been met yet.
int FaultVfs::failuresLeft(Op op) const { return state_->failing[static_cast<int>(op)].count; }

} // namespace test_support
