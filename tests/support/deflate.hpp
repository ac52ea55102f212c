// Deflate for the tests' package fixtures: the bytes compressed in one go, as raw deflate (a zip
// entry) or wrapped as gzip (a .tar.gz).
#pragma once

#include <string>
#include <string_view>

namespace hm::test {

enum class DeflateWrapping { kRaw, kGzip };

std::string deflate_bytes(std::string_view bytes, DeflateWrapping wrapping);

}  // namespace hm::test
