// WinHTTP's error codes that a player can act on, each with its cause; every other code gets the
// general one. The system's description comes from winhttp.dll's message table, in the system's
// language; Windows reports a refused certificate as 12175 with the reasons in a notice before it,
// Wine as 12157, so the reasons decide between the certificate and the secure channel.
#include "site/winhttp_failure.hpp"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "site/transport_causes.hpp"

namespace hm {

namespace {

constexpr std::array<std::pair<std::uint32_t, std::string_view>, 35> kCauses{{
    {ERROR_WINHTTP_NAME_NOT_RESOLVED, cause::kHostNotFound},
    {ERROR_WINHTTP_CANNOT_CONNECT, cause::kCannotConnect},
    {ERROR_WINHTTP_TIMEOUT, cause::kTimedOut},
    {ERROR_WINHTTP_SECURE_FAILURE, cause::kCertificate},
    {ERROR_WINHTTP_SECURE_INVALID_CA, cause::kCertificate},
    {ERROR_WINHTTP_SECURE_INVALID_CERT, cause::kCertificate},
    {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, cause::kCertificate},
    {ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, cause::kCertificate},
    {ERROR_WINHTTP_SECURE_CERT_REV_FAILED, cause::kCertificate},
    {ERROR_WINHTTP_SECURE_CERT_REVOKED, cause::kCertificate},
    {ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE, cause::kCertificate},
    {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, cause::kSecureChannel},
    {ERROR_WINHTTP_SECURE_FAILURE_PROXY, cause::kSecureChannel},
    {ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED, cause::kClientCertificate},
    {ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED_PROXY, cause::kClientCertificate},
    {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, cause::kNotHttps},
    {ERROR_WINHTTP_INVALID_URL, cause::kBadAddress},
    {ERROR_WINHTTP_CONNECTION_ERROR, cause::kReceiveBroke},
    {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, cause::kWeirdReply},
    {ERROR_WINHTTP_HEADER_COUNT_EXCEEDED, cause::kWeirdReply},
    {ERROR_WINHTTP_HEADER_SIZE_OVERFLOW, cause::kWeirdReply},
    {ERROR_WINHTTP_CHUNKED_ENCODING_HEADER_SIZE_OVERFLOW, cause::kWeirdReply},
    {ERROR_WINHTTP_HTTP_PROTOCOL_MISMATCH, cause::kWeirdReply},
    {ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR, cause::kProxySettings},
    {ERROR_WINHTTP_AUTODETECTION_FAILED, cause::kProxySettings},
    {ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT, cause::kProxySettings},
    {ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT, cause::kProxySettings},
    {ERROR_WINHTTP_SCRIPT_EXECUTION_ERROR, cause::kProxySettings},
    // Wine's WinHTTP passes socket errors on as they are.
    {WSAETIMEDOUT, cause::kTimedOut},
    {WSAECONNREFUSED, cause::kCannotConnect},
    {WSAEHOSTUNREACH, cause::kCannotConnect},
    {WSAECONNRESET, cause::kReceiveBroke},
    {WSAECONNABORTED, cause::kReceiveBroke},
    {ERROR_NOT_ENOUGH_MEMORY, cause::kOutOfMemory},
    {ERROR_WINHTTP_OUT_OF_HANDLES, cause::kOutOfMemory},
}};

constexpr std::array<std::pair<std::uint32_t, std::string_view>, 8> kCertificateReasons{{
    {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, "INVALID_CA"},
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, "CERT_CN_INVALID"},
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, "CERT_DATE_INVALID"},
    {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, "INVALID_CERT"},
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, "CERT_REVOKED"},
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, "CERT_REV_FAILED"},
    {WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE, "CERT_WRONG_USAGE"},
    {WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR, "SECURITY_CHANNEL_ERROR"},
}};

// The system's sentence for `code` as UTF-8, without its closing full stop and line break.
std::string system_description(std::uint32_t code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring_view description(text, text != nullptr ? length : 0);
  while (!description.empty() && (description.back() == L'\r' || description.back() == L'\n' ||
                                  description.back() == L' ' || description.back() == L'.')) {
    description.remove_suffix(1);
  }
  std::string utf8;
  if (!description.empty()) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, description.data(), static_cast<int>(description.size()),
                            nullptr, 0, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(std::max(size, 0)));
    WideCharToMultiByte(CP_UTF8, 0, description.data(), static_cast<int>(description.size()),
                        utf8.data(), size, nullptr, nullptr);
  }
  LocalFree(text);
  return utf8;
}

bool is_certificate_reason(std::uint32_t flags) {
  return (flags &
          ~static_cast<std::uint32_t>(WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR)) != 0;
}

}  // namespace

std::string winhttp_failure_text(std::uint32_t code, std::uint32_t certificate_flags) {
  const auto* found =
      std::ranges::find(kCauses, code, &std::pair<std::uint32_t, std::string_view>::first);
  std::string_view text = found != kCauses.end() ? found->second : cause::kOther;
  if (code == ERROR_WINHTTP_SECURE_CHANNEL_ERROR && is_certificate_reason(certificate_flags)) {
    text = cause::kCertificate;
  }
  return std::string(text) + " (" + winhttp_failure_detail(code, certificate_flags) + ")";
}

std::string winhttp_failure_detail(std::uint32_t code, std::uint32_t certificate_flags) {
  std::string detail = "WinHTTP " + std::to_string(code);
  if (const std::string description = system_description(code); !description.empty()) {
    detail += ": " + description;
  }
  for (const auto& [flag, name] : kCertificateReasons) {
    if ((certificate_flags & flag) != 0) {
      detail += "; " + std::string(name);
    }
  }
  return detail;
}

TransportFailure winhttp_failure_kind(std::uint32_t code) {
  switch (code) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT:
    case WSAECONNREFUSED:
    case WSAEHOSTUNREACH:
      return TransportFailure::kNoConnection;
    default:
      return TransportFailure::kOther;
  }
}

}  // namespace hm
