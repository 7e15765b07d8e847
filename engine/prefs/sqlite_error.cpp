/*
 * Turns a SQLite result code into readable text and makes outside text fit for the same log line.
 * Both functions return new strings and share no state. describeSqlite reads the connection's
 * latest error, so call it before another SQLite call on that connection replaces that error.
 */
#include "engine/prefs/sqlite_error.h"

#include <sqlite3.h>

namespace engine::prefs_detail {

namespace {
const char* primaryName(int primary) {
    switch (primary) {
    case SQLITE_OK: return "SQLITE_OK";
    case SQLITE_ERROR: return "SQLITE_ERROR";
    case SQLITE_INTERNAL: return "SQLITE_INTERNAL";
    case SQLITE_PERM: return "SQLITE_PERM";
    case SQLITE_ABORT: return "SQLITE_ABORT";
    case SQLITE_BUSY: return "SQLITE_BUSY";
    case SQLITE_LOCKED: return "SQLITE_LOCKED";
    case SQLITE_NOMEM: return "SQLITE_NOMEM";
    case SQLITE_READONLY: return "SQLITE_READONLY";
    case SQLITE_INTERRUPT: return "SQLITE_INTERRUPT";
    case SQLITE_IOERR: return "SQLITE_IOERR";
    case SQLITE_CORRUPT: return "SQLITE_CORRUPT";
    case SQLITE_NOTFOUND: return "SQLITE_NOTFOUND";
    case SQLITE_FULL: return "SQLITE_FULL";
    case SQLITE_CANTOPEN: return "SQLITE_CANTOPEN";
    case SQLITE_PROTOCOL: return "SQLITE_PROTOCOL";
    case SQLITE_SCHEMA: return "SQLITE_SCHEMA";
    case SQLITE_TOOBIG: return "SQLITE_TOOBIG";
    case SQLITE_CONSTRAINT: return "SQLITE_CONSTRAINT";
    case SQLITE_MISMATCH: return "SQLITE_MISMATCH";
    case SQLITE_MISUSE: return "SQLITE_MISUSE";
    case SQLITE_NOLFS: return "SQLITE_NOLFS";
    case SQLITE_AUTH: return "SQLITE_AUTH";
    case SQLITE_RANGE: return "SQLITE_RANGE";
    case SQLITE_NOTADB: return "SQLITE_NOTADB";
    default: return "SQLITE_UNKNOWN";
    }
}
} // namespace

std::string describeSqlite(sqlite3* db, int rc) {
    // The connection's message is more precise ("no such table: x"), but only
    // when it is about this very code.
    const char* message = (db && sqlite3_extended_errcode(db) == rc) ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // Copied at once, because SQLite owns the message and a later call on the connection may
    // overwrite it.
    std::string out = message ? message : "unknown error";
    out += " (";
    out += primaryName(rc & 0xff);
    // The low byte is the primary code: 2067 is 0x813, so 0x13 (19) gives SQLITE_CONSTRAINT and
    // 2067 is added as the extended code.
    if (rc != (rc & 0xff)) out += ", extended code " + std::to_string(rc);
    out += ')';
    return out;
}

std::string quoted(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    // Unsigned, since a signed byte from 0x80 up would be negative, pass the c < 0x20 test and
    // index hex below zero. Such bytes are copied as they are, which keeps UTF-8 readable.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

} // namespace engine::prefs_detail
