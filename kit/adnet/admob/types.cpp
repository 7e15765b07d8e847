/*
 * Turns error codes and errors into text for logs.
 */
#include "kit/adnet/admob/types.h"

namespace kit::adnet::admob {

const char* errorCodeName(ErrorCode code) {
    switch (code) {
    case ErrorCode::Internal: return "Internal";
    case ErrorCode::InvalidRequest: return "InvalidRequest";
    case ErrorCode::NetworkError: return "NetworkError";
    case ErrorCode::NoFill: return "NoFill";
    case ErrorCode::AdNotReady: return "AdNotReady";
    case ErrorCode::AdAlreadyShowing: return "AdAlreadyShowing";
    case ErrorCode::ShowFailed: return "ShowFailed";
    }
    // Reached only by a number cast to ErrorCode that matches no enumerator, such as 7.
    return "Unknown";
}

// A default-constructed error gives "Code: 0 (Internal) Message: " with nothing after it.
std::string AdError::toString() const {
    return "Code: " + std::to_string(codeNumber()) + " (" + errorCodeName(code) + ") Message: " + message;
}

} // namespace kit::adnet::admob
