// A small reader of the ZIP format as archivers write it for a program bundle: the end record,
// the central directory it points to, and each entry's local header and data, stored or
// deflated (zlib's raw inflate). The central directory is the one account of the entries; a
// local header must repeat its name and method, and a data descriptor after the data is not
// needed.
#include "update/zip_unpack.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <zlib.h>

#include "base/file_names.hpp"
#include "base/path_text.hpp"
#include "base/safe_path.hpp"
#include "base/system_error.hpp"
#include "base/unicode.hpp"

namespace hm {

namespace {

namespace fs = std::filesystem;

// The three signatures are the bytes "PK" and two more, read as little-endian numbers: 50 4B 05 06
// in the file is 0x06054b50 here.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
// Sizes of the fixed part of each record. The name, extra field and comment that follow have
// lengths of their own, so a record's full size is known only after its fixed part is read.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kMaxComment = 0xFFFF;
// The longest central directory read into memory (some 100,000 entries with long names).
constexpr std::uint64_t kMaxDirectory = 64ULL << 20;

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// Traditional and strong encryption, and a masked local header.
constexpr std::uint16_t kEncryptedFlags = 0x0001 | 0x0040 | 0x2000;
constexpr std::uint16_t kUtf8NamesFlag = 0x0800;
// A ZIP64 archive puts this value in a 32-bit field whose real value is kept elsewhere, so it is
// never taken as a size or an offset.
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;
constexpr unsigned kUnixHost = 3;
constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixFile = 0100000;
constexpr std::uint32_t kUnixFolder = 0040000;
constexpr std::uint32_t kUnixLink = 0120000;
constexpr std::uint32_t kDosReparsePoint = 0x400;  // a link or junction on Windows

// The bytes go through unsigned char because a plain char may be negative and would spread its
// sign over the high byte. The value is put together by shifts, so neither the machine's byte
// order nor the alignment of `at` matters: 50 4B gives 0x4B50.
std::uint16_t u16(const char* at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(at);
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t u32(const char* at) {
  return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
}

// A name from the archive as a sentence may quote it.
std::string shown(std::string_view name) {
  return escape_control_characters(to_valid_utf8(name));
}

Error damaged(std::string_view name) {
  return package_refusal("запись «" + shown(name) + "» испорчена.");
}

Error cut_short() {
  return package_refusal("архив оборвался.");
}

// The package file, read at offsets.
class Archive {
 public:
  static Result<Archive> open(const fs::path& path) {
    auto file = open_file_no_follow(path, FileOpening::kRead);
    if (!file) {
      return fail(ErrorCode::kDisk,
                  "не удалось открыть пакет обновления: " + file.error().text + ".");
    }
    // Offsets are C's long, which is 32 bits on Windows: a package is far smaller.
    long size = -1;
    if (std::fseek(file->get(), 0, SEEK_END) == 0) {
      size = std::ftell(file->get());
    }
    // A failed seek leaves -1 here and a failed ftell returns it, so one test covers both, and the
    // cast to unsigned below never sees a negative number.
    if (size < 0) {
      return fail(package_refusal("пакет больше допустимого."));
    }
    return Archive(std::move(*file), static_cast<std::uint64_t>(size));
  }

  [[nodiscard]] std::uint64_t size() const { return size_; }

  // Exactly `size` bytes at `offset`, or false.
  bool read_at(std::uint64_t offset, char* to, std::size_t size) {
    // Written as a subtraction because offset + size could wrap around. With size_ 100 and offset
    // 90, 10 bytes pass and 11 do not. It also keeps the cast to long below exact, as size_ itself
    // came from a long.
    if (offset > size_ || size > size_ - offset) {
      return false;
    }
    return std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(to, 1, size, file_.get()) == size;
  }

 private:
  Archive(FilePtr file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

  FilePtr file_;
  std::uint64_t size_;
};

// One record of the central directory, filled by read_record. The 32-bit fields are enough because
// ZIP64 values are refused there.
struct Entry {
  std::string name;  // as the archive gives it, a folder without its final "/"
  bool folder = false;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t packed = 0;
  std::uint32_t size = 0;
  std::uint32_t local_offset = 0;
  std::string local_name;  // what the local header must repeat
};

struct Directory {
  std::vector<Entry> entries;
  std::uint64_t offset = 0;  // where the entries' data ends
};

// The end record: the last 22 bytes, or a comment after it that runs exactly to the end.
Result<std::uint64_t> find_end(Archive& archive) {
  // The record can start no earlier than its own size plus the longest comment before the end of
  // the file, so at most 65,557 bytes are searched.
  const std::uint64_t tail = std::min<std::uint64_t>(archive.size(), kEndSize + kMaxComment);
  std::string bytes(tail, '\0');
  if (tail < kEndSize || !archive.read_at(archive.size() - tail, bytes.data(), tail)) {
    return fail(package_refusal("пакет не архив ZIP."));
  }
  // Goes backwards from the last place a whole record fits, so the match nearest the end wins. The
  // signature alone could also occur inside a comment, so the comment length must lead exactly to
  // the end. In a 100-byte file with a 10-byte comment the search starts at 78 and stops at 68, as
  // 68 + 22 + 10 = 100.
  for (std::size_t at = tail - kEndSize + 1; at-- > 0;) {
    if (u32(&bytes[at]) == kEndSignature && at + kEndSize + u16(&bytes[at + 20]) == tail) {
      return archive.size() - tail + at;
    }
  }
  return fail(package_refusal("пакет не архив ZIP."));
}

// One central directory record at `at`, checked on its own.
Result<Entry> read_record(std::string_view records, std::size_t& at) {
  // `at` never passes the end of `records`: it starts at 0 and moves only after the whole record
  // was found to fit. The subtractions here and below rely on that, being unsigned.
  if (records.size() - at < kCentralSize || u32(&records[at]) != kCentralSignature) {
    return fail(package_refusal("оглавление архива испорчено."));
  }
  const char* record = &records[at];
  const std::size_t name_length = u16(record + 28);
  // Name, extra field and comment follow the fixed part in this order. A 9-byte name with neither
  // of the others makes a record of 46 + 9 = 55 bytes.
  const std::size_t rest = name_length + u16(record + 30) + u16(record + 32);
  if (records.size() - at - kCentralSize < rest) {
    return fail(package_refusal("оглавление архива испорчено."));
  }
  Entry entry;
  entry.local_name = std::string(records.substr(at + kCentralSize, name_length));
  entry.name = entry.local_name;
  // The high byte tells which system wrote the entry, and so whether the upper half of the
  // attributes is a Unix mode.
  const unsigned host = u16(record + 4) >> 8;
  const std::uint16_t flags = u16(record + 8);
  entry.method = u16(record + 10);
  entry.crc = u32(record + 16);
  entry.packed = u32(record + 20);
  entry.size = u32(record + 24);
  const std::uint32_t attributes = u32(record + 38);
  entry.local_offset = u32(record + 42);
  at += kCentralSize + rest;

  if (entry.packed == kZip64Marker || entry.size == kZip64Marker ||
      entry.local_offset == kZip64Marker || u16(record + 34) != 0) {
    return fail(package_refusal("архив в формате ZIP64 или из нескольких частей."));
  }
  const bool names_in_utf8 = (flags & kUtf8NamesFlag) != 0;
  const bool ascii =
      std::ranges::all_of(entry.name, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Without the UTF-8 flag the encoding of a name is unknown, so only plain ASCII is accepted
  // then. With the flag the bytes must really be UTF-8.
  if (!(ascii || (names_in_utf8 && is_valid_utf8(entry.name)))) {
    return fail(package_refusal("недопустимое имя «" + shown(entry.name) + "»."));
  }
  entry.folder = entry.name.ends_with('/');
  if (entry.folder) {
    entry.name.pop_back();
  }
  // The Unix mode is in the upper 16 bits: 0x81A40000 gives 0100644, whose type bits are 0100000,
  // a regular file. Entries from other hosts get 0, meaning that no type is known.
  const std::uint32_t unix_type = host == kUnixHost ? (attributes >> 16) & kUnixTypeMask : 0;
  // The reparse point bit is in the lower, DOS half of the attributes and is tested whatever the
  // host.
  if (unix_type == kUnixLink || (attributes & kDosReparsePoint) != 0) {
    return fail(package_refusal("запись «" + shown(entry.name) + "» — ссылка."));
  }
  // Type 0 passes, and the final "/" alone then tells folder from file. A known type must agree
  // with that "/".
  if (unix_type != 0 && unix_type != (entry.folder ? kUnixFolder : kUnixFile)) {
    return fail(package_refusal("запись «" + shown(entry.name) + "» не файл и не папка."));
  }
  if (!safe_relative_path(entry.name, NameSystem::kWindows)) {
    return fail(package_refusal("недопустимое имя «" + shown(entry.name) + "»."));
  }
  if ((flags & kEncryptedFlags) != 0) {
    return fail(package_refusal("запись «" + shown(entry.name) + "» зашифрована."));
  }
  if (entry.method != kStored && entry.method != kDeflated) {
    return fail(package_refusal("запись «" + shown(entry.name) + "» сжата неизвестным способом."));
  }
  // The Extractor never reads a folder's data, so a folder that claims some is refused here.
  if (entry.folder && entry.size != 0) {
    return fail(damaged(entry.name));
  }
  return entry;
}

// Two entries for one file on Windows (where letter case does not count), or a file where
// another entry needs a folder, are refused.
Result<void> check_places(const std::vector<Entry>& entries) {
  // Both sets hold name_key forms. `folders` has the folder entries and also every parent that a
  // name implies, so a clash is found whichever entry comes first: file "bin" after "bin/a.dll"
  // fails the test below, and "bin/a.dll" after file "bin" fails the parent test.
  std::set<std::string> files;
  std::set<std::string> folders;
  for (const auto& entry : entries) {
    const std::string key = name_key(entry.name, NameSystem::kWindows);
    // A folder met again is no clash: archives may list "bin/" after a file inside it, or not at
    // all.
    if (files.contains(key) || (!entry.folder && folders.contains(key))) {
      return fail(package_refusal("имя «" + shown(entry.name) + "» повторяется."));
    }
    (entry.folder ? folders : files).insert(key);
    // Visits each proper parent, shortest first: "a/b/c" gives "a", then "a/b".
    for (auto slash = entry.name.find('/'); slash != std::string::npos;
         slash = entry.name.find('/', slash + 1)) {
      const std::string parent = entry.name.substr(0, slash);
      const std::string parent_key = name_key(parent, NameSystem::kWindows);
      if (files.contains(parent_key)) {
        return fail(package_refusal("имя «" + shown(parent) + "» повторяется."));
      }
      folders.insert(parent_key);
    }
  }
  return ok();
}

// Reads the end record, then the whole directory, and checks every entry, the total size and the
// clashes between names. It writes nothing, so a package refused here leaves the staging folder
// untouched.
Result<Directory> read_directory(Archive& archive, const UnpackLimits& limits) {
  auto end = find_end(archive);
  if (!end) {
    return forward(std::move(end));
  }
  std::array<char, kEndSize> record{};
  if (!archive.read_at(*end, record.data(), record.size())) {
    return fail(cut_short());
  }
  const std::uint16_t disk = u16(&record[4]);
  const std::uint16_t directory_disk = u16(&record[6]);
  const std::uint16_t here = u16(&record[8]);
  const std::uint16_t count = u16(&record[10]);
  const std::uint32_t size = u32(&record[12]);
  const std::uint32_t offset = u32(&record[16]);
  // In an archive of one part the entries on this disk are all the entries. The values 0xFFFF and
  // 0xFFFFFFFF say that the real number is in a ZIP64 record.
  if (disk != 0 || directory_disk != 0 || here != count || count == 0xFFFF ||
      size == kZip64Marker || offset == kZip64Marker) {
    return fail(package_refusal("архив в формате ZIP64 или из нескольких частей."));
  }
  if (count > limits.max_entries) {
    return fail(package_refusal("в архиве слишком много файлов."));
  }
  // The sum is taken in 64 bits, since two 32-bit numbers may overflow. The directory must end at
  // or before the end record, and its size is limited before that much memory is taken for it.
  if (std::uint64_t{offset} + size > *end || size > kMaxDirectory) {
    return fail(package_refusal("оглавление архива испорчено."));
  }
  std::string records(size, '\0');
  if (!archive.read_at(offset, records.data(), size)) {
    return fail(cut_short());
  }
  // The directory's offset is kept as the bound that data_offset holds every entry's data to.
  Directory directory{{}, offset};
  std::uint64_t total = 0;
  std::size_t at = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    auto entry = read_record(records, at);
    if (!entry) {
      return forward(std::move(entry));
    }
    // Adds the declared sizes, which Output::put later holds the real bytes to, so the limit works
    // before anything is unpacked. Fewer than 65,536 sizes of 32 bits cannot overflow the 64-bit
    // sum.
    total += entry->size;
    directory.entries.push_back(std::move(*entry));
  }
  // The records must fill the directory's stated size exactly, with no bytes left over after the
  // last one.
  if (at != records.size()) {
    return fail(package_refusal("оглавление архива испорчено."));
  }
  if (total > limits.max_bytes) {
    return fail(package_refusal("распакованный пакет больше допустимого."));
  }
  if (auto placed = check_places(directory.entries); !placed) {
    return forward(std::move(placed));
  }
  return directory;
}

Error write_failure(const fs::path& path, std::string_view why) {
  return {ErrorCode::kDisk,
          "не удалось записать " + utf8_from_path(path) + ": " + std::string(why)};
}

// Writes the checked entries in directory order and stops at the first failure. It keeps
// references to the archive and the directory, so both must outlive it. The two buffers are shared
// by all entries, which go one at a time.
class Extractor {
 public:
  Extractor(Archive& archive, const Directory& directory, fs::path into)
      : archive_(archive), directory_(directory), into_(std::move(into)) {}

  Result<void> run() {
    for (const auto& entry : directory_.entries) {
      const fs::path target = into_ / path_from_utf8(entry.name);
      std::error_code error;
      // A file's parents are made here too, because an archive need not list its folders. A folder
      // that already exists is not an error.
      fs::create_directories(entry.folder ? target : target.parent_path(), error);
      if (error) {
        return fail(ErrorCode::kDisk, "не удалось создать " + utf8_from_path(target) + ": " +
                                          system_error_text(error));
      }
      if (!entry.folder) {
        if (auto written = write_file(entry, target); !written) {
          return written;
        }
      }
    }
    return ok();
  }

 private:
  // Where the entry's data starts, once its local header agrees with the directory.
  Result<std::uint64_t> data_offset(const Entry& entry) {
    std::array<char, kLocalSize> header{};
    if (!archive_.read_at(entry.local_offset, header.data(), header.size())) {
      return fail(cut_short());
    }
    const std::size_t name_length = u16(&header[26]);
    std::string name(name_length, '\0');
    // The name is compared with the raw local_name, which still has a folder's "/" and is not the
    // trimmed name. The tests stop at the first failure, so the name is read only after the fixed
    // part has matched.
    if (u32(header.data()) != kLocalSignature || u16(&header[8]) != entry.method ||
        (u16(&header[6]) & kEncryptedFlags) != 0 ||
        !archive_.read_at(entry.local_offset + kLocalSize, name.data(), name.size()) ||
        name != entry.local_name) {
      return fail(damaged(entry.name));
    }
    // The extra field's length comes from the local header, as it may differ from the one in the
    // directory. A header at offset 0 with a 9-byte name and no extra field puts the data at 39.
    const std::uint64_t start =
        std::uint64_t{entry.local_offset} + kLocalSize + name_length + u16(&header[28]);
    // The packed size is the directory's. Data that would run into the central directory is
    // refused before any of it is read.
    if (start + entry.packed > directory_.offset) {
      return fail(damaged(entry.name));
    }
    return start;
  }

  Result<void> write_file(const Entry& entry, const fs::path& target) {
    auto start = data_offset(entry);
    if (!start) {
      return forward(std::move(start));
    }
    auto opened = open_file_no_follow(target, FileOpening::kReplace);
    if (!opened) {
      return fail(write_failure(target, opened.error().text));
    }
    FilePtr file = std::move(*opened);
    auto copied = copy_data(entry, *start, file.get(), target);
    if (!copied) {
      return copied;
    }
    // Closed by hand because buffered bytes may reach the disk only now, and a full disk would
    // show only in this result. release() gives up ownership first, so FilePtr does not close the
    // file a second time.
    if (std::fclose(file.release()) != 0) {
      return fail(write_failure(target, errno_text(errno)));
    }
    return ok();
  }

  // The entry's bytes into `file`: exactly its size, with its CRC-32.
  Result<void> copy_data(const Entry& entry, std::uint64_t offset, std::FILE* file,
                         const fs::path& target) {
    Output output{entry, file, target};
    // Only two methods can occur here, as read_record refused the others.
    auto copied = entry.method == kStored ? copy_stored(entry, offset, output)
                                          : inflate_into(entry, offset, output);
    if (!copied) {
      return copied;
    }
    // put() stops an entry that is too long. This catches one that ended too early, and one of the
    // right length with wrong bytes.
    if (output.written != entry.size || output.crc != entry.crc) {
      return fail(damaged(entry.name));
    }
    return ok();
  }

  // The one way to the file for both methods: it counts, checksums and writes each piece. An
  // Output serves a single entry, as its count and CRC start afresh with it.
  struct Output {
    const Entry& entry;
    std::FILE* file;
    const fs::path& target;
    std::uint64_t written = 0;
    uLong crc = crc32(0, nullptr, 0);

    Result<void> put(const char* bytes, std::size_t size) {
      written += size;
      // Tested before the write, so a file never grows past its declared size, however much a
      // small deflated entry expands. If the entry declares 100 bytes and a piece brings 65,536,
      // nothing of that piece is written.
      if (written > entry.size) {
        return fail(damaged(entry.name));
      }
      crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size));
      if (std::fwrite(bytes, 1, size, file) != size) {
        return fail(write_failure(target, errno_text(errno)));
      }
      return ok();
    }
  };

  Result<void> copy_stored(const Entry& entry, std::uint64_t offset, Output& output) {
    // Goes by the packed size in pieces of at most 64 KiB: 150,000 bytes are read as 65,536,
    // 65,536 and 18,928. A packed size that differs from the unpacked one is caught by put() or by
    // the final check in copy_data.
    for (std::uint64_t unread = entry.packed; unread > 0;) {
      const std::size_t piece = std::min<std::uint64_t>(unread, input_.size());
      if (!archive_.read_at(offset, input_.data(), piece)) {
        return fail(cut_short());
      }
      offset += piece;
      unread -= piece;
      if (auto put = output.put(input_.data(), piece); !put) {
        return put;
      }
    }
    return ok();
  }

  Result<void> inflate_into(const Entry& entry, std::uint64_t offset, Output& output) {
    z_stream stream{};
    // Negative window bits tell zlib to expect raw deflate data, without its own header and
    // checksum. That is how ZIP stores it, and why the CRC is computed in Output.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
      return fail(damaged(entry.name));
    }
    // The loop is a method of its own so that each of its early returns still comes back to
    // inflateEnd, which frees zlib's state.
    auto result = inflate_stream(entry, offset, stream, output);
    inflateEnd(&stream);
    return result;
  }

