// WinHTTP's failures in the player's words (Windows only): the cause that Linux gives for the same
// failure, no connection for the failures that are one, WinHTTP's code for support, and the
// certificate's reasons telling a refused certificate from a broken channel (Wine reports the
// first as 12157).
#include "site/winhttp_failure.hpp"

#include <windows.h>
#include <winhttp.h>

#include <gtest/gtest.h>

namespace hm {
namespace {

TEST(WinHttpFailure, GivesTheCauseTheKindAndTheCode) {
  struct Case {
    std::uint32_t code;
    std::uint32_t certificate_flags;
    const char* start;
    TransportFailure kind;
  };
  const Case cases[] = {
      {ERROR_WINHTTP_NAME_NOT_RESOLVED, 0, "адрес сервера не найден (WinHTTP 12007",
       TransportFailure::kNoConnection},
      {ERROR_WINHTTP_CANNOT_CONNECT, 0, "не удалось соединиться с сервером (WinHTTP 12029",
       TransportFailure::kNoConnection},
      {ERROR_WINHTTP_TIMEOUT, 0, "сервер не ответил вовремя (WinHTTP 12002",
       TransportFailure::kNoConnection},
      {WSAETIMEDOUT, 0, "сервер не ответил вовремя (WinHTTP 10060",
       TransportFailure::kNoConnection},
      {WSAECONNREFUSED, 0, "не удалось соединиться с сервером (WinHTTP 10061",
       TransportFailure::kNoConnection},
      {ERROR_WINHTTP_SECURE_FAILURE, WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA,
       "сертификат сервера не прошёл проверку (WinHTTP 12175", TransportFailure::kOther},
      {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID,
       "сертификат сервера не прошёл проверку (WinHTTP 12157", TransportFailure::kOther},
      {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR,
       "не удалось установить защищённое соединение (WinHTTP 12157", TransportFailure::kOther},
      {ERROR_WINHTTP_CONNECTION_ERROR, 0,
       "соединение прервалось при получении данных (WinHTTP 12030", TransportFailure::kOther},
      {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, 0, "непонятный ответ сервера (WinHTTP 12152",
       TransportFailure::kOther},
      {ERROR_WINHTTP_INTERNAL_ERROR, 0, "сбой соединения (WinHTTP 12004", TransportFailure::kOther},
  };
  for (const Case& c : cases) {
    const std::string text = winhttp_failure_text(c.code, c.certificate_flags);
    EXPECT_TRUE(text.starts_with(c.start)) << text;
    EXPECT_TRUE(text.ends_with(")")) << text;
    EXPECT_EQ(winhttp_failure_kind(c.code), c.kind) << c.code;
  }
  EXPECT_TRUE(winhttp_failure_text(ERROR_WINHTTP_SECURE_FAILURE,
                                   WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA |
                                       WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID)
                  .ends_with("; INVALID_CA; CERT_DATE_INVALID)"));
}

}  // namespace
}  // namespace hm
