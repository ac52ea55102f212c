// The player's sentences for site failures, and the reason phrases of the HTTP status code
// registry that the generic server sentence and the file fetcher quote.
#include "site/errors.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "base/unicode.hpp"

namespace hm {

namespace {

// Every code with a reason phrase in the registry (RFC 9110 and its companions); codes marked
// unused, and temporary registrations, have none.
constexpr std::array<std::pair<long, std::string_view>, 61> kReasonPhrases{{
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Content"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
}};

}  // namespace

Error network_error(const TransportError& error) {
  if (error.kind == TransportFailure::kNoConnection) {
    return {ErrorCode::kNetwork, std::string(kNoConnectionText)};
  }
  return {ErrorCode::kNetwork, "Ошибка сети: " + error.description};
}

std::string status_text(long status) {
  const auto* found =
      std::ranges::find(kReasonPhrases, status, &std::pair<long, std::string_view>::first);
  const std::string_view phrase =
      found != kReasonPhrases.end() ? found->second : "<unknown status code>";
  return std::to_string(status) + " " + std::string(phrase);
}

Error server_error(long status, std::string_view body) {
  const Json parsed = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_object()) {
    if (auto detail = parsed.find("detail"); detail != parsed.end() && detail->is_string()) {
      // The site's own words, shown as they are but for control characters.
      return {ErrorCode::kServer, escape_control_characters(detail->get<std::string>())};
    }
  }
  return {ErrorCode::kServer,
          "Сервер ответил ошибкой " + status_text(status) + ". Попробуйте позже."};
}

Error bad_reply_error(std::string_view description) {
  // The description may quote the reply's bytes (a parser's "last read" token).
  return {ErrorCode::kServer, "Неверный ответ сервера: " + escape_control_characters(description)};
}

}  // namespace hm
