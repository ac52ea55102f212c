// Host programs over a loopback socket pair: the test keeps one end, the program gets the other as
// its stdin and stdout. The path conversions are Wine's kernel32 exports, looked up by name.
#include "realm/host_process_windows.hpp"

// <winsock2.h> before <windows.h>, which would bring the old Winsock in.
#include <windows.h>
#include <winsock2.h>

#include <mutex>

#include "base/path_text.hpp"
#include "base/windows_text.hpp"
#include "platform/windows_command_line.hpp"

namespace hm::realm {

namespace {

using UnixName = char*(__cdecl*)(const wchar_t*);
using DosName = wchar_t*(__cdecl*)(const char*);

// Gives null when kernel32.dll has no such export, as outside Wine, so callers must test the
// pointer before calling it. `Function` must match the export's real signature and calling
// convention, which nothing here checks.
template <typename Function>
Function wine_function(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
}

// Call this straight after the failing socket call: a later one, closesocket included, may replace
// the thread's last error.
std::string socket_error_text() {
  return windows_error_text(static_cast<DWORD>(::WSAGetLastError()));
}

// A connected pair of loopback sockets: [0] stays here, [1] goes to the program.
Result<std::pair<SOCKET, SOCKET>> socket_pair() {
  // The static makes WSAStartup run once per process, even with several threads arriving here; its
  // result is remembered for later calls.
  static const int started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data);
  }();
  // WSAStartup returns its error code directly; WSAGetLastError does not apply before it has
  // succeeded.
  if (started != 0) {
    return fail("WSAStartup: " + windows_error_text(static_cast<DWORD>(started)));
  }
  SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The port stays 0, so bind picks a free one. getsockname then writes that port back into
  // `address`, which the connect below uses.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  if (listener == INVALID_SOCKET || ::bind(listener, raw, length) != 0 ||
      ::getsockname(listener, raw, &length) != 0 || ::listen(listener, 1) != 0) {
    std::string problem = socket_error_text();
    ::closesocket(listener);
    return fail("loopback socket: " + problem);
  }
  SOCKET program_side = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  SOCKET ours = INVALID_SOCKET;
  // One thread can do both ends: the listening socket's backlog completes the connection, so
  // connect returns before accept is called.
  if (program_side != INVALID_SOCKET && ::connect(program_side, raw, length) == 0) {
    ours = ::accept(listener, nullptr, nullptr);
  }
  // Read before the sockets are closed, and used only when there is no accepted socket.
  std::string problem = socket_error_text();
  ::closesocket(listener);
  if (ours == INVALID_SOCKET) {
    ::closesocket(program_side);
    return fail("loopback socket: " + problem);
  }
  // Sockets are made inheritable; these two go only where they are handed on purpose.
  for (SOCKET socket : {ours, program_side}) {
    ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
  }
  return std::pair{ours, program_side};
}

}  // namespace

