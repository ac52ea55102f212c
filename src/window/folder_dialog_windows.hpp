// The folder chooser behind pick_dir on Windows: the system's file dialog in folder mode
// (IFileOpenDialog with FOS_PICKFOLDERS), shown on the window thread, owned by the window, while
// the worker that asked waits for the answer. pick() is for worker threads only (it blocks until
// the player answers); set_owner() runs on the window thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

namespace hm::window {

class FolderDialog {
 public:
  // `scripted_answer` (automation only) answers every request without a dialog: a folder, or an
  // empty path for "cancelled".
  explicit FolderDialog(std::optional<std::filesystem::path> scripted_answer)
      : scripted_answer_(std::move(scripted_answer)) {}

  void set_owner(HWND owner) { owner_ = owner; }
  std::optional<std::filesystem::path> pick(const std::string& title);

 private:
  std::optional<std::filesystem::path> scripted_answer_;
  std::atomic<HWND> owner_ = nullptr;
};

}  // namespace hm::window
