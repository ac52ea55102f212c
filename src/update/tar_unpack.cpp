// A small ustar reader (with the pax and GNU long-name records tar and CPack write) over zlib's
// gzip stream. Entries are created with O_EXCL and O_NOFOLLOW, so nothing is written through a
// link or over an earlier entry.
#include "update/tar_unpack.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <zlib.h>

#include "base/path_text.hpp"
#include "base/system_error.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

// Unpacks a gzip-compressed tar archive into a folder, reading it strictly forward in 512-byte
// blocks. Unpacker::run takes one header at a time and checks it, and take either stores a long
// name for the next entry or creates a file, folder or link. Each branch that carries data must
// consume it together with its padding, or the next header would be read from the wrong place.
// Names, link targets, entry count and total size are checked before anything is created from
// them. The first fault ends the run and leaves what was already unpacked.
constexpr std::size_t kBlock = 512;
// The longest pax or GNU long-name record read into memory.
constexpr std::uint64_t kMaxMetaRecord = 64 * 1024;

Error refused(std::string_view why) {
  return {ErrorCode::kFailed, "пакет обновления повреждён или опасен: " + std::string(why)};
}

// Reads errno, so it must be called right after the failing call, before another one can change
// it.
Error disk_failure(const fs::path& path) {
  return {ErrorCode::kDisk,
          "не удалось записать " + utf8_from_path(path) + ": " + errno_text(errno)};
}

struct GzCloser {
  void operator()(gzFile_s* file) const { gzclose(file); }
};

class Reader {
 public:
  explicit Reader(gzFile file) : file_(file) {}

  // Exactly `size` bytes, or false at the end of the stream or on a fault.
  bool read(char* to, std::size_t size) {
    while (size > 0) {
      // gzread takes an unsigned count but returns an int, so one call asks for at most 1 MiB and
      // the loop collects the rest. It gives 0 at the end and -1 on a fault; both end the read as
      // false.
      const int got =
          gzread(file_, to, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 20)));
      if (got <= 0) {
        return false;
      }
      to += got;
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  gzFile file_;
};

// Leading blanks and NULs are skipped, and the first one after a digit ends the number: "0000644"
// with a closing NUL gives 420. A field with no digits gives 0. Any other character, including the
// binary form of large sizes, gives nothing.
std::optional<std::uint64_t> octal(std::string_view field) {
  std::uint64_t value = 0;
  bool digits = false;
  for (char c : field) {
    if (c == '\0' || c == ' ') {
      if (digits) {
        break;
      }
      continue;
    }
    // A value up to UINT64_MAX >> 3 can be multiplied by 8 and take one more digit without
    // overflow.
    if (c < '0' || c > '7' || value > (UINT64_MAX >> 3)) {
      return std::nullopt;
    }
    value = value * 8 + static_cast<std::uint64_t>(c - '0');
    digits = true;
  }
  return value;
}

// A tar field filled to its full width has no closing NUL, so the length is bounded by the field's
// size.
std::string text_field(const char* field, std::size_t size) {
  return {field, strnlen(field, size)};
}

bool checksum_holds(const std::array<char, kBlock>& header) {
  auto stored = octal(std::string_view(header.data() + 148, 8));
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    // The checksum was computed with its own 8 bytes read as spaces, so they count as spaces here
    // too. The other bytes are summed unsigned, whatever the sign of char.
    sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
  }
  return stored && *stored == sum;
}

// A relative name of plain parts; "./" and empty parts are dropped.
std::optional<fs::path> safe_relative(std::string_view name) {
  if (name.empty() || name.front() == '/') {
    return std::nullopt;
  }
  fs::path result;
  // "./bin//tool" becomes "bin/tool". A name such as "./" leaves an empty path, which is not a
  // refusal: take treats it as the unpack folder itself.
  for (const auto& part : path_from_utf8(name)) {
    if (part == "..") {
      return std::nullopt;
    }
    if (part != "." && !part.empty()) {
      result /= part;
    }
  }
  return result;
}

