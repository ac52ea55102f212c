// The file fetcher: read back the ".part" file into the digest, ask for the rest with a Range,
// append every chunk as it arrives (hashing it on the way), then check size and digest.
#include "client/fetcher.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "client/pacer.hpp"
#include "client/sha256.hpp"
#include "site/errors.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

// Appended chunks are gathered into large writes.
constexpr std::size_t kWriteBuffer = 256 * 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string system_error_text() {
  return std::strerror(errno);
}

// Step 2: the bytes an earlier attempt left, fed to the digest and counted as not fresh. Returns
// the resume offset.
Result<std::uint64_t> read_back_part(const FetchJob& job, Sha256& digest) {
  std::error_code error;
  std::uint64_t length = fs::file_size(job.part, error);
  if (error) {
    return 0;
  }
  if (length > job.file.size) {
    fs::remove(job.part, error);
    return 0;
  }
  FilePtr file(std::fopen(job.part.c_str(), "rb"));
  if (!file) {
    return fail(system_error_text());
  }
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  std::vector<char> block(kHashReadBlock);
  std::uint64_t offset = 0;
  while (true) {
    std::size_t got = std::fread(block.data(), 1, block.size(), file.get());
    if (got > 0) {
      digest.update(std::string_view(block.data(), got));
      offset += got;
      job.sink(got, false);
    }
    if (got < block.size()) {
      break;
    }
  }
  if (std::ferror(file.get()) != 0) {
    return fail(system_error_text());
  }
  return offset;
}

// Step 4: one request for the bytes from `offset` on, appended to the ".part" file.
class Transfer {
 public:
  Transfer(const FetchJob& job, Sha256& digest, std::uint64_t offset)
      : job_(job), digest_(digest), offset_(offset) {}

  Result<void> run() {
    HttpRequest request = get_request(job_.url);
    if (job_.token) {
      request = with_token(std::move(request), *job_.token);
    }
    if (offset_ > 0) {
      request.headers.push_back({"Range", "bytes=" + std::to_string(offset_) + "-"});
    }
    auto head = job_.http.stream(
        request, [this](const HttpReplyHead& reply) { return on_head(reply); },
        [this](std::string_view chunk) { return on_chunk(chunk); },
        [this] { return stop_requested(); });
    if (failure_) {
      return fail(*failure_);
    }
    // A broken stream while a stop was asked for is the stop, not a network fault.
    if (stopped_ || (!head && stop_requested())) {
      return finish_stopped();
    }
    if (!head) {
      return fail(network_error(head.error()));
    }
    // An empty body never reached the chunk handler; the file is opened all the same.
    if (!part_ && !open_part()) {
      return fail(*failure_);
    }
    if (std::fclose(part_.release()) != 0) {
      return fail(system_error_text());
    }
    return ok();
  }

 private:
  bool on_head(const HttpReplyHead& reply) {
    if (reply.status == 200 && offset_ > 0) {
      // The server ignored the range and sends the whole file.
      digest_.reset();
      std::error_code ignored;
      fs::remove(job_.part, ignored);
      offset_ = 0;
    } else if (reply.status == 401) {
      failure_ = std::string(kSessionExpiredText);
      return false;
    } else if (reply.status != 200 && reply.status != 206) {
      failure_ = "Сервер ответил " + status_text(reply.status) + " на файл " + job_.file.path;
      return false;
    }
    return true;
  }

  bool open_part() {
    part_.reset(std::fopen(job_.part.c_str(), "ab"));
    if (!part_) {
      failure_ = "Не удалось записать " + job_.file.path + ": " + system_error_text();
      return false;
    }
    std::setvbuf(part_.get(), nullptr, _IOFBF, kWriteBuffer);
    return true;
  }

  bool on_chunk(std::string_view chunk) {
    if (!part_ && !open_part()) {
      return false;
    }
    if (stop_requested()) {
      stopped_ = true;
      return false;
    }
    if (std::fwrite(chunk.data(), 1, chunk.size(), part_.get()) != chunk.size()) {
      failure_ = "Ошибка записи на диск: " + system_error_text();
      return false;
    }
    digest_.update(chunk);
    job_.sink(chunk.size(), true);
    process_pacer().pace(chunk.size(), job_.pace_bytes_per_second);
    return true;
  }

  bool stop_requested() const {
    return job_.pause.load() || (job_.abandon != nullptr && job_.abandon->load());
  }

  // The chunk in hand is dropped; what was written stays for the next attempt.
  Result<void> finish_stopped() {
    if (part_ && std::fflush(part_.get()) != 0) {
      return fail(system_error_text());
    }
    return fail(std::string(kPaused));
  }

  const FetchJob& job_;
  Sha256& digest_;
  std::uint64_t offset_;
  FilePtr part_;
  bool stopped_ = false;
  std::optional<std::string> failure_;
};

// Step 5: the size and the digest decide.
Result<void> final_check(const FetchJob& job, Sha256& digest) {
  std::error_code error;
  std::uint64_t length = fs::file_size(job.part, error);
  if (error) {
    length = 0;
  }
  if (length != job.file.size) {
    return fail("Файл " + job.file.path + " оборвался, докачаю.");
  }
  if (digest.finish() != job.file.sha256) {
    return fail("HASH: Файл " + job.file.path + " пришёл повреждённым.");
  }
  return ok();
}

}  // namespace

Result<void> fetch_file(const FetchJob& job) {
  Sha256 digest;
  auto offset = read_back_part(job, digest);
  if (!offset) {
    return fail(offset.error());
  }
  if (*offset < job.file.size) {
    auto transferred = Transfer(job, digest, *offset).run();
    if (!transferred) {
      return transferred;
    }
  }
  return final_check(job, digest);
}

}  // namespace hm
