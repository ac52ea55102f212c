// The starters of a per-user install under Wine. Each test lays out an install in a temporary
// folder below a user name with Cyrillic letters and a space: the starters root\hollowmere-cli.exe
// (the terminal's) and root\hollowmere.exe (the window's, a GUI-subsystem program), root\current,
// and root\versions\1.2.3\hollowmere-cli.exe and hollowmere.exe (starter-test-version.exe, which
// reports what it got), then starts a starter with pipes as its standard handles.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/windows_text.hpp"
#include "support/temp_dir.hpp"

namespace hm {
namespace {

namespace fs = std::filesystem;

fs::path beside_this_suite(const wchar_t* name) {
  wchar_t self[MAX_PATH * 4];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  return fs::path(std::wstring(self, length)).parent_path() / name;
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::ssize(bytes));
}

struct Ran {
  DWORD exit_code = 0;
  std::string out;
  std::string err;
};

// Everything a handle gives until its writers are gone.
std::string read_all(HANDLE handle) {
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(handle, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
    bytes.append(buffer, got);
  }
  return bytes;
}

// Each starter has the name of the program it starts in a version folder.
constexpr const wchar_t* kTerminal = L"hollowmere-cli.exe";
constexpr const wchar_t* kWindow = L"hollowmere.exe";

class StarterTest : public ::testing::Test {
 protected:
  StarterTest() {
    fs::create_directories(root_ / "versions" / "1.2.3");
    for (const wchar_t* program : {kTerminal, kWindow}) {
      fs::copy_file(beside_this_suite(L"starter") / program, starter(program));
      fs::copy_file(beside_this_suite(L"starter-test-version.exe"), version_program(program));
    }
  }

  [[nodiscard]] fs::path starter(const wchar_t* program = kTerminal) const {
    return root_ / program;
  }
  [[nodiscard]] fs::path marker() const { return root_ / "current"; }
  [[nodiscard]] fs::path version_program(const wchar_t* program = kTerminal,
                                         const char* version = "1.2.3") const {
    return root_ / "versions" / version / program;
  }
  [[nodiscard]] std::string root_text() const { return narrow(root_.native()); }

