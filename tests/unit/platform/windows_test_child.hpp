// The Windows suites' started program (windows_child.cpp), found beside the suite, and the wait
// for a started program's end.
#pragma once

#include <windows.h>

#include <filesystem>

#include "platform/platform.hpp"

namespace hm {

inline std::filesystem::path test_child() {
  wchar_t self[MAX_PATH * 4];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  return std::filesystem::path(std::wstring(self, length)).parent_path() / "windows-test-child.exe";
}

// True once the process has ended, within ten seconds (one that is gone already has).
inline bool wait_for_end(ProcessId process) {
  HANDLE handle = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
  if (handle == nullptr) {
    return true;
  }
  const bool ended = ::WaitForSingleObject(handle, 10'000) == WAIT_OBJECT_0;
  ::CloseHandle(handle);
  return ended;
}

}  // namespace hm
