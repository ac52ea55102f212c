// Runs minisign as a child process (its prompts and messages go to /dev/null) and reads back the
// files it wrote.
#include "realm/launcher_signing.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include <openssl/evp.h>

#include "base/read_file.hpp"

// Runs the external minisign program for key generation and signing, and encodes bytes as Base64
// through OpenSSL. Key generation and signing both build an argument list and hand it to one
// helper, which starts the child, waits for it and turns a bad exit into an error. Results come
// back through the file system, so a signature is read from disk only after the child has exited
// successfully.
extern char** environ;

namespace hm::realm {

namespace {

namespace fs = std::filesystem;

// The first argument must be the minisign action, because the error message quotes it: a failed
// signing reads "minisign -S failed".
hm::Result<void> run_minisign(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "minisign");
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    // These pointers refer into the strings of `arguments`, which must stay unchanged until the
    // spawn call has returned.
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, "minisign", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns an error number directly, so errno is not consulted.
  if (spawned != 0) {
    return hm::fail("cannot start minisign (is it installed?)");
  }
  int status = 0;
  // The exit code has meaning only after a normal exit, hence the order of the tests; a child
  // killed by a signal counts as failed.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return hm::fail("minisign " + arguments[1] + " failed");
  }
  return hm::ok();
}

}  // namespace

hm::Result<SigningKeys> make_signing_keys(const fs::path& dir) {
  SigningKeys keys{dir / "launcher.pub", dir / "launcher.key"};
  std::error_code error;
  fs::create_directories(dir, error);
  // -W creates the key without a password, so minisign has nothing to prompt for while its input
  // is /dev/null; -f lets it overwrite existing keys.
  auto made = run_minisign({"-G", "-f", "-W", "-p", keys.public_key, "-s", keys.secret_key});
  if (!made) {
    return hm::forward(std::move(made));
  }
  return keys;
}

hm::Result<std::string> sign_file(const fs::path& secret_key, const fs::path& file,
                                  SignatureFormat format, std::string_view trusted_comment) {
  const fs::path signature = file.string() + ".minisig";
  std::vector<std::string> arguments{
      "-S", "-s", secret_key, "-m", file, "-x", signature, "-t", std::string(trusted_comment)};
  if (format == SignatureFormat::kLegacy) {
    // Goes right after "-S", which keeps the action first for the error message.
    arguments.insert(arguments.begin() + 1, "-l");
  }
  auto signed_file = run_minisign(std::move(arguments));
  if (!signed_file) {
    return hm::forward(std::move(signed_file));
  }
  // A .minisig file is four short lines.
  constexpr std::uint64_t kMaxSignatureBytes = 64 * 1024;
  return hm::read_whole_file(signature, kMaxSignatureBytes);
}

std::string base64_encode(std::string_view bytes) {
  // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
  // appends: 5 bytes need 4 * 2 + 1 = 9, and the resize below drops the NUL to leave 8.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace hm::realm
