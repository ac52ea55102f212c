// IFileOpenDialog in folder mode, run modally on the window thread; its answer fulfils the
// promise the worker waits on.
#include "window/folder_dialog_windows.hpp"

#include <shobjidl.h>

#include <future>

#include "base/windows_text.hpp"
#include "window/com_windows.hpp"
#include "window/window_thread_windows.hpp"

namespace hm::window {

namespace {

using Answer = std::optional<std::filesystem::path>;

// Window thread: shows the dialog and waits in its own message loop for the player.
Answer ask(HWND owner, const std::string& title) {
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFileOpenDialog, reinterpret_cast<void**>(dialog.put())))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(widen(title).c_str());
  dialog->SetOkButtonLabel(L"Выбрать");
  if (FAILED(dialog->Show(owner))) {
    return std::nullopt;  // cancelled (or no dialog could be shown)
  }
  ComPtr<IShellItem> item;
  if (FAILED(dialog->GetResult(item.put()))) {
    return std::nullopt;
  }
  PWSTR path = nullptr;
  Answer answer;
  if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path != nullptr) {
    answer = std::filesystem::path(path);
  }
  ::CoTaskMemFree(path);
  return answer;
}

}  // namespace

std::optional<std::filesystem::path> FolderDialog::pick(const std::string& title) {
  if (scripted_answer_) {
    return scripted_answer_->empty() ? Answer{} : scripted_answer_;
  }
  auto promise = std::make_shared<std::promise<Answer>>();
  std::future<Answer> answer = promise->get_future();
  run_on_window_thread([this, title, promise] { promise->set_value(ask(owner_.load(), title)); });
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return std::nullopt;  // the window went before it could ask: the process is ending
  }
}

}  // namespace hm::window
