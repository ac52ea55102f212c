// The yardstick of bench/window: the smallest WebKitGTK window, the same size as the launcher's,
// showing the page given as its only argument (an HTML file), drivable by WebKitWebDriver with
// --automation under the browser name "Hollowmere" as the launcher is.
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

static WebKitWebView* the_view(WebKitAutomationSession* session, gpointer view) {
  (void)session;
  return WEBKIT_WEB_VIEW(view);
}

static void on_automation(WebKitWebContext* web, WebKitAutomationSession* session, gpointer view) {
  (void)web;
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Hollowmere");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(the_view), view);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const char* page = NULL;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--automation") != 0)
      page = argv[i];
  }
  if (page == NULL)
    return 2;
  WebKitWebContext* web = webkit_web_context_get_default();
  GtkWidget* view = g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web,
                                 "is-controlled-by-automation", TRUE, NULL);
  webkit_web_context_set_automation_allowed(web, TRUE);
  g_signal_connect(web, "automation-started", G_CALLBACK(on_automation), view);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1000, 700);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gchar* uri = g_filename_to_uri(page, NULL, NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
  g_free(uri);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
