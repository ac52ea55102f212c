// minisign's formats: a public key line is Base64 of "Ed" ‖ key id ‖ Ed25519 key; a signature
// line is Base64 of the algorithm ‖ key id ‖ Ed25519 signature, followed by the trusted comment
// and the global signature over signature ‖ trusted comment.
#include "update/minisign.hpp"

#include <algorithm>
#include <vector>

#include "update/base64.hpp"

namespace hm {

namespace {

// Reads minisign's Base64 texts into fixed-size arrays and checks a package against them piece by
// piece. Both parsers cut their text with lines_of, decode the Base64 lines and compare exact
// sizes before copy_bytes takes a fixed range. MinisignVerifier::start settles the key id and the
// trusted comment before a package byte is needed. Then update takes the pieces in order, and
// finish, called once after the last piece, gives the verdict on the package itself. The
// signature's prehashed flag decides on both calls whether a running digest or the collected bytes
// are used.
constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// The views point into `text`, which must outlive them. A final newline adds no line, so "a\nb\n"
// gives two, but a blank line counts: "a\n\n" also gives two. The parsers compare exact counts, so
// an extra blank line at the end makes them refuse.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// Takes the first N bytes and does not look at the length of `from`, so callers check sizes
// beforehand.
template <std::size_t N>
void copy_bytes(std::array<unsigned char, N>& to, std::string_view from) {
  std::copy_n(reinterpret_cast<const unsigned char*>(from.data()), N, to.begin());
}

Error unreadable_signature() {
  return {ErrorCode::kFailed, "подпись пакета не читается."};
}

Error bad_signature() {
  return {ErrorCode::kFailed, "подпись пакета не сходится с ключом обновлений."};
}

}  // namespace

Result<MinisignKey> parse_minisign_key(std::string_view configured) {
  const Error unusable{ErrorCode::kInternal, "ключ обновлений этой сборки не читается."};
  auto file = base64_decode(configured);
  if (!file) {
    return fail(unusable);
  }
  auto lines = lines_of(*file);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedPrefix)) {
    return fail(unusable);
  }
  auto bytes = base64_decode(lines[1]);
  // 42 = 2 (algorithm) + 8 (key id) + 32 (key), the ranges copied below.
  if (!bytes || bytes->size() != 42 || !bytes->starts_with("Ed")) {
    return fail(unusable);
  }
  MinisignKey key;
  copy_bytes(key.id, std::string_view(*bytes).substr(2, 8));
  copy_bytes(key.public_key, std::string_view(*bytes).substr(10, 32));
  return key;
}

Result<MinisignSignature> parse_minisign_signature(std::string_view text) {
  auto lines = lines_of(text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return fail(unreadable_signature());
  }
  auto signature_bytes = base64_decode(lines[1]);
  auto global_bytes = base64_decode(lines[3]);
  // 74 = 2 (algorithm) + 8 (key id) + 64 (signature). The global signature is bare: 64 bytes with
  // no algorithm or id before them.
  if (!signature_bytes || signature_bytes->size() != 74 || !global_bytes ||
      global_bytes->size() != 64) {
    return fail(unreadable_signature());
  }
  MinisignSignature signature;
  const std::string_view algorithm = std::string_view(*signature_bytes).substr(0, 2);
  if (algorithm != "ED" && algorithm != "Ed") {
    return fail(ErrorCode::kFailed, "подпись пакета сделана неизвестным алгоритмом.");
  }
  signature.prehashed = algorithm == "ED";
  copy_bytes(signature.key_id, std::string_view(*signature_bytes).substr(2, 8));
  copy_bytes(signature.signature, std::string_view(*signature_bytes).substr(10, 64));
  // The prefix is cut together with its space, because the global signature covers only the text
  // after it.
  signature.trusted_comment = lines[2].substr(kTrustedPrefix.size());
  copy_bytes(signature.global_signature, *global_bytes);
  return signature;
}

MinisignVerifier::MinisignVerifier(const MinisignKey& key, MinisignSignature signature,
                                   std::uint64_t legacy_limit)
    : key_(key), signature_(std::move(signature)), legacy_limit_(legacy_limit) {}

MinisignVerifier::MinisignVerifier(MinisignVerifier&&) noexcept = default;
MinisignVerifier& MinisignVerifier::operator=(MinisignVerifier&&) noexcept = default;
MinisignVerifier::~MinisignVerifier() = default;

Result<MinisignVerifier> MinisignVerifier::start(const MinisignKey& key,
                                                 MinisignSignature signature,
                                                 std::uint64_t legacy_limit) {
  if (signature.key_id != key.id) {
    return fail(ErrorCode::kFailed, "пакет подписан не ключом обновлений.");
  }
  // The raw 64 signature bytes come first, then the comment, in the order they were signed. This
  // must be built before `signature` is moved into the verifier.
  std::string signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment += signature.trusted_comment;
  if (!ed25519_verifies(key.public_key, signature.global_signature, signed_comment)) {
    return fail(ErrorCode::kFailed, "доверенный комментарий подписи не сходится с ключом.");
  }
  MinisignVerifier verifier(key, std::move(signature), legacy_limit);
  // Only the prehashed form has a digest; for a legacy signature blake2b_ stays empty and update
  // and finish must not touch it.
  if (verifier.signature_.prehashed) {
    auto digest = Blake2b512::start();
    if (!digest) {
      return forward(std::move(digest));
    }
    verifier.blake2b_ = std::move(*digest);
  }
  return verifier;
}

Result<void> MinisignVerifier::update(std::string_view piece) {
  if (signature_.prehashed) {
    blake2b_->update(piece);
    return ok();
  }
  // Checked before the append, so the memory held never passes the limit. A package of exactly
  // legacy_limit_ bytes is still accepted.
  if (legacy_bytes_.size() + piece.size() > legacy_limit_) {
    return fail(ErrorCode::kFailed, "пакет со старой подписью слишком велик для проверки.");
  }
  legacy_bytes_ += piece;
  return ok();
}

Result<void> MinisignVerifier::finish() {
  // What was signed: the 64 digest bytes for "ED", the whole package for "Ed". Either way the
  // verifier's state is used up here.
  std::string message;
  if (signature_.prehashed) {
    const Blake2b512Digest digest = blake2b_->finish();
    message.assign(digest.begin(), digest.end());
  } else {
    message = std::move(legacy_bytes_);
  }
  if (!ed25519_verifies(key_.public_key, signature_.signature, message)) {
    return fail(bad_signature());
  }
  return ok();
}

}  // namespace hm
