#pragma once
// The persisted preference store: string keys holding 32-bit signed integers,
// kept in one small SQLite table.
//
// Owns: one SQLite connection and its prepared statements. Every write is its
// own committed transaction and is on disk (WAL, synchronous=FULL) before the
// call returns, so the game never has to ask for a save. Writes that belong
// together go through one PrefsTransaction (prefs_transaction.h) instead. Nothing is cached in
// memory: every read goes to the file, so another process (the prefs tool, a
// second copy of the game) can never make this store show stale values.
//
// Error tiers: nothing here throws or aborts. A failed read logs one line and
// reads as absent (0); a failed write logs one line naming the key and the
// SQLite error and returns false. After a disk I/O error the store reconnects
// to its file, the way the next run would read it, and reports what the file
// holds then (a write whose sync failed may still be there). Opening never
// fails either: an unusable file is moved aside and replaced, rows holding
// values no integer key can hold are repaired one by one (a copy of the file
// is kept first), a file that cannot be written is used read-only, and when
// nothing can be opened a stand-in in memory keeps this run's values while
// every write reports that it was not saved (each case says so in the log).
// A store that does not save (read-only or a stand-in) tries its file again
// when asked (retryFile(), the program asks at every scene load).
//
// Callers must not: use the store from more than one thread at a time, use a
// store after it was moved from, or fork while holding one (open a new store
// in the child instead).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PrefsEntry {
    std::string key;
    int32_t value = 0;
    friend bool operator==(const PrefsEntry&, const PrefsEntry&) = default;
};

// How open() ended up. Every status comes with a working store.
enum class PrefsOpenStatus {
    Opened,    // an existing store file, readable and writable
    Created,   // the file was absent or empty and is now a fresh store
    Recovered, // the file was corrupt or not a preference file: moved aside, fresh store created
    Repaired,  // some rows held values out of range: a copy was kept, only those rows were mended
    ReadOnly,  // the file (or its directory) cannot be written: values are read, writes fail
    InMemory,  // nothing could be opened: a stand-in in memory, whose writes report "not saved"
};
std::string_view toString(PrefsOpenStatus status);

struct PrefsOpenOptions {
    // How long a write waits for another process (the prefs tool, say) that
    // holds the write lock before it gives up and reports the key as not saved.
    int busyTimeoutMs = 1000;
};

struct PrefsOpenResult;

class PrefsStore {
public:
    // Opens the store at `path` exactly as given (no directory is created).
    static PrefsOpenResult open(const std::string& path, const PrefsOpenOptions& options = {});
    // Opens the store at defaultPrefsPath(), creating its directory first.
    static PrefsOpenResult openDefault(const PrefsOpenOptions& options = {});
    // A store that lives in memory only, on purpose (tests, tools): its
    // writes succeed. The stand-in open() falls back to is not one of these.
    static PrefsStore inMemory();

    PrefsStore(PrefsStore&&) noexcept;
    PrefsStore& operator=(PrefsStore&&) noexcept;
    ~PrefsStore(); // finalises the statements and closes (checkpointing the WAL)

    bool hasKey(std::string_view key) const;
    int32_t getInt(std::string_view key) const; // 0 when the key is absent
    // Creates or replaces the value; true once it is durable on disk. False
    // when it is not: the write failed (the value read afterwards is what the
    // file holds), or the store does not save (read-only: the old value is
    // kept; a stand-in: the value is kept for this run only).
    bool setInt(std::string_view key, int32_t value);
    // Adds delta to the stored value (0 when absent), clamping at INT32_MAX and
    // INT32_MIN instead of wrapping, in one transaction. Returns the value the
    // store holds afterwards: the new one, or after a failed write what the
    // file really holds (the old value, or the new one when only its sync failed).
    int32_t addSaturating(std::string_view key, int32_t delta);
    // Removes every key in one transaction; on failure nothing is removed.
    // False as setInt() is.
    bool deleteAll();

    // All keys, sorted by their bytes. keys() reads as empty when the read fails;
    // entries() says so with nullopt.
    std::vector<std::string> keys() const;
    std::optional<std::vector<PrefsEntry>> entries() const;

    // The file as given to open(), also for a stand-in that could not open
    // it; empty for a store made in memory on purpose.
    const std::string& path() const;
    bool persistent() const; // false for a store in memory (a stand-in too)
    bool writable() const;   // false for a read-only store

    // Why writes do not reach path() ("" when they do, or for a store made in
    // memory on purpose): set for a read-only store and for a stand-in.
    const std::string& unsavedReason() const;
    bool savesWrites() const { return unsavedReason().empty(); }
    // A stand-in for a file that could not be opened (status InMemory).
    bool isStandIn() const;
    // For a store that does not save: tries its file again. On success the
    // store works on the file from then on and returns true: a file that
    // holds saved values is used as it is (this run's unsaved changes are
    // dropped, never written over the player's saved progress), while a new
    // or recovered file receives the stand-in's values. On failure nothing
    // changes; a reason not seen before is logged. True at once for a store
    // that saves.
    bool retryFile();

    struct Impl;

private:
    explicit PrefsStore(std::unique_ptr<Impl> impl);
    friend struct PrefsOpener;
    friend class PrefsTransaction; // several keys in one commit: prefs_transaction.h
    std::unique_ptr<Impl> impl_;
};

struct PrefsOpenResult {
    PrefsStore store;
    PrefsOpenStatus status;
    std::string movedAsidePath; // where an unusable file went (Recovered), or the copy kept before a repair (Repaired)
};

} // namespace engine
