// The program started by CreateProcessW: stdin, stdout and stderr on files of the scratch folder,
// the command line quoted by Windows' rules.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "base/path_text.hpp"
#include "base/windows_text.hpp"
#include "platform/windows_command_line.hpp"
#include "support/run_program.hpp"

namespace hm::test {

namespace {

namespace fs = std::filesystem;

// An inheritable handle of a file, for one of the program's standard streams.
HANDLE std_file(const fs::path& path, bool for_reading) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return ::CreateFileW(path.c_str(), for_reading ? GENERIC_READ : GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       for_reading ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// This process's environment with `entries` set on top, as CreateProcessW takes it: sorted
// "NAME=value" strings, each closed by a zero, and one more zero at the end.
std::wstring environment_block(const std::vector<std::string>& entries) {
  std::map<std::wstring, std::wstring> variables;
  auto add = [&](std::wstring entry) {
    const std::size_t equals = entry.find(L'=', 1);  // "=C:=C:\..." names start with '='
    if (equals != std::wstring::npos) {
      variables[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
  };
  wchar_t* own = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = own; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    add(entry);
  }
  ::FreeEnvironmentStringsW(own);
  for (const std::string& entry : entries) {
    add(widen(entry));
  }
  std::wstring block;
  for (const auto& [name, value] : variables) {
    block += name + L"=" + value + L'\0';
  }
  return block + L'\0';
}

}  // namespace

ProgramRun run_program(const TempDir& scratch, const ProgramCall& call) {
  ProgramRun run;
  if (call.stdout_on_terminal) {
    ADD_FAILURE() << "the Windows tests have no terminal";
    return run;
  }
  const fs::path in = scratch.write("program.in", call.stdin_text);
  const fs::path out = scratch.path() / "program.out";
  const fs::path err = scratch.path() / "program.err";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = std_file(in, true);
  startup.hStdOutput = std_file(out, false);
  startup.hStdError = std_file(err, false);
  const fs::path program = path_from_utf8(call.argv.at(0));
  std::wstring line =
      widen(command_line(utf8_from_path(program), {call.argv.begin() + 1, call.argv.end()}));
  std::wstring environment = environment_block(call.env);
  PROCESS_INFORMATION started{};
  const bool created = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                                        environment.data(), nullptr, &startup, &started) != 0;
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    ::CloseHandle(handle);
  }
  if (!created) {
    ADD_FAILURE() << "cannot start " << call.argv[0] << ": " << windows_error_text();
  } else {
    ::WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 0;
    run.exit_code =
        ::GetExitCodeProcess(started.hProcess, &code) != 0 ? static_cast<int>(code) : -1;
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    run.out = read_file(out);
    run.err = read_file(err);
  }
  std::error_code ignored;
  fs::remove(in, ignored);
  fs::remove(out, ignored);
  fs::remove(err, ignored);
  return run;
}

}  // namespace hm::test
