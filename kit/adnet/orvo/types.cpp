/*
 * Turns the network's error kinds and completion states into fixed text. Each function returns a
 * string literal, so callers may keep the pointer and never free it.
 */
#include "kit/adnet/orvo/types.h"

namespace kit::adnet::orvo {

const char* errorName(InitializationError error) {
    switch (error) {
    case InitializationError::InvalidArgument: return "InvalidArgument";
    case InitializationError::Internal: return "Internal";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. With no
    // default case, compilers can warn when a new enumerator lacks a name.
    return "Unknown";
}

const char* errorName(LoadError error) {
    switch (error) {
    case LoadError::NotInitialized: return "NotInitialized";
    case LoadError::InvalidArgument: return "InvalidArgument";
    case LoadError::NoFill: return "NoFill";
    case LoadError::NetworkError: return "NetworkError";
    case LoadError::Internal: return "Internal";
    }
    return "Unknown";
}

const char* errorName(ShowError error) {
    switch (error) {
    case ShowError::NotInitialized: return "NotInitialized";
    case ShowError::InvalidArgument: return "InvalidArgument";
    case ShowError::NotReady: return "NotReady";
    case ShowError::AlreadyShowing: return "AlreadyShowing";
    case ShowError::Internal: return "Internal";
    }
    return "Unknown";
}

const char* completionName(ShowCompletionState state) {
    switch (state) {
    case ShowCompletionState::Skipped: return "Skipped";
    case ShowCompletionState::Completed: return "Completed";
    case ShowCompletionState::Unknown: return "Unknown";
    }
    // Gives the same text as the real Unknown state, so the two cannot be told apart by name.
    return "Unknown";
}

} // namespace kit::adnet::orvo
