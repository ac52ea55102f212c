// Deflate for the tests' package fixtures (see deflate.hpp).
#include "support/deflate.hpp"

#include <stdexcept>

#include <zlib.h>

namespace hm::test {

// Compresses all the bytes with a single zlib call into a buffer sized beforehand, then trims it
// to the length written; anything but a finished stream throws.
std::string deflate_bytes(std::string_view bytes, DeflateWrapping wrapping) {
  // Zlib reads the wrapping from this number: -15 gives raw deflate, 15 + 16 = 31 a gzip header
  // and trailer.
  const int window_bits = wrapping == DeflateWrapping::kRaw ? -MAX_WBITS : MAX_WBITS + 16;
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
    throw std::runtime_error("deflate failed");
  }
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace hm::test
