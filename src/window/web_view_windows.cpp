// WebView2's environment, controller and view, and the handlers that keep the view on the packed
// page. Every handler runs on the window thread.
#include "window/web_view_windows.hpp"

#include <shlwapi.h>

#include <cstdio>
#include <memory>

#include "base/json.hpp"
#include "base/windows_text.hpp"
#include "window/page_files_windows.hpp"
#include "window/page_policy.hpp"

namespace hm::window {

namespace {

// Builds the WebView2 view through a chain of completion handlers and confines it to the packed
// page. create_page_view asks for the environment, then the controller; prepare_page sets up the
// view, and name_site_then_open registers the site script and starts the navigation. One shared
// PageView is filled along the way and copied to the ready callback at the end, while a step that
// fails passes ready an error instead. Filter, handlers and bridge must be in place before
// Navigate, or the first document could load without them.
constexpr std::string_view kOrigin = kWebView2PageOrigin;

// The step word tells which call failed. E_FAIL, for example, is written as 0x80004005: ten
// characters and the terminator, which fit the buffer.
Error view_error(std::string_view step, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return Error{ErrorCode::kFailed,
               "не удалось открыть окно лаунчера (" + std::string(step) + ": " + code + ")"};
}

// Names the site origin (the source of the news pictures) to the page before any of its scripts
// runs: a JSON string literal, never bare text, on a property the page cannot change.
std::wstring site_origin_script(const std::string& site_origin) {
  // dump adds the quotes and escapes, so a quote inside the origin becomes \" and cannot end the
  // literal early. Invalid UTF-8 is replaced rather than thrown on.
  const std::string literal =
      Json(site_origin).dump(-1, ' ', false, Json::error_handler_t::replace);
  return widen("Object.defineProperty(window, 'HOLLOWMERE_SITE', {value: " + literal +
               ", writable: false, configurable: false, enumerable: true});");
}

// One packed file per request under the page's origin; anything else under it is a 404.
void serve(ICoreWebView2Environment* environment, const std::string& policy,
           ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  LPWSTR uri = nullptr;
  // Returning without a response leaves the request to WebView2's own handling.
  if (FAILED(args->get_Request(request.put())) || FAILED(request->get_Uri(&uri))) {
    return;
  }
  const auto path = packed_path(kOrigin, take_text(uri));
  // An address that maps to no path and a path with no packed file both leave this empty and end
  // in the 404 below.
  const auto bytes = path ? packed_file(*path) : std::nullopt;
  ComPtr<IStream> body;
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (bytes) {
    // The stream holds a copy: WebView2 may read it after this handler has returned.
    body = ComPtr<IStream>::adopt(::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes->data()),
                                                      static_cast<UINT>(bytes->size())));
    // WebView2 takes the headers as one string with CRLF between them, and none is needed after
    // the last.
    const std::string headers = "Content-Type: " + std::string(mime_type_for(*path)) +
                                "\r\nContent-Security-Policy: " + policy +
                                "\r\nX-Content-Type-Options: nosniff";
    environment->CreateWebResourceResponse(body.get(), 200, L"OK", widen(headers).c_str(),
                                           response.put());
  } else {
    environment->CreateWebResourceResponse(nullptr, 404, L"Not Found", L"", response.put());
  }
  // Still empty if WebView2 could not create the response, in which case none is set.
  if (response) {
    args->put_Response(response.get());
  }
}

// What the player's build does not offer: the browser's own keys (reload, find, print), zoom,
// the status bar, saved passwords and form filling; the developer tools only in automation.
void restrict_settings(ICoreWebView2* view, bool automation) {
  ComPtr<ICoreWebView2Settings> settings;
  // Restricting is best effort: without the settings object the view keeps its defaults and the
  // page still opens.
  if (FAILED(view->get_Settings(settings.put()))) {
    return;
  }
  settings->put_IsStatusBarEnabled(FALSE);
  settings->put_IsZoomControlEnabled(FALSE);
  settings->put_AreDevToolsEnabled(automation ? TRUE : FALSE);
  // Accelerator keys, and the form settings below, belong to later interfaces that an older
  // WebView2 runtime may lack, so each is queried and skipped when absent.
  if (auto keys = settings.as<ICoreWebView2Settings3>(IID_ICoreWebView2Settings3)) {
    keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
  }
  if (auto forms = settings.as<ICoreWebView2Settings4>(IID_ICoreWebView2Settings4)) {
    forms->put_IsPasswordAutosaveEnabled(FALSE);
    forms->put_IsGeneralAutofillEnabled(FALSE);
  }
}

