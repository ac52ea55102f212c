// The file fetcher: read back the ".part" file into the digest, ask for the rest with a Range,
// append every chunk as it arrives (hashing it on the way), then check size and digest.
#include "transfer/fetcher.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "base/safe_path.hpp"
#include "base/sha256.hpp"
#include "base/system_error.hpp"
#include "site/errors.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

// Appended chunks are gathered into large writes.
constexpr std::size_t kWriteBuffer = 256 * 1024;

// The ".part" file could not be read back ("прочитать") or written ("записать"); `error` is
// errno as the failed call left it.
Error disk_error(std::string_view verb, std::string_view name, int error = errno) {
  return {ErrorCode::kDisk,
          "Не удалось " + std::string(verb) + " " + std::string(name) + ": " + errno_text(error)};
}

// The ".part" file could not be opened: the opening's own clause (a link there is refused).
Error part_error(std::string_view verb, std::string_view name, const Error& opening) {
  return {ErrorCode::kDisk,
          "Не удалось " + std::string(verb) + " " + std::string(name) + ": " + opening.text};
}

// Step 2: the bytes an earlier attempt left, fed to the digest and counted as not fresh. Returns
// the resume offset.
Result<std::uint64_t> read_back_part(const FetchJob& job, Sha256& digest) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(job.item.part, error))) {
    return 0;
  }
  auto opened = open_file_no_follow(job.item.part, FileOpening::kRead);
  if (!opened) {
    return fail(part_error("прочитать", job.item.name, opened.error()));
  }
  FilePtr file = std::move(*opened);
  std::uint64_t length = fs::file_size(job.item.part, error);
  if (error) {
    return 0;
  }
  if (length > job.item.size) {
    file.reset();
    fs::remove(job.item.part, error);
    return 0;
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
    return fail(disk_error("прочитать", job.item.name));
  }
  return offset;
}

// Step 4: one request for the bytes from `offset` on, appended to the ".part" file.
class Transfer {
 public:
  Transfer(const FetchJob& job, Sha256& digest, std::uint64_t offset)
      : job_(job), digest_(digest), offset_(offset) {}

  Result<void> run() {
    HttpRequest request = get_request(job_.item.url);
    if (job_.item.token) {
      request = with_token(std::move(request), *job_.item.token);
    }
    request.receive_buffer = paced_receive_buffer(job_);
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
      return fail(disk_error("записать", job_.item.name));
    }
    return ok();
  }

 private:
  bool on_head(const HttpReplyHead& reply) {
    if (reply.status == 200 && offset_ > 0) {
      // The server ignored the range and sends the whole file.
      digest_.reset();
      std::error_code ignored;
      fs::remove(job_.item.part, ignored);
      offset_ = 0;
      if (job_.restart) {
        job_.restart();
      }
    } else if (reply.status == 401) {
      failure_ = session_expired_error();
      return false;
    } else if (reply.status != 200 && reply.status != 206) {
      failure_ = Error{ErrorCode::kServer, "Сервер ответил " + status_text(reply.status) +
                                               " на файл " + job_.item.name};
      return false;
    }
    return true;
  }

  bool open_part() {
    auto opened = open_file_no_follow(job_.item.part, FileOpening::kAppend);
    if (!opened) {
      failure_ = part_error("записать", job_.item.name, opened.error());
      return false;
    }
    part_ = std::move(*opened);
    // The buffer is ours: given none, the C library would pick its own small size.
    write_buffer_ = std::make_unique<char[]>(kWriteBuffer);
    std::setvbuf(part_.get(), write_buffer_.get(), _IOFBF, kWriteBuffer);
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
      failure_ = Error{ErrorCode::kDisk, "Ошибка записи на диск: " + errno_text(errno)};
      return false;
    }
    digest_.update(chunk);
    job_.sink(chunk.size(), true);
    if (job_.pacer != nullptr && job_.pace_bytes_per_second > 0) {
      // The pace's wait starts with every byte received in the file: a kill while it sleeps
      // loses none of them.
      if (std::fflush(part_.get()) != 0) {
        failure_ = disk_error("записать", job_.item.name);
        return false;
      }
      job_.pacer->pace(chunk.size(), job_.pace_bytes_per_second);
    }
    return true;
  }

  bool stop_requested() const {
    return job_.cancel.load() || (job_.abandon != nullptr && job_.abandon->load());
  }

  // The chunk in hand is dropped; what was written stays for the next attempt.
  Result<void> finish_stopped() {
    if (part_ && std::fflush(part_.get()) != 0) {
      return fail(disk_error("записать", job_.item.name));
    }
    return fail(paused_error());
  }

  const FetchJob& job_;
  Sha256& digest_;
  std::uint64_t offset_;
  std::unique_ptr<char[]> write_buffer_;  // outlives part_: declared before it
  FilePtr part_;
  bool stopped_ = false;
  std::optional<Error> failure_;
};

// The player's sentence for a file that failed its digest.
std::string corrupted_file_text(std::string_view name) {
  return "Файл " + std::string(name) + " пришёл повреждённым.";
}

// Step 5: the size and the digest decide.
Result<void> final_check(const FetchJob& job, Sha256& digest) {
  std::error_code error;
  std::uint64_t length = fs::file_size(job.item.part, error);
  if (error) {
    length = 0;
  }
  if (length != job.item.size) {
    return fail(ErrorCode::kNetwork, "Файл " + job.item.name + " оборвался, докачаю.");
  }
  if (digest.finish() != job.item.sha256) {
    return fail(ErrorCode::kHash, corrupted_file_text(job.item.name));
  }
  return ok();
}

}  // namespace

ReceiveBuffer paced_receive_buffer(const FetchJob& job) {
  if (job.pacer == nullptr || job.pace_bytes_per_second == 0) {
    return {};
  }
  const std::uint64_t share =
      job.pace_bytes_per_second / std::max<std::size_t>(job.pace_sharers, 1);
  return {
      .bytes_per_second = share,
      .least = static_cast<std::size_t>(std::max<std::uint64_t>(share / 16, kMinReceiveBuffer))};
}

Result<void> fetch_file(const FetchJob& job) {
  Sha256 digest;
  auto offset = read_back_part(job, digest);
  if (!offset) {
    return forward(std::move(offset));
  }
  if (job.read_back) {
    job.read_back();
  }
  if (*offset < job.item.size) {
    auto transferred = Transfer(job, digest, *offset).run();
    if (!transferred) {
      return transferred;
    }
  }
  return final_check(job, digest);
}

}  // namespace hm
