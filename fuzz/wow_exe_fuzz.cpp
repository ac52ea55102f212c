// The Wow.exe scans. The input is laid over an image as long as the real file's patched part,
// one piece at each patched offset, so the fuzzer can reach the patch; both scans run on the
// input as it is and on that image. The patch test agrees with the byte runs it checks, and a
// version found is read from a fixed file-information block that is there in the bytes.
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz_check.hpp"
#include "wow/inspect.hpp"
#include "wow/wow_patch.hpp"

namespace {

using hm::fuzz::check;

bool runs_in_place(std::string_view bytes) {
  for (const auto& run : hm::kInterfacePatch) {
    if (bytes.size() < run.offset + run.patched.size() ||
        bytes.substr(run.offset, run.patched.size()) != run.patched) {
      return false;
    }
  }
  return true;
}

std::uint16_t u16_at(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

void scan(std::string_view bytes) {
  check(hm::has_interface_patch(bytes) == runs_in_place(bytes),
        "the patch test agrees with its byte runs");
  const auto version = hm::find_file_version(bytes);
  if (!version) {
    return;
  }
  // VS_FIXEDFILEINFO: signature, struct version, then the file version as MS (minor, major) and
  // LS (build, patch) words.
  constexpr std::string_view kSignature("\xBD\x04\xEF\xFE", 4);
  const std::size_t at = bytes.find(kSignature);
  check(at != std::string_view::npos && at + 16 <= bytes.size(),
        "a version comes from a whole fixed file-information block");
  const hm::FileVersion expected{u16_at(bytes, at + 10), u16_at(bytes, at + 8),
                                 u16_at(bytes, at + 14), u16_at(bytes, at + 12)};
  check(*version == expected, "the version is the first block's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = hm::fuzz::as_text(data, size);
  scan(input);
  const auto& last = hm::kInterfacePatch.back();
  std::string image(last.offset + last.patched.size(), '\0');
  std::size_t taken = 0;
  for (const auto& run : hm::kInterfacePatch) {
    const std::size_t piece = std::min(run.patched.size(), input.size() - taken);
    std::memcpy(image.data() + run.offset, input.data() + taken, piece);
    taken += piece;
  }
  // Leftover input cuts the image short, so a file too short for the last runs is tried too.
  image.resize(image.size() - (input.size() - taken) % 16);
  scan(image);
  return 0;
}
