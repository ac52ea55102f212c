// hollowmere-realm as a process, the way the window's end-to-end tests and scripts use it: serve
// prints its three export lines, logs requests without secrets, follows `fault` and `revoke`, and
// stops on SIGTERM; `control`, the Windows tests' server, answers its commands line by line and
// stops at the end of its input.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "base/json.hpp"
#include "https_client.hpp"
#include "realm/demo_realm.hpp"
#include "realm/faults.hpp"
#include "support/temp_dir.hpp"

// Starts the tool with posix_spawn, reads its start-up output to learn the port, then talks to it
// over HTTPS as a client would. The serve test changes the running server through further short
// runs of the tool on the same root folder, while the control test writes JSON lines to its stdin.
// Start-up lines have to be read first, in the order they are printed, because every later address
// is built from them. Both tests end the process before they read its stderr to the end.
extern char** environ;

namespace hm::realm {
namespace {

using hm::test::HttpsRequest;

// A started hollowmere-realm with its stdin, stdout and stderr on pipes.
struct Process {
  // The descriptors are the parent's ends of the pipes. Nothing closes them by itself, so whoever
  // called spawn_tool must.
  pid_t pid = -1;
  int in = -1;
  int out = -1;
  int err = -1;
};

// Takes the arguments by value, because argv points into these strings and they must live until
// posix_spawn returns.
Process spawn_tool(std::vector<std::string> arguments) {
  // The tool's path serves both as argv[0] and as the file to run; posix_spawn does not search
  // PATH.
  arguments.insert(arguments.begin(), HOLLOWMERE_REALM_TOOL);
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  int in[2];
  int out[2];
  int err[2];
  // Without O_CLOEXEC the child would inherit the write end of its own stdin and never see the end
  // of its input. The dup2 actions below clear the flag on descriptors 0 to 2, so just those
  // survive the exec.
  EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  Process process;
  // posix_spawn returns the error number itself, hence the comparison with 0 rather than -1.
  EXPECT_EQ(::posix_spawn(&process.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // With the child's ends closed here, a read of out or err reaches the end of the stream once the
  // child is gone.
  process.in = in[1];
  process.out = out[0];
  process.err = err[0];
  return process;
}

// Reads up to and including the next line feed (blocking), or to the end of the stream.
std::string read_line(int fd) {
  std::string line;
  char c = 0;
  // One byte at a time, so nothing after the line feed is taken from the pipe and the next call
  // starts on the next line. The line feed itself is dropped.
  while (::read(fd, &c, 1) == 1 && c != '\n') {
    line.push_back(c);
  }
  return line;
}

// Blocks until the other end is closed, so on a server that is still running it would not return.
std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

// Waits for the process to end, failing the test if it takes more than the deadline.
int wait_for_exit(const Process& process) {
  // waitpid has no time limit of its own, so it runs on another thread and the future carries the
  // deadline.
  auto status = std::async(std::launch::async, [pid = process.pid] {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return raw;
  });
  if (status.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ::kill(process.pid, SIGKILL);
    // The kill above also lets waitpid return; without it status.get() below would block.
    ADD_FAILURE() << "hollowmere-realm did not end";
  }
  int raw = status.get();
  // A death by signal is reported the way shells do it: SIGKILL (9) gives 137.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// Runs the tool to its end with an empty stdin, throws its output away and returns the exit code.
int run_tool(std::vector<std::string> arguments) {
  Process process = spawn_tool(std::move(arguments));
  ::close(process.in);
  read_all(process.out);
  read_all(process.err);
  ::close(process.out);
  ::close(process.err);
  return wait_for_exit(process);
}

TEST(RealmCommand, ServeFollowsFaultAndRevokeLogsWithoutSecretsAndStopsOnSigterm) {
  hm::test::TempDir dir;
  ASSERT_TRUE(init_realm(dir.path(), 64 * 1024));
  std::string root = dir.path().string();
  Process serve = spawn_tool({"serve", "--root", root});

  std::string origin_line = read_line(serve.out);
  std::string ca_line = read_line(serve.out);
  std::string raw_line = read_line(serve.out);
  ASSERT_TRUE(origin_line.starts_with("export HOLLOWMERE_ORIGIN=https://127.0.0.1:"))
      << origin_line;
  EXPECT_EQ(ca_line, "export HOLLOWMERE_CA_FILE=" + (dir.path() / "tls/ca.pem").string());
  EXPECT_TRUE(raw_line.starts_with("export HOLLOWMERE_RAW_FILE_ORIGIN=https://127.0.0.1:"))
      << raw_line;
  // What follows '=' in the export line is the bare origin.
  std::string origin = origin_line.substr(origin_line.find('=') + 1);
  auto send = [&](HttpsRequest request) {
    return hm::test::send_request(origin, dir.path() / "tls/ca.pem", request);
  };

  constexpr std::string_view kPassword = "demo";
  auto login = send({.method = "POST",
                     .path = "/api/launcher/login",
                     .body = hm::Json{{"username", "demo"}, {"password", kPassword}}.dump()});
  ASSERT_EQ(login.status, 200);
  std::string token = hm::Json::parse(login.body)["token"];
  // Sent twice unchanged: 200 while the token holds, 401 after the revoke.
  HttpsRequest me{.path = "/api/launcher/me", .headers = {"Authorization: Bearer " + token}};
  EXPECT_EQ(send(me).status, 200);

  // The exit code 0 has to mean that the running server already knows the fault, as the next
  // request relies on it. With --times 1 the first request gets 503 and the second the normal 200.
  ASSERT_EQ(run_tool({"fault", "--root", root, "--path", "/api/status", "--status", "503", "--body",
                      "<html>", "--times", "1"}),
            0);
  EXPECT_EQ(send({.path = "/api/status"}).status, 503);
  EXPECT_EQ(send({.path = "/api/status"}).status, 200);
  // No request is made between the two runs, so the 200 below shows that --clear reached the
  // server.
  ASSERT_EQ(run_tool({"fault", "--root", root, "--path", "/api/news", "--status", "500"}), 0);
  ASSERT_EQ(run_tool({"fault", "--root", root, "--clear"}), 0);
  EXPECT_EQ(send({.path = "/api/news"}).status, 200);

  ASSERT_EQ(run_tool({"revoke", "--root", root}), 0);
  EXPECT_EQ(send(me).status, 401);

  ::kill(serve.pid, SIGTERM);
  // Code 0 shows that the tool handled SIGTERM and ended by itself; a death by the signal would
  // give 128 + 15 = 143.
  EXPECT_EQ(wait_for_exit(serve), 0);
  std::string log = read_all(serve.err);
  EXPECT_NE(log.find("POST /api/launcher/login 200"), std::string::npos) << log;
  EXPECT_NE(log.find("GET /api/status 503"), std::string::npos) << log;
  EXPECT_EQ(log.find(token), std::string::npos) << "the token must not be logged";
  EXPECT_EQ(log.find("\"password\""), std::string::npos) << "the login body must not be logged";
  ::close(serve.in);
  ::close(serve.out);
  ::close(serve.err);
}

TEST(RealmCommand, ControlAnswersEachCommandOnItsLineAndStopsAtTheEndOfItsInput) {
  hm::test::TempDir dir;
  ASSERT_TRUE(init_realm(dir.path(), 64 * 1024));
  Process control = spawn_tool({"control", "--root", dir.path().string()});
  // One command line, one answer line: the read blocks until the answer comes, so commands and
  // answers stay paired.
  auto ask = [&](std::string_view command) {
    std::string line = std::string(command) + "\n";
    EXPECT_EQ(::write(control.in, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    return hm::Json::parse(read_line(control.out));
  };
  // This line comes unasked. Left unread, it would be taken for the answer to the first command.
  auto started = hm::Json::parse(read_line(control.out));
  ASSERT_TRUE(started.contains("port")) << started.dump();
  const std::string origin = "https://127.0.0.1:" + std::to_string(started["port"].get<int>());
  auto send = [&](HttpsRequest request) {
    return hm::test::send_request(origin, dir.path() / "tls/ca.pem", request);
  };

  EXPECT_EQ(ask(R"({"add": {"path": "/api/status", "status": 503, "body": "", "times": 1}})"),
            hm::Json::object());
  EXPECT_EQ(ask(R"({"watch": "/api/"})"), hm::Json::object());
  EXPECT_EQ(send({.path = "/api/status", .headers = {"X-Probe: 1"}}).status, 503);
  EXPECT_EQ(send({.path = "/api/status"}).status, 200);
  auto requests = ask(R"({"requests": true})")["requests"];
  ASSERT_EQ(requests.size(), 2U);
  auto first = request_from_json(requests[0]);
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(first->method, "GET");
  EXPECT_EQ(first->path, "/api/status");
  // Sent as X-Probe and looked up in lower case: header names match in any case.
  EXPECT_EQ(first->header("x-probe"), "1");
  // Two requests were made, but send waits for each reply, so the peak is 1 and not 2.
  EXPECT_EQ(ask(R"({"peak": "/api/"})"), (hm::Json{{"peak", 1}}));

  auto login = send({.method = "POST",
                     .path = "/api/launcher/login",
                     .body = R"({"username": "demo", "password": "demo"})"});
  ASSERT_EQ(login.status, 200);
  HttpsRequest me{.path = "/api/launcher/me",
                  .headers = {"Authorization: Bearer " +
                              hm::Json::parse(login.body)["token"].get<std::string>()}};
  EXPECT_EQ(send(me).status, 200);
  EXPECT_EQ(ask(R"({"revoke": true})"), hm::Json::object());
  EXPECT_EQ(send(me).status, 401);

  // A bad status, an unknown command, two commands in one object and plain text. Each gets an
  // error on its own line, and the tool goes on to answer the next.
  for (const char* wrong : {R"({"add": {"path": "/", "status": 5}})", R"({"bogus": 1})",
                            R"({"clear": true, "watch": "/"})", "not json"}) {
    EXPECT_TRUE(ask(wrong).contains("error")) << wrong;
  }
  ::close(control.in);
  EXPECT_EQ(wait_for_exit(control), 0);
  // The refused commands were answered on stdout, so stderr stays empty.
  EXPECT_EQ(read_all(control.err), "");
  ::close(control.out);
  ::close(control.err);
}

TEST(RealmCommand, RefusesBadUsageWithExitCodeTwo) {
  for (std::vector<std::string> arguments : {
           std::vector<std::string>{},
           std::vector<std::string>{"serve"},
           std::vector<std::string>{"sample-client", "x"},
           std::vector<std::string>{"init", "x", "--client-size", "lots"},
           std::vector<std::string>{"fault", "--root", "x"},
           std::vector<std::string>{"control", "--port", "1"},
           std::vector<std::string>{"unknown"},
       }) {
    // The check for an empty list comes first, since arguments[0] does not exist for the run
    // without arguments.
    SCOPED_TRACE(arguments.empty() ? "(none)" : arguments[0]);
    // run_tool gives more than 128 for a death by signal, so 2 can only be the tool's own exit
    // code.
    EXPECT_EQ(run_tool(arguments), 2);
  }
}

}  // namespace
}  // namespace hm::realm
