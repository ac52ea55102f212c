// The sample client's files: content from a SplitMix64 stream seeded by each file's name.
#include "realm/sample_client.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "realm/plain_write.hpp"
#include "wow/wow_patch.hpp"

namespace hm::realm {

namespace {

constexpr std::uint64_t kSeed = 0x486F6C6C6F776D65;  // "Hollowme"
constexpr std::size_t kSmallFiles = 200;
constexpr std::uint64_t kSmallFileCeiling = 16 * 1024;

// The whole state is one 64-bit word, and the unsigned arithmetic wraps by design. Equal seeds
// give equal sequences.
struct SplitMix64 {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }
};

std::uint64_t seed_of(std::string_view name) {
  std::uint64_t hash = 0xCBF29CE484222325;
  // FNV-1a over the name; reading the characters as unsigned keeps bytes above 127 from being
  // sign-extended.
  for (unsigned char c : name) {
    hash = (hash ^ c) * 0x100000001B3;
  }
  return hash ^ kSeed;
}

// A file of `size` pseudo-random bytes, written in 1 MiB pieces.
hm::Result<void> write_filler(const std::filesystem::path& dir, std::string_view name,
                              std::uint64_t size) {
  return write_stream(dir / name, [&](std::ostream& out) {
    SplitMix64 random{seed_of(name)};
    // Counted in 8-byte words, at most 131,072 of them. The extra one covers a remainder: 10 bytes
    // need two words.
    std::vector<std::uint64_t> piece(std::min<std::uint64_t>(size / 8 + 1, 1 << 17));
    for (std::uint64_t left = size; left > 0 && out;) {
      std::uint64_t count = std::min<std::uint64_t>(left, piece.size() * sizeof(std::uint64_t));
      // Rounds up to whole words, of which only `count` bytes are written.
      for (std::size_t i = 0; i < (count + 7) / 8; ++i) {
        piece[i] = random.next();
      }
      out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(count));
      left -= count;
    }
  });
}

