// Builds the window and the web view, keeps the view on the packed page, and answers WebDriver's
// automation requests in automation mode.
#include "window/window.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <iostream>
#include <string_view>

#include "base/build_identity.hpp"
#include "window/page_policy.hpp"
#include "window/page_scheme.hpp"
#include "window/site_trust.hpp"
#include "window/window_frame.hpp"

namespace hm::window {

namespace {

// The page's background as GTK and WebKit take it.
constexpr GdkRGBA kBackground{kPageBackground.red / 255.0, kPageBackground.green / 255.0,
                              kPageBackground.blue / 255.0, 1.0};

// Navigation may only reach the packed page, so the bridge is never exposed to another page;
// new windows are never opened.
gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer /*data*/) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != nullptr && is_page_address(kWebKitPageOrigin, uri)) {
      webkit_policy_decision_use(decision);
    } else {
      webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// Only text fields keep their menu (cut, copy, paste); the page itself has none.
gboolean on_context_menu(WebKitWebView* /*view*/, WebKitContextMenu* /*menu*/, GdkEvent* /*event*/,
                         WebKitHitTestResult* hit, gpointer /*data*/) {
  return webkit_hit_test_result_context_is_editable(hit) ? FALSE : TRUE;
}

// window.close() from the page, or WebDriver ending its session.
void on_close(WebKitWebView* /*view*/, gpointer window) {
  gtk_widget_destroy(GTK_WIDGET(window));
}

struct AutomationTarget {
  WebKitWebView* view;
  const RealmConfig& realm;
};

// WebDriver matches its browserName capability against the name given here, and drives the one
// view this window has.
void on_automation_started(WebKitWebContext* /*web*/, WebKitAutomationSession* session,
                           gpointer data) {
  const auto* target = static_cast<const AutomationTarget*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(build::kProductName).c_str());
  webkit_application_info_set_version(info, build::kVersionMajor, build::kVersionMinor,
                                      build::kVersionPatch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer view) -> WebKitWebView* {
                     return WEBKIT_WEB_VIEW(view);
                   }),
                   target->view);
}

void on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer data) {
  const auto* loaded = static_cast<const std::function<void()>*>(data);
  if (event == WEBKIT_LOAD_FINISHED && *loaded) {
    (*loaded)();
  }
}

// The window's own background, drawn where the view has not painted yet.
void paint_background(GtkWidget* window) {
  char* colour = gdk_rgba_to_string(&kBackground);
  char* css = g_strdup_printf("window { background-color: %s; }", colour);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
  g_free(css);
  g_free(colour);
}

}  // namespace

void quit_for_restart() {
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    gtk_widget_hide(GTK_WIDGET(item->data));
  }
  g_list_free(windows);
  gdk_display_flush(gdk_display_get_default());
  gtk_main_quit();
}

Result<void> start_gtk(int& argc, char**& argv) {
  // The page is a nearly still document: WebKit paints it on the CPU and keeps the GPU for
  // compositing. Painting through the GPU would compile its shaders and hold its buffers on every
  // start, which costs most where GL is software (a VM, old graphics). A setting of the
  // player's own wins. Set before any thread or web process starts, which inherit it.
  g_setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", FALSE);
  // The window's class and icon name are the application id, which names the desktop entry.
  g_set_prgname(std::string(build::kAppId).c_str());
  if (gtk_init_check(&argc, &argv) == FALSE) {
    return fail("cannot open the display");
  }
  gtk_window_set_default_icon_name(std::string(build::kAppId).c_str());
  return ok();
}

Result<void> run_window(const WindowSetup& setup) {
  const RealmConfig& realm = setup.context.realm;
  WebKitWebContext* web = webkit_web_context_get_default();
  // One packed page for the window's whole life: no browser-sized memory caches.
  webkit_web_context_set_cache_model(web, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_page_scheme(web, page_policy(realm.site_origin));
  // Only a dev realm's test CA is affected; without it the window simply shows no pictures.
  if (auto trusted = trust_site_certificate(web, realm); !trusted) {
    std::cerr << "hollowmere: news pictures will not load: " << trusted.error().text << '\n';
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  install_bridge(content, setup.context, setup.pool);

  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web, "user-content-manager", content,
                   "is-controlled-by-automation", setup.automation ? TRUE : FALSE, nullptr));
  g_object_unref(content);
  webkit_web_view_set_background_color(view, &kBackground);
  // The minimum size is the view's: the window cannot shrink below what its page needs.
  gtk_widget_set_size_request(GTK_WIDGET(view), kMinWidth, kMinHeight);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), std::string(build::kProductName).c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  paint_background(window);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(view, "close", G_CALLBACK(on_close), window);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed),
                   const_cast<std::function<void()>*>(&setup.on_page_loaded));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  AutomationTarget automation{view, realm};
  if (setup.automation) {
    webkit_web_context_set_automation_allowed(web, TRUE);
    g_signal_connect(web, "automation-started", G_CALLBACK(on_automation_started), &automation);
  }

  setup.dialog.set_parent(GTK_WINDOW(window));
  setup.events.attach(view);
  webkit_web_view_load_uri(view, page_url(kWebKitPageOrigin).c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return ok();
}

}  // namespace hm::window
