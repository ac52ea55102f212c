// ustar headers with their checksum, written by hand; zlib compresses the whole in memory.
#include "support/tar_gz.hpp"

#include <cstdio>
#include <fstream>

#include "support/deflate.hpp"

namespace hm::test {

namespace {

// Replaces as many bytes as it writes, so a header block stays 512 bytes long while the text ends
// inside it.
void put(std::string& block, std::size_t at, std::string_view text) {
  block.replace(at, text.size(), text);
}

// Pads with zeros to width - 1 digits, leaving the field's last byte as it was: octal(0644, 8)
// gives "0000644". A value with more digits is not shortened.
std::string octal(std::uint64_t value, std::size_t width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(width - 1),
                static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

void TarGz::header(char type, std::string_view name, std::uint64_t size, unsigned mode,
                   std::string_view link) {
  std::string block(512, '\0');
  put(block, 0, name.substr(0, 100));
  put(block, 100, octal(mode, 8));
  put(block, 108, octal(0, 8));
  put(block, 116, octal(0, 8));
  put(block, 124, octal(size, 12));
  put(block, 136, octal(0, 12));
  // The checksum counts its own field as eight spaces, so they must be in place before the sum is
  // taken.
  put(block, 148, "        ");
  block[156] = type;
  put(block, 157, link.substr(0, 100));
  put(block, 257, "ustar");
  put(block, 263, "00");
  unsigned sum = 0;
  for (unsigned char c : block) {
    sum += c;
  }
  // Six digits replace the first six spaces and the last two end the field. The largest possible
  // sum, 512 * 255, still fits in six octal digits.
  put(block, 148, octal(sum, 7));
  tar_ += block;
}

void TarGz::content(std::string_view bytes) {
  tar_ += bytes;
  // The outer remainder keeps a full block from gaining an empty one: 5 bytes get 507 zeros, 512
  // get none.
  tar_.append((512 - bytes.size() % 512) % 512, '\0');
}

TarGz& TarGz::file(std::string_view name, std::string_view bytes, unsigned mode) {
  header('0', name, bytes.size(), mode, {});
  content(bytes);
  return *this;
}

TarGz& TarGz::directory(std::string_view name) {
  header('5', name, 0, 0755, {});
  return *this;
}

TarGz& TarGz::symlink(std::string_view name, std::string_view target) {
  header('2', name, 0, 0777, target);
  return *this;
}

TarGz& TarGz::entry(char type, std::string_view name, std::string_view link) {
  header(type, name, 0, 0644, link);
  return *this;
}

TarGz& TarGz::pax_path(std::string_view name) {
  std::string record = " path=" + std::string(name) + "\n";
  // The record's length counts its own digits.
  std::size_t length = record.size() + 1;
  // A 91-byte name makes a 98-byte record. The length starts at 99, but two digits make 100 and
  // three make 101, so the loop stops at 101.
  while (std::to_string(length).size() + record.size() != length) {
    ++length;
  }
  record = std::to_string(length) + record;
  header('x', "PaxHeader", record.size(), 0644, {});
  content(record);
  return *this;
}

TarGz& TarGz::cut_after(std::size_t bytes) {
  tar_.resize(bytes);
  ended_ = false;
  return *this;
}

std::string TarGz::gzip() const {
  // The end blocks go on a copy, so more entries can be added after a call.
  const std::string whole = ended_ ? tar_ + std::string(1024, '\0') : tar_;
  return deflate_bytes(whole, DeflateWrapping::kGzip);
}

void TarGz::write(const std::filesystem::path& path) const {
  std::ofstream(path, std::ios::binary) << gzip();
}

}  // namespace hm::test