Result<std::string> host_path(const std::filesystem::path& path) {
  static const auto unix_name = wine_function<UnixName>("wine_get_unix_file_name");
  // A relative path is resolved against this process's current directory before it crosses to the
  // host.
  char* name = unix_name != nullptr ? unix_name(std::filesystem::absolute(path).c_str()) : nullptr;
  if (name == nullptr) {
    return fail("no host name for " + utf8_from_path(path) + " (is this Wine?)");
  }
  // Wine allocates the name on the process heap, so it is copied here and then given back with
  // HeapFree.
  std::string host(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return host;
}

Result<std::filesystem::path> windows_path(std::string_view host) {
  static const auto dos_name = wine_function<DosName>("wine_get_dos_file_name");
  // The temporary string supplies the terminating zero that a string_view does not promise.
  wchar_t* name = dos_name != nullptr ? dos_name(std::string(host).c_str()) : nullptr;
  if (name == nullptr) {
    return fail("no Windows name for " + std::string(host) + " (is this Wine?)");
  }
  std::filesystem::path path(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return path;
}

// argv must not be empty: at(0) throws otherwise. CreateProcessW gets the Windows form of the
// program's path, while the command line keeps the host form as its first word.
Result<std::unique_ptr<HostProcess>> HostProcess::start(const std::vector<std::string>& argv) {
  auto program = windows_path(argv.at(0));
  if (!program) {
    return fail(program.error().text);
  }
  auto sockets = socket_pair();
  if (!sockets) {
    return fail(sockets.error().text);
  }
  auto [ours, program_side] = *sockets;
  // The object owns our end from here on, so each failing return below closes it through the
  // destructor.
  std::unique_ptr<HostProcess> process(new HostProcess(ours));
  // CreateProcessW may write into its command line, so it needs this modifiable string.
  std::wstring line = widen(command_line(argv[0], {argv.begin() + 1, argv.end()}));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = reinterpret_cast<HANDLE>(program_side);
  startup.hStdOutput = reinterpret_cast<HANDLE>(program_side);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  BOOL created = FALSE;
  {
    // The program's end is inheritable only while its own program starts, so that no other
    // program started here keeps the socket open after this one has ended.
    static std::mutex starting;
    // Held until this process's copy of the program's end is closed. While that copy is open, our
    // end would not see the connection end when the program exits.
    std::lock_guard lock(starting);
    ::SetHandleInformation(startup.hStdInput, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    created = ::CreateProcessW(program->c_str(), line.data(), nullptr, nullptr, TRUE,
                               CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup, &started);
    ::closesocket(program_side);
  }
  if (created == FALSE) {
    return fail("cannot start " + argv[0] + ": " + windows_error_text());
  }
  // A Linux program comes without handles; close them should Wine ever give some.
  if (started.hThread != nullptr) {
    ::CloseHandle(started.hThread);
  }
  if (started.hProcess != nullptr) {
    ::CloseHandle(started.hProcess);
  }
  return process;
}

HostProcess::HostProcess(std::uintptr_t socket) : socket_(socket) {}

// Shutting down the sending side gives the program the end of its input while its output can still
// arrive. The timeout applies to each recv, so it limits how long the program may stay silent.
HostProcess::~HostProcess() {
  const auto socket = static_cast<SOCKET>(socket_);
  ::shutdown(socket, SD_SEND);
  const DWORD wait_ms = 60'000;
  ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait_ms),
               sizeof wait_ms);
  char buffer[4096];
  // Remaining output is read and dropped, so that a program blocked on a full socket can finish
  // writing. The loop ends at the end of output, an error or the timeout.
  while (::recv(socket, buffer, sizeof buffer, 0) > 0) {
  }
  ::closesocket(socket);
}

Result<void> HostProcess::write_line(std::string_view line) {
  std::string bytes = std::string(line) + "\n";
  // send may accept only part of the bytes. If 4 of 10 are taken, the next round starts at offset
  // 4 with 6 left.
  for (std::size_t sent = 0; sent < bytes.size();) {
    const int count = ::send(static_cast<SOCKET>(socket_), bytes.data() + sent,
                             static_cast<int>(bytes.size() - sent), 0);
    if (count <= 0) {
      return fail("the host program's input: " + socket_error_text());
    }
    sent += static_cast<std::size_t>(count);
  }
  return {};
}

Result<std::string> HostProcess::read_line() {
  // A line already buffered is returned without touching the socket; otherwise this blocks until a
  // line feed arrives. Having received "a\nb", it returns "a" and keeps "b" for the next call.
  for (std::size_t end; (end = received_.find('\n')) == std::string::npos;) {
    char buffer[65536];
    const int count = ::recv(static_cast<SOCKET>(socket_), buffer, sizeof buffer, 0);
    if (count < 0) {
      return fail("the host program's output: " + socket_error_text());
    }
    // Text after the last line feed is not returned as a line: the end of output is an error even
    // when received_ still holds some.
    if (count == 0) {
      return fail("the host program has ended");
    }
    received_.append(buffer, static_cast<std::size_t>(count));
  }
  const std::size_t end = received_.find('\n');
  std::string line = received_.substr(0, end);
  received_.erase(0, end + 1);
  return line;
}

Result<void> run_host_program(const std::vector<std::string>& argv) {
  // The shell takes argv[0] as $0 and the rest as "$@", quoted so that spaces survive. The
  // program's own output goes to stderr, which leaves the exit status as the only line on the
  // socket.
  std::vector<std::string> shell{"/bin/sh", "-c", "\"$0\" \"$@\" >&2; echo $?"};
  shell.insert(shell.end(), argv.begin(), argv.end());
  auto process = HostProcess::start(shell);
  if (!process) {
    return fail(process.error().text);
  }
  // The status is echoed after the program ends, so waiting for this line is waiting for the
  // program. An exit with 3 arrives as "3" and becomes an error below.
  auto status = (*process)->read_line();
  if (!status) {
    return fail(argv[0] + ": " + status.error().text);
  }
  if (*status != "0") {
    return fail(argv[0] + " exited with " + *status);
  }
  return {};
}

}  // namespace hm::realm