  // The starter of `program` started with `command_line` and pipes for its standard handles,
  // `input` written to its stdin, and what `shell` adds to its start as the shell would.
  Ran run(const wchar_t* program, std::wstring command_line, std::string_view input = {},
          const std::function<void(STARTUPINFOW&)>& shell = {}) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
    EXPECT_TRUE(::CreatePipe(&in_read, &in_write, &inherited, 0));
    EXPECT_TRUE(::CreatePipe(&out_read, &out_write, &inherited, 0));
    EXPECT_TRUE(::CreatePipe(&err_read, &err_write, &inherited, 0));
    for (HANDLE ours : {in_write, out_read, err_read}) {
      ::SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_read;
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
    if (shell) {
      shell(startup);
    }
    PROCESS_INFORMATION started{};
    const BOOL created = ::CreateProcessW(starter(program).c_str(), command_line.data(), nullptr,
                                          nullptr, TRUE, 0, nullptr, nullptr, &startup, &started);
    for (HANDLE theirs : {in_read, out_write, err_write}) {
      ::CloseHandle(theirs);
    }
    Ran ran;
    if (created == 0) {
      ADD_FAILURE() << "the starter did not start: " << ::GetLastError();
      return ran;
    }
    std::jthread feed([&] {
      DWORD written = 0;
      ::WriteFile(in_write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
      ::CloseHandle(in_write);
    });
    std::jthread errors([&] { ran.err = read_all(err_read); });
    ran.out = read_all(out_read);
    errors.join();
    EXPECT_EQ(::WaitForSingleObject(started.hProcess, 10'000), WAIT_OBJECT_0);
    ::GetExitCodeProcess(started.hProcess, &ran.exit_code);
    for (HANDLE handle : {started.hProcess, started.hThread, out_read, err_read}) {
      ::CloseHandle(handle);
    }
    return ran;
  }

 private:
  test::TempDir temp_;
  fs::path root_ = temp_.path() / L"Иван Петров" / L"Hollowmere";
};

TEST_F(StarterTest, RunsTheMarkedVersionWithItsCommandLineAndHandlesAndReturnsItsExitCode) {
  // Another version beside it, without a program: only the marked one may run.
  fs::create_directories(marker().parent_path() / "versions" / "1.2.2");
  struct Case {
    const wchar_t* program;     // whose starter runs
    std::wstring command_line;  // as the starter's caller gives it
    std::wstring tail;          // what the version must get after its own quoted name
    DWORD exit_code;
  };
  const std::vector<Case> cases{
      {kTerminal, L'"' + starter().native() + L"\" --version", L" --version", 0},
      {kTerminal, L"hollowmere-cli", L"", 0},
      {kTerminal, L"hollowmere-cli 7 \"two words\"  Игры\\ \"open",
       L" 7 \"two words\"  Игры\\ \"open", 7},
      {kTerminal, L"\"C:\\a b\"c\\hollowmere-cli.exe\t300 x ", L"\t300 x ", 300},
      {kTerminal, L"hollowmere-cli 3221225477", L" 3221225477", 3221225477U},
      // The window's starter, a program without a console, runs the window's program of the
      // version and hands it the pipes it was given.
      {kWindow, L'"' + starter(kWindow).native() + L"\" --automation", L" --automation", 0},
      {kWindow, L"hollowmere 7 \"Иван Петров\"", L" 7 \"Иван Петров\"", 7},
  };
  for (const auto& marker_text : {"1.2.3", "1.2.3\n", "1.2.3\r\n"}) {
    write_file(marker(), marker_text);
    for (const auto& each : cases) {
      SCOPED_TRACE(narrow(each.command_line));
      const Ran ran = run(each.program, each.command_line, "пароль\n");
      EXPECT_EQ(ran.out, narrow(L'"' + version_program(each.program).native() + L'"' + each.tail));
      EXPECT_EQ(ran.err, "пароль\n");
      EXPECT_EQ(ran.exit_code, each.exit_code);
    }
  }
}

TEST_F(StarterTest, HandsTheVersionHowTheShellStartedIt) {
  write_file(marker(), "1.2.3");
  std::wstring link = (marker().parent_path() / L"Главное меню" / L"Hollowmere.lnk").native();
  struct Case {
    const char* what;
    const wchar_t* program;
    std::function<void(STARTUPINFOW&)> shell;
    std::string told;  // what the version reports after its command line
  };
  const std::vector<Case> cases{
      {"the window's shortcut, maximized", kWindow,
       [&](STARTUPINFOW& startup) {
         startup.dwFlags |= STARTF_USESHOWWINDOW | STARTF_TITLEISLINKNAME;
         startup.wShowWindow = SW_SHOWMAXIMIZED;
         startup.lpTitle = link.data();
       },
       "\nshow=3\nlink=" + narrow(link)},
      {"minimized, from no shortcut", kTerminal,
       [](STARTUPINFOW& startup) {
         startup.dwFlags |= STARTF_USESHOWWINDOW;
         startup.wShowWindow = SW_SHOWMINNOACTIVE;
       },
       "\nshow=7"},
      // A title without the shell's flag is a console's title, not the shell's word.
      {"a console title", kWindow, [&](STARTUPINFOW& startup) { startup.lpTitle = link.data(); },
       ""},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    const Ran ran = run(each.program, L"hollowmere", {}, each.shell);
    EXPECT_EQ(ran.out, narrow(L'"' + version_program(each.program).native() + L'"') + each.told);
    EXPECT_EQ(ran.exit_code, 0U);
  }
}

TEST_F(StarterTest, SaysInRussianWhyItCannotStartAVersionAndFails) {
  const std::string marker_text = root_text() + "\\current";
  const std::string damaged =
      "Файл " + marker_text +
      " повреждён: в нём нет имени текущей версии лаунчера. Переустановите Hollowmere.\n";
  struct Case {
    const char* what;
    std::function<void()> lay_out;
    std::string starts;  // the error line starts so (the system's own words follow)
    std::string ends;
    const wchar_t* program = kTerminal;  // whose starter runs
  };
  auto marker_holds = [this](std::string text) {
    return [this, text] { write_file(marker(), text); };
  };
  std::vector<Case> cases{
      {"no marker", [] {},
       "Не удалось прочитать " + marker_text +
           ", где записана текущая версия лаунчера: нет такого файла или папки (",
       "). Переустановите Hollowmere.\n"},
      {"a folder for a marker", [this] { fs::create_directory(marker()); },
       "Не удалось прочитать " + marker_text + ", где записана текущая версия лаунчера: ",
       ". Переустановите Hollowmere.\n"},
      {"a marker longer than any version", marker_holds(std::string(65, '1')),
       "Не удалось прочитать " + marker_text + ", где записана текущая версия лаунчера: ",
       ". Переустановите Hollowmere.\n"},
      {"a version without its program", marker_holds("1.2.2"),
       "Не удалось запустить " + root_text() +
           "\\versions\\1.2.2\\hollowmere-cli.exe: нет такого файла или папки (",
       "). Переустановите Hollowmere.\n"},
      // The window's starter says it on the standard error it was given, though it has no
      // console, and runs only the window's program of a version.
      {"the window's starter, a damaged marker", marker_holds("1.2.3\n1.2.2"), damaged, "",
       kWindow},
      {"the window's starter, a version with the terminal's program only", marker_holds("1.2.4"),
       "Не удалось запустить " + root_text() +
           "\\versions\\1.2.4\\hollowmere.exe: нет такого файла или папки (",
       "). Переустановите Hollowmere.\n", kWindow},
  };
  fs::create_directories(marker().parent_path() / "versions" / "1.2.2");
  fs::create_directories(version_program(kTerminal, "1.2.4").parent_path());
  fs::copy_file(version_program(), version_program(kTerminal, "1.2.4"));
  // Names that are no version, among them some that would lead to the version beside them.
  for (const char* text :
       {"", "\n", "\r\n", "1.2.3\n1.2.2", "1.2.3\n\n", "1.2.2\\..\\1.2.3", "..\\versions\\1.2.3",
        "1.2.3/", ".1.2.3", "1.2.3.", "1..2.3", " 1.2.3", "1.2.3 ", "1.2.3\t", "1.2.3-rc1",
        "\xEF\xBB\xBF"
        "1.2.3",
        "１.2.3", "C:\\1.2.3"}) {
    cases.push_back({text, marker_holds(text), damaged, ""});
  }
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    std::error_code ignored;
    fs::remove_all(marker(), ignored);
    each.lay_out();
    const Ran ran = run(each.program, L"hollowmere --version");
    EXPECT_EQ(ran.exit_code, 1U);
    EXPECT_EQ(ran.out, "");
    EXPECT_TRUE(ran.err.starts_with(each.starts)) << ran.err;
    EXPECT_TRUE(ran.err.ends_with(each.ends)) << ran.err;
  }
}

}  // namespace
}  // namespace hm
