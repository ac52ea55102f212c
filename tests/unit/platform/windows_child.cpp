// The program the Windows platform tests start, to see what a started program gets:
//   (no arguments)                writes its working folder into "started-in.txt" there, then
//                                 sets the event "Local\hollowmere-test-game-started"
//   report-args FILE ARG...       writes each ARG as CommandLineToArgvW gave it, each ended by NUL
//   wait                          waits a minute (a running program)
//   hold-job-lock FOLDER EVENT    holds FOLDER's job lock for a download, sets the event EVENT,
//                                 and waits a minute
#include <windows.h>

#include <shellapi.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/windows_text.hpp"
#include "wow/client_state.hpp"

namespace {

void signal_event(const std::wstring& name) {
  HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
  ::SetEvent(event);
  ::CloseHandle(event);
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::wstring> args(words + 1, words + count);
  ::LocalFree(words);

  if (args.empty()) {
    wchar_t folder[MAX_PATH * 4];
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH * 4, folder);
    std::ofstream(L"started-in.txt", std::ios::binary) << hm::narrow({folder, length});
    signal_event(L"Local\\hollowmere-test-game-started");
    return 0;
  }
  if (args[0] == L"report-args" && args.size() >= 2) {
    std::ofstream out(std::filesystem::path(args[1]), std::ios::binary);
    for (std::size_t i = 2; i < args.size(); ++i) {
      out << hm::narrow(args[i]) << '\0';
    }
    return 0;
  }
  if (args[0] == L"wait") {
    ::Sleep(60'000);
    return 0;
  }
  if (args[0] == L"hold-job-lock" && args.size() == 3) {
    auto held = hm::FolderJobLock::take(std::filesystem::path(args[1]), hm::FolderJob::kDownload);
    if (!held) {
      return 2;
    }
    signal_event(args[2]);
    ::Sleep(60'000);
    return 0;
  }
  return 1;
}