// Only text fields keep their menu (cut, copy, paste); the page itself has none.
void keep_menus_on_text_fields(ICoreWebView2* view) {
  // On a runtime without this interface the default menus stay.
  auto menus = ComPtr<ICoreWebView2>::share(view).as<ICoreWebView2_11>(IID_ICoreWebView2_11);
  if (!menus) {
    return;
  }
  // The token is needed just to remove the handler again, which this code does not do, so its
  // value is dropped.
  EventRegistrationToken token{};
  menus->add_ContextMenuRequested(
      callback<ICoreWebView2ContextMenuRequestedEventHandler>(
          IID_ICoreWebView2ContextMenuRequestedEventHandler,
          [](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) {
            ComPtr<ICoreWebView2ContextMenuTarget> target;
            BOOL editable = FALSE;
            // The tests stop at the first failure, and a target that cannot be queried counts as
            // not editable. Marking the event handled without showing anything suppresses the
            // menu.
            if (FAILED(args->get_ContextMenuTarget(target.put())) ||
                FAILED(target->get_IsEditable(&editable)) || editable == FALSE) {
              args->put_Handled(TRUE);
            }
            return S_OK;
          })
          .get(),
      &token);
}

// Navigation may only reach the packed page, so the bridge is never exposed to another page;
// new windows are never opened; window.close() closes the window.
void keep_on_page(HWND window, ICoreWebView2* view, const WebWindowSetup& setup) {
  // One token serves the four registrations below, each overwriting the last, because none of
  // these handlers is removed here.
  EventRegistrationToken token{};
  view->add_NavigationStarting(
      callback<ICoreWebView2NavigationStartingEventHandler>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            LPWSTR uri = nullptr;
            // An address that cannot be read is cancelled just like a foreign one.
            if (FAILED(args->get_Uri(&uri)) || !is_page_address(kOrigin, take_text(uri))) {
              args->put_Cancel(TRUE);
            }
            return S_OK;
          })
          .get(),
      &token);
  view->add_NewWindowRequested(
      callback<ICoreWebView2NewWindowRequestedEventHandler>(
          IID_ICoreWebView2NewWindowRequestedEventHandler,
          [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            // Handled with no new window supplied means that nothing opens, neither a popup nor
            // the default browser.
            args->put_Handled(TRUE);
            return S_OK;
          })
          .get(),
      &token);
  // Destroying the window leads to WM_DESTROY, where the window's code closes the controller and
  // ends the message loop. The handle is captured by value, so it does not depend on this call's
  // locals.
  view->add_WindowCloseRequested(callback<ICoreWebView2WindowCloseRequestedEventHandler>(
                                     IID_ICoreWebView2WindowCloseRequestedEventHandler,
                                     [window](ICoreWebView2*, IUnknown*) {
                                       ::DestroyWindow(window);
                                       return S_OK;
                                     })
                                     .get(),
                                 &token);
  view->add_NavigationCompleted(
      callback<ICoreWebView2NavigationCompletedEventHandler>(
          IID_ICoreWebView2NavigationCompletedEventHandler,
          [&setup](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
            BOOL success = FALSE;
            // This runs after each navigation that succeeds, not just the first, so on_page_loaded
            // may be called again after a reload. A failed load is not reported through it, and an
            // unset callback is skipped.
            if (SUCCEEDED(args->get_IsSuccess(&success)) && success != FALSE &&
                setup.on_page_loaded) {
              setup.on_page_loaded();
            }
            return S_OK;
          })
          .get(),
      &token);
}

