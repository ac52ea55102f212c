// libcurl's failures in the player's words: a short Russian cause, then libcurl's (and through it
// OpenSSL's) own description in parentheses for support, as in
// "сертификат сервера не прошёл проверку (SSL certificate problem: …)". Any thread.
#pragma once

#include <string>
#include <string_view>

#include <curl/curl.h>

namespace hm {

// `detail` is libcurl's error buffer, or its text for the code when the buffer is empty.
std::string curl_failure_text(CURLcode code, std::string_view detail);

}  // namespace hm