// Stores the low byte first, so 0x0334 becomes 34 03. The caller makes sure that `at` + 1 lies
// inside the string.
void put_u16(std::string& bytes, std::uint64_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

void put_u32(std::string& bytes, std::uint64_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// The first byte of Wow.exe that the sample sets after the "MZ": the loader hook's.
std::uint64_t first_set_byte() {
  std::uint64_t first = kExeVersionOffset - 40;
  for (const auto& sites : {std::span<const hm::ExeBytes>(hm::kInterfacePatch),
                            std::span<const hm::ExeBytes>(hm::kAwesomeWotlkLoader)}) {
    for (const hm::ExeBytes& site : sites) {
      first = std::min<std::uint64_t>(first, site.offset);
    }
  }
  return first;
}

// Mostly zeros after `program` (an "MZ" stub without one): the VS_VERSION_INFO resource with
// version 3.3.5.12340, the six byte sites of the interface patch and (patched) the
// AwesomeWotlkLib.dll loader.
std::string wow_exe(bool patched, std::string_view program) {
  std::string bytes(kExeSize, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  std::copy(program.begin(), program.end(), bytes.begin());
  std::uint64_t info = kExeVersionOffset - 40;  // the VS_VERSIONINFO header before the block
  put_u16(bytes, info, 0x0334);                 // wLength
  put_u16(bytes, info + 2, 0x34);               // wValueLength: sizeof(VS_FIXEDFILEINFO)
  constexpr std::u16string_view kKey = u"VS_VERSION_INFO";
  for (std::size_t i = 0; i < kKey.size(); ++i) {
    put_u16(bytes, info + 6 + 2 * i, kKey[i]);
  }
  std::uint64_t fixed = kExeVersionOffset;
  put_u32(bytes, fixed, 0xFEEF04BD);
  put_u32(bytes, fixed + 4, 0x00010000);
  put_u32(bytes, fixed + 8, (3u << 16) | 3u);       // file version 3.3
  put_u32(bytes, fixed + 12, (5u << 16) | 12340u);  // .5.12340
  put_u32(bytes, fixed + 16, (3u << 16) | 3u);      // product version, the same
  put_u32(bytes, fixed + 20, (5u << 16) | 12340u);
  for (const hm::ExeBytes& site : hm::kInterfacePatch) {
    std::string_view value = patched ? site.patched : site.stock;
    std::memcpy(bytes.data() + site.offset, value.data(), value.size());
  }
  if (patched) {  // a client from the server also loads AwesomeWotlkLib.dll
    for (const hm::ExeBytes& site : hm::kAwesomeWotlkLoader) {
      std::memcpy(bytes.data() + site.offset, site.patched.data(), site.patched.size());
    }
  }
  return bytes;
}

struct Share {
  std::string_view name;
  std::uint64_t weight;
};

constexpr Share kArchives[] = {
    {"Data/common.MPQ", 30},   {"Data/common-2.MPQ", 15}, {"Data/expansion.MPQ", 20},
    {"Data/lichking.MPQ", 20}, {"Data/patch.MPQ", 8},     {"Data/patch-2.MPQ", 4},
    {"Data/patch-3.MPQ", 3},
};
constexpr Share kLocaleArchives[] = {
    {"Data/ruRU/locale-ruRU.MPQ", 7},
    {"Data/ruRU/patch-ruRU.MPQ", 3},
};

// Writes `budget` bytes spread over the files by weight; the last takes what rounding leaves.
template <std::size_t N>
hm::Result<void> write_shares(const std::filesystem::path& dir, const Share (&shares)[N],
                              std::uint64_t budget) {
  std::uint64_t weights = 0;
  for (const Share& share : shares) {
    weights += share.weight;
  }
  std::uint64_t left = budget;
  for (std::size_t i = 0; i < N; ++i) {
    // Dividing first keeps the product within the budget. With weights adding up to 100, a budget
    // of 1055 gives 10 bytes per unit: the first archive gets 300 and the last, of weight 3, gets
    // the remaining 85.
    std::uint64_t size = i + 1 == N ? left : budget / weights * shares[i].weight;
    left -= size;
    if (auto written = write_filler(dir, shares[i].name, size); !written) {
      return written;
    }
  }
  return hm::ok();
}

}  // namespace

hm::Result<void> write_sample_client(const std::filesystem::path& dir, std::uint64_t size_bytes,
                                     bool patched, std::string_view program) {
  if (program.size() > first_set_byte()) {
    return hm::fail("a program of " + std::to_string(program.size()) +
                    " bytes reaches the bytes the sample Wow.exe sets");
  }
  if (auto written = write_plain(dir / "Wow.exe", wow_exe(patched, program)); !written) {
    return written;
  }
  constexpr std::string_view kRealmlist = "set realmlist 127.0.0.1\r\n";
  if (auto written = write_plain(dir / "Data/ruRU/realmlist.wtf", kRealmlist); !written) {
    return written;
  }
  std::uint64_t rest =
      size_bytes > kExeSize + kRealmlist.size() ? size_bytes - kExeSize - kRealmlist.size() : 0;
  std::uint64_t small_each = std::min(rest / 20 / kSmallFiles, kSmallFileCeiling);
  SplitMix64 sizes{kSeed};
  std::uint64_t small_total = 0;
  for (std::size_t i = 0; i < kSmallFiles; ++i) {
    // Between half and one and a half times the average, at least one byte.
    std::uint64_t size = small_each / 2 + sizes.next() % (small_each + 1) + 1;
    std::string name = "Interface/Sample/file-" + std::to_string(1000 + i).substr(1) + ".dat";
    if (auto written = write_filler(dir, name, size); !written) {
      return written;
    }
    small_total += size;
  }
  rest = rest > small_total ? rest - small_total : 0;
  if (auto written = write_shares(dir, kLocaleArchives, rest / 10); !written) {
    return written;
  }
  return write_shares(dir, kArchives, rest - rest / 10);
}

}  // namespace hm::realm
