#include "engine/prefs/prefs_tool.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

#include <charconv>
#include <ostream>

namespace engine {

namespace {

constexpr int kDone = 0;
constexpr int kNotServed = 1;
constexpr int kBadRequest = 2;

bool isVisible(unsigned char c) { return c >= 0x21 && c <= 0x7e; }

// Keys written by other code may hold anything; print them so that every
// entry stays on one line and no terminal control byte gets through.
std::string printable(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (isVisible(c) && c != '\\') {
            out += static_cast<char>(c);
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The store explains its own failures in the log; the tool hands those lines
// to the person at the terminal.
void forward(const LogCapture& capture, std::ostream& err) {
    for (const std::string& line : capture.lines()) err << line << '\n';
}

// A stand-in for a file that could not be opened holds nothing the player
// saved, and keeps nothing it is told: the tool must not answer from it.
bool refuseStandIn(const PrefsStore& store, const std::string& what, std::ostream& err) {
    if (!store.isStandIn()) return false;
    err << "prefs: " << what << ": " << store.unsavedReason() << "\n";
    return true;
}

bool checkKey(const std::string& key, std::ostream& err) {
    if (isValidPrefsKey(key)) return true;
    err << "prefs: invalid key \"" << printable(key) << "\": a key is 1 to " << kMaxPrefsKeyBytes
        << " visible ASCII characters with no spaces; nothing was changed\n";
    return false;
}

int list(PrefsStore& store, std::ostream& out, std::ostream& err) {
    if (refuseStandIn(store, "cannot list the saved values", err)) return kNotServed;
    LogCapture capture;
    auto entries = store.entries();
    if (!entries) {
        forward(capture, err);
        err << "prefs: cannot list the saved values\n";
        return kNotServed;
    }
    for (const PrefsEntry& e : *entries) out << printable(e.key) << ' ' << e.value << '\n';
    return kDone;
}

int get(PrefsStore& store, const std::string& key, std::ostream& out, std::ostream& err) {
    if (!checkKey(key, err)) return kBadRequest;
    if (refuseStandIn(store, "cannot read " + key, err)) return kNotServed;
    LogCapture capture;
    if (!store.hasKey(key)) {
        forward(capture, err);
        err << "prefs: no key \"" << key << "\"\n";
        return kNotServed;
    }
    out << store.getInt(key) << '\n';
    return kDone;
}

int set(PrefsStore& store, const std::string& key, const std::string& text, std::ostream& err) {
    if (!checkKey(key, err)) return kBadRequest;
    const std::optional<int32_t> value = parsePrefsValue(text);
    if (!value) {
        err << "prefs: invalid value \"" << printable(text) << "\" for " << key
            << ": expected a whole number from -2147483648 to 2147483647 in base 10 (digits, optionally after"
               " a '-', and nothing else); nothing was changed\n";
        return kBadRequest;
    }
    if (refuseStandIn(store, key + " was not saved", err)) return kNotServed;
    LogCapture capture;
    if (!store.setInt(key, *value)) {
        forward(capture, err);
        // After a failed sync the file may hold the new value all the same.
        if (store.hasKey(key) && store.getInt(key) == *value)
            err << "prefs: " << key << " holds " << *value
                << " but the disk did not confirm it was saved; it may be lost if the power fails\n";
        else
            err << "prefs: " << key << " was not changed\n";
        return kNotServed;
    }
    return kDone;
}

int reset(PrefsStore& store, std::ostream& err) {
    if (refuseStandIn(store, "nothing was deleted", err)) return kNotServed;
    LogCapture capture;
    if (!store.deleteAll()) {
        forward(capture, err);
        err << "prefs: nothing was deleted\n";
        return kNotServed;
    }
    return kDone;
}

} // namespace

bool isValidPrefsKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxPrefsKeyBytes) return false;
    for (unsigned char c : key)
        if (!isVisible(c)) return false;
    return true;
}

std::optional<int32_t> parsePrefsValue(std::string_view text) {
    // from_chars already refuses '+', spaces and "0x"; the end check refuses
    // anything left over ("12abc", "1.5"), and the error code anything too big.
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string prefsToolUsage() {
    return "usage: the preference tool takes one of these commands:\n"
           "  list               print every key and its value, sorted, one \"KEY VALUE\" per line\n"
           "  get KEY            print the value of KEY (exit 1 when it is absent)\n"
           "  set KEY VALUE      save VALUE, a whole number from -2147483648 to 2147483647, under KEY\n"
           "  reset              delete every key (the next start is a first launch)\n"
           "A KEY is 1 to 256 visible ASCII characters with no spaces.\n";
}

int runPrefsTool(const std::vector<std::string>& args, PrefsStore& store, std::ostream& out, std::ostream& err) {
    const std::string command = args.empty() ? std::string() : args[0];
    if (command == "list" && args.size() == 1) return list(store, out, err);
    if (command == "get" && args.size() == 2) return get(store, args[1], out, err);
    if (command == "set" && args.size() == 3) return set(store, args[1], args[2], err);
    if (command == "reset" && args.size() == 1) return reset(store, err);
    err << prefsToolUsage();
    return kBadRequest;
}

} // namespace engine
