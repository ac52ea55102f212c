// The Win32 window: its class, size rules in logical pixels scaled for the monitor's DPI (the
// program is per-monitor DPI aware through its manifest), the message loop, and the web view
// kept filling it.
#include "window/web_window_windows.hpp"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "base/build_identity.hpp"
#include "base/windows_text.hpp"
#include "window/web_view_windows.hpp"
#include "window/window_frame.hpp"
#include "window/window_thread_windows.hpp"

namespace hm::window {

namespace {

constexpr wchar_t kWindowClass[] = L"com.orvane.hollowmere.window";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = 0;

struct WindowState {
  const WebWindowSetup& setup;
  HWND window = nullptr;
  std::optional<PageView> page;
  std::optional<Error> failure;
};

WindowState* the_window = nullptr;  // window thread only: the one window of the run

// The window's outer size for a client area of width × height logical pixels at `dpi`.
SIZE outer_size(int width, int height, UINT dpi) {
  RECT rect{0, 0, ::MulDiv(width, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI),
            ::MulDiv(height, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI)};
  ::AdjustWindowRectExForDpi(&rect, kStyle, FALSE, kExStyle, dpi);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// 1000 × 700 logical pixels, centred in the work area of the monitor the window is on.
void place_window(HWND window) {
  const SIZE size = outer_size(kWidth, kHeight, ::GetDpiForWindow(window));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  const int x = area.left + std::max(0L, (area.right - area.left - size.cx) / 2);
  const int y = area.top + std::max(0L, (area.bottom - area.top - size.cy) / 2);
  ::SetWindowPos(window, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void fit_view(const WindowState& state) {
  if (state.page) {
    RECT bounds{};
    ::GetClientRect(state.window, &bounds);
    state.page->controller->put_Bounds(bounds);
  }
}

// The first icon group among the program's resources (the program's icon), or Windows' own.
HICON program_icon(HINSTANCE instance) {
  HICON icon = nullptr;
  // Loaded inside the walk: a name that is text lives only as long as its call.
  ::EnumResourceNamesW(
      instance, RT_GROUP_ICON,
      [](HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
        *reinterpret_cast<HICON*>(found) = ::LoadIconW(module, name);
        return FALSE;  // the first is enough
      },
      reinterpret_cast<LONG_PTR>(&icon));
  return icon != nullptr ? icon : ::LoadIconW(nullptr, IDI_APPLICATION);
}

LRESULT handle(WindowState& state, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = state.window;
  switch (message) {
    case kRunTasksMessage:
      run_queued_tasks();
      return 0;
    case WM_GETMINMAXINFO: {
      const SIZE least = outer_size(kMinWidth, kMinHeight, ::GetDpiForWindow(window));
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      limits->ptMinTrackSize = {least.cx, least.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      if (state.page) {
        state.page->controller->put_IsVisible(wparam != SIZE_MINIMIZED ? TRUE : FALSE);
      }
      fit_view(state);
      return 0;
    case WM_MOVE:
      if (state.page) {
        state.page->controller->NotifyParentWindowPositionChanged();
      }
      return 0;
    case WM_SETFOCUS:
      if (state.page) {
        state.page->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      }
      return 0;
    case WM_DESTROY:
      // The browser's processes end with the controller, so a restart finds the profile free.
      if (state.page) {
        state.page->controller->Close();
        state.page.reset();
      }
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* state =
        static_cast<WindowState*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    state->window = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  }
  auto* state = reinterpret_cast<WindowState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (state == nullptr) {
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  try {
    return handle(*state, message, wparam, lparam);
  } catch (...) {
    return 0;  // nothing of this program's may unwind into Windows' code
  }
}

Result<void> register_window_class(HINSTANCE instance) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.hIcon = program_icon(instance);
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground =
      ::CreateSolidBrush(RGB(kPageBackground.red, kPageBackground.green, kPageBackground.blue));
  window_class.lpszClassName = kWindowClass;
  if (::RegisterClassExW(&window_class) == 0) {
    return fail("не удалось открыть окно лаунчера: " + windows_error_text());
  }
  return ok();
}

}  // namespace

void quit_for_restart() {
  if (the_window != nullptr && the_window->window != nullptr) {
    ::DestroyWindow(the_window->window);
  }
}

Result<void> run_window(const WebWindowSetup& setup) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (auto registered = register_window_class(instance); !registered) {
    return registered;
  }
  WindowState state{setup, nullptr, std::nullopt, std::nullopt};
  HWND window = ::CreateWindowExW(kExStyle, kWindowClass, widen(build::kProductName).c_str(),
                                  kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, nullptr, nullptr, instance, &state);
  if (window == nullptr) {
    return fail("не удалось открыть окно лаунчера: " + windows_error_text());
  }
  the_window = &state;
  place_window(window);
  setup.dialog.set_owner(window);
  set_task_window(window);
  create_page_view(window, setup, [&state](Result<PageView> page) {
    if (!page) {
      state.failure = page.error();
      ::DestroyWindow(state.window);
      return;
    }
    state.page = std::move(*page);
    fit_view(state);
  });
  ::ShowWindow(window, SW_SHOWDEFAULT);

  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  set_task_window(nullptr);
  setup.dialog.set_owner(nullptr);
  the_window = nullptr;
  if (state.failure) {
    return fail(*state.failure);
  }
  return ok();
}

}  // namespace hm::window
