// The folder chooser behind pick_dir: a native GTK dialog shown on the GTK thread while the
// worker that asked waits for the answer. pick() is for worker threads only (it blocks until the
// player answers); set_parent() runs on the GTK thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

typedef struct _GtkWindow GtkWindow;

namespace hm::window {

class FolderDialog {
 public:
  // `scripted_answer` (automation only) answers every request without a dialog: a folder, or an
  // empty path for "cancelled".
  explicit FolderDialog(std::optional<std::filesystem::path> scripted_answer)
      : scripted_answer_(std::move(scripted_answer)) {}

  void set_parent(GtkWindow* parent) { parent_ = parent; }
  std::optional<std::filesystem::path> pick(const std::string& title);

 private:
  std::optional<std::filesystem::path> scripted_answer_;
  GtkWindow* parent_ = nullptr;  // GTK thread only
};

}  // namespace hm::window
