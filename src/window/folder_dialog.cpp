// GtkFileChooserNative in folder mode, shown without a nested main loop: the response callback
// fulfils the promise the worker thread waits on.
#include "window/folder_dialog.hpp"

#include <gtk/gtk.h>

#include <future>

#include "window/gtk_thread.hpp"

namespace hm::window {

namespace {

using Answer = std::optional<std::filesystem::path>;

// The asking thread sleeps on a future in pick() while the dialog runs on the GTK thread. The
// promise is on the heap and travels as the signal's data to on_response, which fulfils it, then
// frees it and drops the dialog's reference, so one response ends the exchange. An answer other
// than an accepted folder with a local path comes back empty.
void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* promise = static_cast<std::promise<Answer>*>(data);
  Answer answer;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (GFile* folder = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)); folder != nullptr) {
      // A folder without a local path, such as some remote locations, gives null here and so
      // counts as a cancel.
      if (char* path = g_file_get_path(folder); path != nullptr) {
        answer = std::filesystem::path(path);
        g_free(path);
      }
      g_object_unref(folder);
    }
  }
  promise->set_value(std::move(answer));
  delete promise;
  g_object_unref(dialog);
}

}  // namespace

std::optional<std::filesystem::path> FolderDialog::pick(const std::string& title) {
  if (scripted_answer_) {
    return scripted_answer_->empty() ? Answer{} : scripted_answer_;
  }
  auto* promise = new std::promise<Answer>();
  std::future<Answer> answer = promise->get_future();
  run_on_gtk_thread([this, title, promise] {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title.c_str(), parent_, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Выбрать", "Отмена");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), promise);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
  // On the GTK thread this wait would never end: the main loop that delivers the response would be
  // the one blocked.
  return answer.get();
}

}  // namespace hm::window
