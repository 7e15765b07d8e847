#pragma once
// The persisted preference store: string keys holding 32-bit signed integers,
// kept in one small SQLite table.
//
// Owns: one SQLite connection and its prepared statements. Every write is its
// own committed transaction and is on disk (WAL, synchronous=FULL) before the
// call returns, so the game never has to ask for a save. Nothing is cached in
// memory: every read goes to the file, so another process (the prefs tool, a
// second copy of the game) can never make this store show stale values.
//
// Error tiers: nothing here throws or aborts. A failed read logs one line and
// reads as absent (0); a failed write logs one line naming the key and the
// SQLite error, returns false and leaves the stored value as it was. Opening
// never fails either: an unusable file is moved aside and replaced, a file
// that cannot be written is used read-only, and when nothing can be opened the
// store lives in memory for this run (each case says so in the log).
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
    ReadOnly,  // the file (or its directory) cannot be written: values are read, writes fail
    InMemory,  // nothing could be opened: the store lives in memory and is lost at exit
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
    // A store that lives in memory only (tests, or the last resort of open()).
    static PrefsStore inMemory();

    PrefsStore(PrefsStore&&) noexcept;
    PrefsStore& operator=(PrefsStore&&) noexcept;
    ~PrefsStore(); // finalises the statements and closes (checkpointing the WAL)

    bool hasKey(std::string_view key) const;
    int32_t getInt(std::string_view key) const; // 0 when the key is absent
    // Creates or replaces the value; true once it is durable on disk.
    bool setInt(std::string_view key, int32_t value);
    // Adds delta to the stored value (0 when absent), clamping at INT32_MAX and
    // INT32_MIN instead of wrapping, in one transaction. Returns the value the
    // store holds afterwards: the new one, or the unchanged one if the write failed.
    int32_t addSaturating(std::string_view key, int32_t delta);
    // Removes every key in one transaction; on failure nothing is removed.
    bool deleteAll();

    // All keys, sorted by their bytes. keys() reads as empty when the read fails;
    // entries() says so with nullopt.
    std::vector<std::string> keys() const;
    std::optional<std::vector<PrefsEntry>> entries() const;

    const std::string& path() const; // as given to open(); empty in memory
    bool persistent() const;         // false for a store in memory
    bool writable() const;           // false for a read-only store

    struct Impl;

private:
    explicit PrefsStore(std::unique_ptr<Impl> impl);
    friend struct PrefsOpener;
    std::unique_ptr<Impl> impl_;
};

struct PrefsOpenResult {
    PrefsStore store;
    PrefsOpenStatus status;
    std::string movedAsidePath; // where an unusable file went (Recovered only)
};

} // namespace engine