  // The raw deflate stream must end exactly where the entry's packed bytes do.
  Result<void> inflate_stream(const Entry& entry, std::uint64_t offset, z_stream& stream,
                              Output& output) {
    std::uint64_t unread = entry.packed;
    for (int status = Z_OK; status != Z_STREAM_END;) {
      if (stream.avail_in == 0) {
        if (unread == 0) {
          return fail(damaged(entry.name));
        }
        const std::size_t piece = std::min<std::uint64_t>(unread, input_.size());
        if (!archive_.read_at(offset, input_.data(), piece)) {
          return fail(cut_short());
        }
        offset += piece;
        unread -= piece;
        stream.next_in = reinterpret_cast<Bytef*>(input_.data());
        stream.avail_in = static_cast<uInt>(piece);
      }
      // The whole output buffer is offered again each round, because put() has already taken what
      // the last round produced.
      stream.next_out = reinterpret_cast<Bytef*>(output_.data());
      stream.avail_out = static_cast<uInt>(output_.size());
      status = inflate(&stream, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END) {
        return fail(damaged(entry.name));
      }
      // avail_out is the room left over, so the difference is what this round produced: 65,536
      // less 60,000 left is 5,536 bytes.
      if (auto put = output.put(output_.data(), output_.size() - stream.avail_out); !put) {
        return put;
      }
    }
    if (unread != 0 || stream.avail_in != 0) {
      return fail(damaged(entry.name));
    }
    return ok();
  }

  Archive& archive_;
  const Directory& directory_;
  const fs::path into_;
  std::vector<char> input_ = std::vector<char>(64 * 1024);
  std::vector<char> output_ = std::vector<char>(64 * 1024);
};

}  // namespace

// The directory is read and checked in full before the Extractor writes its first file. Damage in
// an entry's local header or data shows only while extracting, when earlier entries are already on
// disk.
Result<void> unpack_zip(const fs::path& archive, const fs::path& into, const UnpackLimits& limits) {
  auto file = Archive::open(archive);
  if (!file) {
    return forward(std::move(file));
  }
  auto directory = read_directory(*file, limits);
  if (!directory) {
    return forward(std::move(directory));
  }
  return Extractor(*file, *directory, into).run();
}

}  // namespace hm
