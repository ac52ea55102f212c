// WebView2Loader.dll's two entry points, looked up by name. The DLL stays loaded for the run.
#include "window/webview2_loader_windows.hpp"

#include "base/windows_text.hpp"

namespace hm::window {

namespace {

constexpr wchar_t kLoaderName[] = L"WebView2Loader.dll";

// GetProcAddress gives a generic function pointer; the loader's header names the real type.
template <typename Function>
Function entry_point(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

Result<WebView2Loader> WebView2Loader::load(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kLoaderName;
  // By its full path: the loader beside the program, never one found elsewhere on the search path.
  HMODULE module = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    return fail("не удалось загрузить " + narrow(file.native()) + ": " + windows_error_text() +
                " Переустановите лаунчер.");
  }
  auto create = entry_point<CreateEnvironment>(module, "CreateCoreWebView2EnvironmentWithOptions");
  auto version =
      entry_point<RuntimeVersion>(module, "GetAvailableCoreWebView2BrowserVersionString");
  if (create == nullptr || version == nullptr) {
    ::FreeLibrary(module);
    return fail(narrow(file.native()) +
                " не подходит к этой версии лаунчера. Переустановите лаунчер.");
  }
  return WebView2Loader(create, version);
}

std::optional<std::wstring> WebView2Loader::runtime_version() const {
  LPWSTR text = nullptr;
  const HRESULT found = version_(nullptr, &text);
  std::optional<std::wstring> version;
  if (SUCCEEDED(found) && text != nullptr && *text != L'\0') {
    version = std::wstring(text);
  }
  ::CoTaskMemFree(text);
  return version;
}

HRESULT WebView2Loader::create_environment(
    const std::filesystem::path& user_data,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const {
  return create_(nullptr, user_data.c_str(), nullptr, done);
}

}  // namespace hm::window
