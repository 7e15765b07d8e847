#pragma once
// Value types of the second ad network (Orvo Ads stand-in): its error kinds,
// the show completion state and the listener interfaces the game implements.
//
// Owns: the numbers of ShowCompletionState (fixed) and the names of the error
// kinds (what the game writes into its log).
// Callers must not: parse messages; they are for the log only. Listener
// methods run on the network's thread, never on the caller's.
#include <string>

namespace kit::adnet::orvo {

enum class InitializationError {
    InvalidArgument, // e.g. an empty game id
    Internal,        // forced by the ads configuration
};

enum class LoadError {
    NotInitialized,  // load before initialisation completed
    InvalidArgument, // a placement id the network does not know
    NoFill,
    NetworkError,    // no internet route
    Internal,
};

enum class ShowError {
    NotInitialized,
    InvalidArgument, // unknown placement id
    NotReady,        // nothing loaded for the placement
    AlreadyShowing,  // another full-screen ad is up
    Internal,        // forced by the ads configuration
};

enum class ShowCompletionState : int { Skipped = 0, Completed = 1, Unknown = 2 };

// The enumerator's own name: "InvalidArgument", "NoFill", "NotReady", ...
const char* errorName(InitializationError error);
const char* errorName(LoadError error);
const char* errorName(ShowError error);
const char* completionName(ShowCompletionState state); // "Skipped", "Completed", "Unknown"

class InitializationListener {
public:
    virtual ~InitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
public:
    virtual ~LoadListener() = default;
    virtual void OnOrvoAdsAdLoaded(const std::string& adUnitId) = 0;
    virtual void OnOrvoAdsFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) = 0;
};

class ShowListener {
public:
    virtual ~ShowListener() = default;
    virtual void OnOrvoAdsShowFailure(const std::string& adUnitId, ShowError error, const std::string& message) = 0;
    virtual void OnOrvoAdsShowStart(const std::string& adUnitId) = 0;
    virtual void OnOrvoAdsShowClick(const std::string& adUnitId) = 0;
    virtual void OnOrvoAdsShowComplete(const std::string& adUnitId, ShowCompletionState state) = 0;
};

} // namespace kit::adnet::orvo
