// The causes of a failed request that a player can act on, each in a few Russian words; every
// other code gets a general one.
#include "site/curl_failure.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace hm {

namespace {

constexpr std::array<std::pair<CURLcode, std::string_view>, 28> kCauses{{
    {CURLE_COULDNT_RESOLVE_HOST, "адрес сервера не найден"},
    {CURLE_COULDNT_RESOLVE_PROXY, "адрес прокси-сервера не найден"},
    {CURLE_COULDNT_CONNECT, "не удалось соединиться с сервером"},
    {CURLE_OPERATION_TIMEDOUT, "сервер не ответил вовремя"},
    {CURLE_PEER_FAILED_VERIFICATION, "сертификат сервера не прошёл проверку"},
    {CURLE_SSL_CONNECT_ERROR, "не удалось установить защищённое соединение"},
    {CURLE_SSL_CERTPROBLEM, "не удалось установить защищённое соединение"},
    {CURLE_SSL_CIPHER, "не удалось установить защищённое соединение"},
    {CURLE_SSL_ENGINE_NOTFOUND, "не удалось установить защищённое соединение"},
    {CURLE_SSL_ENGINE_SETFAILED, "не удалось установить защищённое соединение"},
    {CURLE_SSL_ENGINE_INITFAILED, "не удалось установить защищённое соединение"},
    {CURLE_SSL_ISSUER_ERROR, "сертификат сервера не прошёл проверку"},
    {CURLE_SSL_CACERT_BADFILE, "не удалось прочитать доверенные сертификаты"},
    {CURLE_SSL_CRL_BADFILE, "не удалось прочитать список отозванных сертификатов"},
    {CURLE_SSL_SHUTDOWN_FAILED, "защищённое соединение закрылось с ошибкой"},
    {CURLE_TOO_MANY_REDIRECTS, "слишком много перенаправлений"},
    {CURLE_UNSUPPORTED_PROTOCOL, "адрес не по протоколу https"},
    {CURLE_URL_MALFORMAT, "неверный адрес"},
    {CURLE_PARTIAL_FILE, "ответ оборвался"},
    {CURLE_GOT_NOTHING, "сервер ничего не ответил"},
    {CURLE_RECV_ERROR, "соединение прервалось при получении данных"},
    {CURLE_SEND_ERROR, "соединение прервалось при отправке данных"},
    {CURLE_WEIRD_SERVER_REPLY, "непонятный ответ сервера"},
    {CURLE_HTTP2, "ошибка протокола HTTP/2"},
    {CURLE_HTTP2_STREAM, "ошибка протокола HTTP/2"},
    {CURLE_BAD_CONTENT_ENCODING, "ответ сжат неизвестным способом"},
    {CURLE_OUT_OF_MEMORY, "не хватает памяти"},
    {CURLE_FAILED_INIT, "не удалось подготовить запрос"},
}};

}  // namespace

std::string curl_failure_text(CURLcode code, std::string_view detail) {
  const auto* found =
      std::ranges::find(kCauses, code, &std::pair<CURLcode, std::string_view>::first);
  const std::string_view cause = found != kCauses.end() ? found->second : "сбой соединения";
  return std::string(cause) + " (" + std::string(detail) + ")";
}

}  // namespace hm