// Everything but the site's name and the first navigation.
Result<void> prepare_page(HWND window, const WebWindowSetup& setup, PageView& page) {
  // Without this interface the view keeps its default background until the page draws.
  if (auto colored = page.controller.as<ICoreWebView2Controller2>(IID_ICoreWebView2Controller2)) {
    colored->put_DefaultBackgroundColor(kViewBackground);
  }
  // WM_SIZE does not reach the controller until the ready callback has stored the page, so the
  // first size is set here. That callback fits the view again, which covers a resize in between.
  RECT bounds{};
  ::GetClientRect(window, &bounds);
  page.controller->put_Bounds(bounds);

  ICoreWebView2* view = page.view.get();
  restrict_settings(view, setup.automation);
  keep_menus_on_text_fields(view);
  keep_on_page(window, view, setup);

  // WebResourceRequested is raised just for addresses that match a filter, so the star takes in
  // whatever lies under the origin. A failure here ends the setup, since no packed file could be
  // served without it.
  const std::wstring filter = widen(std::string(kOrigin) + "*");
  if (HRESULT filtered = view->AddWebResourceRequestedFilter(filter.c_str(),
                                                             COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
      FAILED(filtered)) {
    return fail(view_error("page", filtered));
  }
  EventRegistrationToken token{};
  // The handler outlives this function, so it holds its own reference to the environment, which
  // serve needs to create responses, and its own copy of the policy, built once for all requests.
  view->add_WebResourceRequested(
      callback<ICoreWebView2WebResourceRequestedEventHandler>(
          IID_ICoreWebView2WebResourceRequestedEventHandler,
          [environment = page.environment, policy = page_policy(setup.context.realm.site_origin)](
              ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            serve(environment.get(), policy, args);
            return S_OK;
          })
          .get(),
      &token);
  // The bridge's result becomes this function's result, so a page without its bridge is reported
  // as a failure and not opened.
  return install_bridge(view, std::string(kOrigin), setup.context, setup.pool, setup.channel);
}

// The page is opened once the script that names the site is in place, so that its first
// document already has it.
void name_site_then_open(std::shared_ptr<PageView> page, const WebWindowSetup& setup,
                         PageViewReady ready) {
  // The handler keeps page and ready by value because it runs after this function has returned.
  auto opened = callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
      [page, ready](HRESULT added, LPCWSTR /*script_id*/) {
        if (FAILED(added)) {
          ready(std::unexpected(view_error("site", added)));
        } else if (HRESULT navigated = page->view->Navigate(widen(page_url(kOrigin)).c_str());
                   FAILED(navigated)) {
          ready(std::unexpected(view_error("navigate", navigated)));
        } else {
          // Navigation has started but not finished at this point; on_page_loaded tells when it
          // has. The copy handed over holds its own references, apart from the shared one.
          ready(*page);
        }
        return S_OK;
      });
  // A call that fails to start does not run its completion handler, so the error is reported here
  // instead. The same holds for the two start calls in create_page_view.
  if (HRESULT started = page->view->AddScriptToExecuteOnDocumentCreated(
          site_origin_script(setup.context.realm.site_origin).c_str(), opened.get());
      FAILED(started)) {
    ready(std::unexpected(view_error("site", started)));
  }
}

}  // namespace

void create_page_view(HWND window, const WebWindowSetup& setup, PageViewReady ready) {
  // Shared by the handlers below, since this function returns before they run.
  auto page = std::make_shared<PageView>();
  // Made before the environment handler, which captures it, though it runs second. It keeps setup
  // by reference, hence the rule that setup outlives the view.
  auto on_controller = callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [window, &setup, page, ready](HRESULT made, ICoreWebView2Controller* controller) {
        // A null controller counts as a failure even with a success code; the error text then
        // shows 0x00000000.
        if (FAILED(made) || controller == nullptr) {
          ready(std::unexpected(view_error("controller", made)));
          // The failure has already gone to ready, so the handler itself still reports success to
          // WebView2.
          return S_OK;
        }
        // The pointer is lent for the duration of the callback, so a reference of our own is
        // needed to keep the controller.
        page->controller = ComPtr<ICoreWebView2Controller>::share(controller);
        if (HRESULT got = controller->get_CoreWebView2(page->view.put()); FAILED(got)) {
          ready(std::unexpected(view_error("view", got)));
          return S_OK;
        }
        if (auto prepared = prepare_page(window, setup, *page); !prepared) {
          ready(std::unexpected(prepared.error()));
          return S_OK;
        }
        name_site_then_open(page, setup, ready);
        return S_OK;
      });
  auto on_environment = callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [window, page, ready, on_controller](HRESULT made, ICoreWebView2Environment* environment) {
        if (FAILED(made) || environment == nullptr) {
          ready(std::unexpected(view_error("environment", made)));
          return S_OK;
        }
        // Stored before the controller is requested, because prepare_page copies it into the
        // resource handler.
        page->environment = ComPtr<ICoreWebView2Environment>::share(environment);
        if (HRESULT started =
                environment->CreateCoreWebView2Controller(window, on_controller.get());
            FAILED(started)) {
          ready(std::unexpected(view_error("controller", started)));
        }
        return S_OK;
      });
  // This starts the chain; later failures come through ready from the message loop, but one here
  // calls ready before create_page_view returns.
  if (HRESULT started = setup.loader.create_environment(setup.user_data, on_environment.get());
      FAILED(started)) {
    ready(std::unexpected(view_error("environment", started)));
  }
}

}  // namespace hm::window
