// Dotted version numbers compared part by part as integers.
#include "update/version.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace hm {

namespace {

// Both versions are split at the dots into integers, and the candidate is checked before the
// running version, so a bad candidate is the one the error names when both are bad. Two good lists
// are brought to equal length and ordered by their first differing number.
std::optional<std::vector<std::uint64_t>> numbers_of(std::string_view version) {
  std::vector<std::uint64_t> numbers;
  while (true) {
    const auto dot = version.find('.');
    const auto part = version.substr(0, dot);
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
    // from_chars stops at a non-digit without an error, so the check of `end` is what rejects
    // "5rc1". An empty part covers "", "1." and "1..2"; a number beyond 64 bits sets `error`.
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
      return std::nullopt;
    }
    numbers.push_back(number);
    if (dot == std::string_view::npos) {
      return numbers;
    }
    version.remove_prefix(dot + 1);
  }
}

}  // namespace

Result<std::strong_ordering> compare_versions(std::string_view candidate,
                                              std::string_view running) {
  auto left = numbers_of(candidate);
  auto right = numbers_of(running);
  for (auto [version, numbers] : {std::pair{candidate, &left}, std::pair{running, &right}}) {
    if (!*numbers) {
      return fail(ErrorCode::kServer,
                  "Неверный номер версии лаунчера «" + std::string(version) + "»: обновления нет.");
    }
  }
  // Without the added zeros "1.2" would order below "1.2.0", because a list that is a prefix of
  // another compares as less.
  left->resize(std::max(left->size(), right->size()));
  right->resize(left->size());
  return *left <=> *right;
}

}  // namespace hm
