// WebView2Loader.dll, which ships beside the window's program: it finds the WebView2 runtime that
// Windows has (Windows 10 and 11 come with it) and creates the web view's environment. Loaded
// by hand so that a missing DLL or runtime is a sentence for the player, never a failed start.
// Window thread.
#pragma once

// <windows.h> before the headers that build on it.
#include <windows.h>

#include <WebView2.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace hm::window {

// What the player is told when Windows has no WebView2 runtime, and where to get one.
inline constexpr std::string_view kNoRuntimeText =
    "Для окна лаунчера нужна среда выполнения Microsoft Edge WebView2, а она не установлена. "
    "Её можно скачать у Microsoft: https://developer.microsoft.com/microsoft-edge/webview2/";

class WebView2Loader {
 public:
  // The loader in `folder` (the program's own); the failure says it is missing or broken.
  static Result<WebView2Loader> load(const std::filesystem::path& folder);

  // The installed runtime's version, or nothing when Windows has none.
  [[nodiscard]] std::optional<std::wstring> runtime_version() const;

  // Starts creating the environment, its browser's profile in `user_data`; `done` is called
  // with the outcome on this thread's message loop.
  [[nodiscard]] HRESULT create_environment(
      const std::filesystem::path& user_data,
      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const;

 private:
  using CreateEnvironment =
      HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                               ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
  using RuntimeVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);

  WebView2Loader(CreateEnvironment create, RuntimeVersion version)
      : create_(create), version_(version) {}

  CreateEnvironment create_;
  RuntimeVersion version_;
};

}  // namespace hm::window
