// WinHTTP's failures in the player's words: the cause (transport_causes.hpp), then WinHTTP's code
// and the system's own description in parentheses for support, as in
// "сертификат сервера не прошёл проверку (WinHTTP 12175: …; INVALID_CA)". Any thread.
#pragma once

#include <cstdint>
#include <string>

#include "site/http.hpp"

namespace hm {

// `certificate_flags` are the WINHTTP_CALLBACK_STATUS_FLAG_* bits of the request's secure-failure
// notice (0 when there was none).
std::string winhttp_failure_text(std::uint32_t code, std::uint32_t certificate_flags = 0);
// What goes in the parentheses: "WinHTTP <code>: <the system's description>; <reasons>".
std::string winhttp_failure_detail(std::uint32_t code, std::uint32_t certificate_flags = 0);

// kNoConnection for a failure to resolve, connect or hear back in time; kOther for the rest.
TransportFailure winhttp_failure_kind(std::uint32_t code);

}  // namespace hm