// Members of a pax extended header: "<length> <key>=<value>\n" records.
void read_pax(std::string_view records, std::optional<std::string>& path,
              std::optional<std::string>& link) {
  while (!records.empty()) {
    const auto space = records.find(' ');
    std::uint64_t length = 0;
    for (char c : records.substr(0, space)) {
      length = length * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (space == std::string_view::npos || length <= space || length > records.size()) {
      return;
    }
    // The length counts the whole record: its own digits, the space and the newline. For "17
    // path=bin/tool\n" the space is at 2, so 17 - 2 - 2 = 13 characters from position 3 give
    // "path=bin/tool", and the next record starts at 17.
    auto record = records.substr(space + 1, length - space - 2);
    const auto equals = record.find('=');
    if (equals != std::string_view::npos) {
      const auto key = record.substr(0, equals);
      if (key == "path") {
        path = std::string(record.substr(equals + 1));
      } else if (key == "linkpath") {
        link = std::string(record.substr(equals + 1));
      }
    }
    records.remove_prefix(length);
  }
}

// Carries what must survive from one header to the next: the bytes written so far and the long
// names waiting for their entry. It keeps references to the reader and the limits, so both must
// outlive it.
class Unpacker {
 public:
  Unpacker(Reader& reader, fs::path into, const UnpackLimits& limits)
      : reader_(reader), into_(std::move(into)), limits_(limits) {}

  Result<void> run() {
    std::array<char, kBlock> header{};
    for (std::uint64_t entries = 0;; ++entries) {
      if (!reader_.read(header.data(), kBlock)) {
        return fail(refused("архив оборвался."));
      }
      // Must come before the checksum test: an all-zero block stores 0 but sums to 8 * 32 = 256,
      // so the normal end of an archive would be refused as damaged.
      if (header[0] == '\0') {
        return ok();  // the end-of-archive block
      }
      // Long-name records and the top folder count as entries too, so the limit bounds headers
      // read, not files created.
      if (entries >= limits_.max_entries) {
        return fail(refused("в архиве слишком много файлов."));
      }
      if (!checksum_holds(header)) {
        return fail(refused("заголовок записи архива испорчен."));
      }
      if (auto entry = take(header); !entry) {
        return entry;
      }
    }
  }

 private:
  Result<void> take(const std::array<char, kBlock>& header) {
    auto size = octal(std::string_view(header.data() + 124, 12));
    auto mode = octal(std::string_view(header.data() + 100, 8));
    if (!size || !mode) {
      return fail(refused("заголовок записи архива испорчен."));
    }
    const char type = header[156];
    // Handled before the stored long names are taken, so an 'L' record followed by a 'K' record
    // leaves both for the entry after them.
    if (type == 'x' || type == 'g' || type == 'L' || type == 'K') {
      return take_meta(type, *size);
    }
    std::string name = text_field(header.data(), 100);
    // ustar splits a long path in two: prefix "share/icons" and name "a.png" give
    // "share/icons/a.png".
    if (std::string_view(header.data() + 257, 5) == "ustar" && header[345] != '\0') {
      name = text_field(header.data() + 345, 155) + "/" + name;
    }
    std::string link = text_field(header.data() + 157, 100);
    // A stored name replaces the header's shortened one, prefix included. The exchange empties it,
    // so it applies to one entry and does not leak into the next.
    if (long_name_) {
      name = *std::exchange(long_name_, std::nullopt);
    }
    if (long_link_) {
      link = *std::exchange(long_link_, std::nullopt);
    }
    auto relative = safe_relative(name);
    if (!relative) {
      return fail(refused("недопустимое имя «" + name + "»."));
    }
    if (relative->empty()) {
      return skip(*size);  // the archive's own top folder "./"
    }
    const fs::path target = into_ / *relative;
    // Archives may name a file before (or without) its folder.
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) {
      return fail(ErrorCode::kDisk, "не удалось создать " + utf8_from_path(target.parent_path()) +
                                        ": " + system_error_text(error));
    }
    switch (type) {
      case '0':
      case '\0':
      case '7':
        // The mask drops setuid, setgid and sticky bits and write access for group and others:
        // 04755 becomes 0755, 0664 becomes 0644.
        return write_file(target, *size, static_cast<mode_t>(*mode & 0755));
      case '5':
        return make_directory(target);
      case '2':
        return make_link(target, link, name);
      // Hard links, devices and pipes end up here.
      default:
        return fail(refused("запись «" + name + "» не файл, не папка и не ссылка."));
    }
  }

  Result<void> take_meta(char type, std::uint64_t size) {
    // Checked before the string below is allocated, since the size comes from the archive.
    if (size > kMaxMetaRecord) {
      return fail(refused("служебная запись архива слишком велика."));
    }
    std::string record(size, '\0');
    if (!reader_.read(record.data(), size) || !skip_padding(size)) {
      return fail(refused("архив оборвался."));
    }
    // A global 'g' record is read only to get past it; its values are not used.
    if (type == 'x') {
      read_pax(record, long_name_, long_link_);
    } else if (type == 'L') {
      long_name_ = text_field(record.data(), record.size());
    } else if (type == 'K') {
      long_link_ = text_field(record.data(), record.size());
    }
    return ok();
  }

  bool skip_padding(std::uint64_t size) {
    std::array<char, kBlock> padding{};
    // A size of 1300 leaves 276 bytes in its last block, so 236 follow as padding. The outer
    // remainder turns 512 into 0 when the size is a multiple of the block, and reading 0 bytes
    // succeeds.
    const std::size_t rest = (kBlock - size % kBlock) % kBlock;
    return reader_.read(padding.data(), rest);
  }

  Result<void> skip(std::uint64_t size) {
    std::array<char, kBlock> block{};
    // Rounds up to whole blocks, padding included: 1 byte is 1 block, 513 bytes are 2.
    for (std::uint64_t left = (size + kBlock - 1) / kBlock; left > 0; --left) {
      if (!reader_.read(block.data(), kBlock)) {
        return fail(refused("архив оборвался."));
      }
    }
    return ok();
  }

  Result<void> write_file(const fs::path& target, std::uint64_t size, mode_t mode) {
    // The size the header declares is charged before the file is created, and the sum runs over
    // all files of the archive. A package of exactly max_bytes passes.
    written_ += size;
    if (written_ > limits_.max_bytes) {
      return fail(refused("распакованный пакет больше допустимого."));
    }
    // O_EXCL also fails on an existing link, even a dangling one. The owner's read and write bits
    // are added, so a 0444 entry is created as 0644 at most; the umask can still narrow it.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          mode | S_IRUSR | S_IWUSR);
    if (fd < 0) {
      return fail(errno == EEXIST
                      ? refused("имя «" + utf8_from_path(target.filename()) + "» повторяется.")
                      : disk_failure(target));
    }
    std::array<char, 64 * 1024> buffer{};
    std::uint64_t left = size;
    while (left > 0) {
      const std::size_t piece = std::min<std::uint64_t>(left, buffer.size());
      if (!reader_.read(buffer.data(), piece)) {
        ::close(fd);
        return fail(refused("архив оборвался."));
      }
      if (::write(fd, buffer.data(), piece) != static_cast<ssize_t>(piece)) {
        // The text is made before close, which may change errno.
        auto error = disk_failure(target);
        ::close(fd);
        return fail(error);
      }
      left -= piece;
    }
    // Some file systems report a failed write only on close, so its result decides too.
    if (::close(fd) != 0) {
      return fail(disk_failure(target));
    }
    return skip_padding(size) ? ok() : fail(refused("архив оборвался."));
  }

  Result<void> make_directory(const fs::path& target) {
    // An existing folder is fine: an earlier entry inside it may have made it through
    // create_directories.
    if (::mkdir(target.c_str(), 0755) != 0 && errno != EEXIST) {
      return fail(disk_failure(target));
    }
    struct stat info {};
    // lstat does not follow links, so a link of that name is refused even when it points to a
    // folder.
    if (::lstat(target.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      return fail(refused("имя «" + utf8_from_path(target.filename()) + "» повторяется."));
    }
    return ok();
  }

  Result<void> make_link(const fs::path& target, const std::string& link, const std::string& name) {
    // Without ".." a relative link can only point at or below its own folder.
    if (link.empty() || link.front() == '/' || link == ".." || link.starts_with("../") ||
        link.find("/../") != std::string::npos || link.ends_with("/..")) {
      return fail(refused("ссылка «" + name + "» ведёт за пределы пакета."));
    }
    // symlink does not need its target to exist, so a link may come before the file it names. It
    // fails on a name already taken and replaces nothing.
    if (::symlink(link.c_str(), target.c_str()) != 0) {
      return fail(errno == EEXIST ? refused("имя «" + name + "» повторяется.")
                                  : disk_failure(target));
    }
    return ok();
  }

  Reader& reader_;
  const fs::path into_;
  const UnpackLimits& limits_;
  std::uint64_t written_ = 0;
  // Set by an 'x', 'L' or 'K' record and used up by the next ordinary entry.
  std::optional<std::string> long_name_;
  std::optional<std::string> long_link_;
};

}  // namespace

Result<void> unpack_tar_gz(const fs::path& archive, const fs::path& into,
                           const UnpackLimits& limits) {
  std::unique_ptr<gzFile_s, GzCloser> file(gzopen(archive.c_str(), "rb"));
  if (!file) {
    return fail(ErrorCode::kDisk, "не удалось открыть пакет обновления: " + errno_text(errno));
  }
  // Declared after `file`, whose handle it borrows; both stay alive until run returns, and then
  // the handle is closed on success and failure alike.
  Reader reader(file.get());
  return Unpacker(reader, into, limits).run();
}

}  // namespace hm
