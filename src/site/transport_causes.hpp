// The causes of a failed request that a player can act on, each in a few Russian words: one list
// for both backends' wording (curl_failure.hpp, winhttp_failure.hpp), so a cause reads the same on
// every system. Pure.
#pragma once

#include <string_view>

namespace hm::cause {

inline constexpr std::string_view kHostNotFound = "адрес сервера не найден";
inline constexpr std::string_view kProxyNotFound = "адрес прокси-сервера не найден";
inline constexpr std::string_view kCannotConnect = "не удалось соединиться с сервером";
inline constexpr std::string_view kTimedOut = "сервер не ответил вовремя";
inline constexpr std::string_view kCertificate = "сертификат сервера не прошёл проверку";
inline constexpr std::string_view kSecureChannel = "не удалось установить защищённое соединение";
inline constexpr std::string_view kTrustedRoots = "не удалось прочитать доверенные сертификаты";
inline constexpr std::string_view kRevocationList =
    "не удалось прочитать список отозванных сертификатов";
inline constexpr std::string_view kSecureShutdown = "защищённое соединение закрылось с ошибкой";
inline constexpr std::string_view kClientCertificate = "сервер требует сертификат клиента";
inline constexpr std::string_view kTooManyRedirects = "слишком много перенаправлений";
inline constexpr std::string_view kNotHttps = "адрес не по протоколу https";
inline constexpr std::string_view kBadAddress = "неверный адрес";
inline constexpr std::string_view kBrokenOff = "ответ оборвался";
inline constexpr std::string_view kNothing = "сервер ничего не ответил";
inline constexpr std::string_view kReceiveBroke = "соединение прервалось при получении данных";
inline constexpr std::string_view kSendBroke = "соединение прервалось при отправке данных";
inline constexpr std::string_view kWeirdReply = "непонятный ответ сервера";
inline constexpr std::string_view kHttp2 = "ошибка протокола HTTP/2";
inline constexpr std::string_view kEncoding = "ответ сжат неизвестным способом";
inline constexpr std::string_view kOutOfMemory = "не хватает памяти";
inline constexpr std::string_view kCannotPrepare = "не удалось подготовить запрос";
inline constexpr std::string_view kProxySettings = "не удалось узнать настройки прокси-сервера";
// Any other failure.
inline constexpr std::string_view kOther = "сбой соединения";

}  // namespace hm::cause
