// The WebView2 view inside the window: made in two asynchronous steps (environment, controller),
// then set up to show only the packed page: its files answered from memory with the page policy,
// every other navigation and new window refused, the site origin named to the page before its
// scripts run, the bridge installed. Window thread only.
#pragma once

// <windows.h> before the headers that build on it.
#include <windows.h>

#include <WebView2.h>

#include <functional>

#include "base/result.hpp"
#include "window/com_windows.hpp"
#include "window/web_window_windows.hpp"
#include "window/window_frame.hpp"

namespace hm::window {

// The view's background while the page is not drawn yet: the page's own (window_frame.hpp).
inline constexpr COREWEBVIEW2_COLOR kViewBackground{255, kPageBackground.red, kPageBackground.green,
                                                    kPageBackground.blue};

struct PageView {
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> view;
};

using PageViewReady = std::function<void(Result<PageView>)>;

// Starts making the view in `window`; `ready` runs on this thread's message loop with the view,
// which then already loads the page, or with why it could not be made. `setup` must outlive the
// view.
void create_page_view(HWND window, const WebWindowSetup& setup, PageViewReady ready);

}  // namespace hm::window
