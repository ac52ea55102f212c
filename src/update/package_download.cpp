// One streamed GET: the head gives the announced length, every chunk goes to the verifier, the
// file and the caller's count, in that order.
#include "update/package_download.hpp"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "base/path_text.hpp"
#include "base/safe_path.hpp"
#include "base/system_error.hpp"
#include "site/errors.hpp"

namespace hm {

namespace {

// Streams an update package to disk while feeding the same chunks to the signature verifier. The
// two callbacks share the byte counts and `failure`, which holds the reason when one of them stops
// the transfer by returning false. The signature's verdict comes last, after the file is closed,
// so until success the file holds unverified bytes.
Error write_error(const std::filesystem::path& file) {
  return {ErrorCode::kDisk,
          "не удалось записать " + utf8_from_path(file) + ": " + errno_text(errno)};
}

// Gives 0 when the header is absent, does not start with a digit or does not fit 64 bits. The
// value is only passed on to on_piece; the size limit does not rely on it.
std::uint64_t announced_length(const HttpReplyHead& head) {
  auto length = head.header("Content-Length");
  std::uint64_t value = 0;
  if (!length ||
      std::from_chars(length->data(), length->data() + length->size(), value).ec != std::errc()) {
    return 0;
  }
  return value;
}

}  // namespace

Result<void> download_package(const PackageDownload& download) {
  // A link planted at the package's name is refused: what it names is never overwritten.
  auto opened = open_file_no_follow(download.file, FileOpening::kReplace);
  if (!opened) {
    return fail(ErrorCode::kDisk, "не удалось записать " + utf8_from_path(download.file) + ": " +
                                      opened.error().text + ".");
  }
  FilePtr file = std::move(*opened);
  std::optional<Error> failure;
  std::uint64_t total = 0;
  std::uint64_t received = 0;
  auto on_head = [&](const HttpReplyHead& head) {
    if (head.status != 200) {
      failure = Error{ErrorCode::kServer,
                      "сервер ответил " + status_text(head.status) + " на пакет обновления."};
      return false;
    }
    total = announced_length(head);
    return true;
  };
  auto on_chunk = [&](std::string_view chunk) {
    // Counted before the chunk is used, so the chunk that crosses the limit reaches neither the
    // verifier nor the file. Exactly max_bytes still passes.
    received += chunk.size();
    if (received > download.max_bytes) {
      failure = Error{ErrorCode::kFailed, "пакет обновления больше допустимого."};
      return false;
    }
    if (auto fed = download.verifier.update(chunk); !fed) {
      failure = fed.error();
      return false;
    }
    if (std::fwrite(chunk.data(), 1, chunk.size(), file.get()) != chunk.size()) {
      failure = write_error(download.file);
      return false;
    }
    download.on_piece(chunk.size(), total);
    return true;
  };
  auto head = download.http.stream(get_request(download.url), on_head, on_chunk);
  // Looked at before `head`, so a refusal made in a callback is reported with its own text and not
  // as a network error.
  if (failure) {
    return fail(*failure);
  }
  if (!head) {
    return fail(network_error(head.error()));
  }
  // fclose writes out what stdio still buffers, so a full disk may show only here. release() gives
  // up ownership first, so the file is not closed twice.
  if (std::fclose(file.release()) != 0) {
    return fail(write_error(download.file));
  }
  return download.verifier.finish();
}

}  // namespace hm
