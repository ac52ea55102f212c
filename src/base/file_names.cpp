// The safe name rule of both systems, and Windows' case-blind comparison of names.
#include "base/file_names.hpp"

#include <algorithm>
#include <array>

#include "base/unicode.hpp"

namespace hm {

namespace {

char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The part of a component Windows reads as a device name: up to the first "." (an extension
// does not make "nul.txt" a file), without the spaces before it ("nul .txt" is NUL too), in
// upper case.
std::string device_part(std::string_view component) {
  std::string part(component.substr(0, component.find('.')));
  while (!part.empty() && part.back() == ' ') {
    part.pop_back();
  }
  std::ranges::transform(part, part.begin(), ascii_upper);
  return part;
}

bool is_device_name(std::string_view component) {
  static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
  // COM and LPT with a digit, or with a superscript one, two or three (as UTF-8).
  static constexpr std::array<std::string_view, 3> kSuperscripts{"\u00B9", "\u00B2", "\u00B3"};
  const std::string part = device_part(component);
  if (std::ranges::find(kPlain, part) != kPlain.end()) {
    return true;
  }
  if (!part.starts_with("COM") && !part.starts_with("LPT")) {
    return false;
  }
  const std::string_view number = std::string_view(part).substr(3);
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') ||
         std::ranges::find(kSuperscripts, number) != kSuperscripts.end();
}

bool windows_component_ok(std::string_view component) {
  return component.find_first_of("<>\"|?*") == std::string_view::npos && component.back() != '.' &&
         component.back() != ' ' && !is_device_name(component);
}

// The upper case of a letter of the Latin (up to Latin Extended-A), Greek, Cyrillic and
// Armenian blocks and of the full-width Latin letters; any other code point as it is.
char32_t upper_case(char32_t c) {
  auto in = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
  const bool odd = (c & 1) != 0;
  if (in('a', 'z') || (in(0xE0, 0xFE) && c != 0xF7) || in(0x3B1, 0x3C1) || in(0x3C3, 0x3CB) ||
      in(0x430, 0x44F) || in(0xFF41, 0xFF5A)) {
    return c - 0x20;
  }
  // Pairs with the capital first: Ā ā … Ķ ķ, Ŋ ŋ … Ŷ ŷ,
  // Ѡ ѡ … Ҁ ҁ, Ҋ ҋ … Ҿ ҿ, Ӑ ӑ … Ԯ ԯ.
  if (odd && (in(0x100, 0x12F) || in(0x132, 0x137) || in(0x14A, 0x177) || in(0x460, 0x481) ||
              in(0x48A, 0x4BF) || in(0x4D0, 0x52F))) {
    return c - 1;
  }
  // Pairs with the capital at the odd code point: Ĺ ĺ … Ň ň, Ź ź … Ž ž, Ӂ ӂ … Ӎ ӎ.
  if (!odd && (in(0x13A, 0x148) || in(0x17A, 0x17E) || in(0x4C2, 0x4CE))) {
    return c - 1;
  }
  if (in(0x450, 0x45F)) {
    return c - 0x50;  // ѐ … џ
  }
  if (in(0x561, 0x586)) {
    return c - 0x30;  // Armenian
  }
  if (in(0x3AD, 0x3AF)) {
    return c - 37;  // έ ή ί
  }
  if (in(0x3CD, 0x3CE)) {
    return c - 63;  // ύ ώ
  }
  switch (c) {
    case 0xFF:
      return 0x178;  // ÿ
    case 0x3AC:
      return 0x386;  // ά
    case 0x3C2:
      return 0x3A3;  // final sigma
    case 0x3CC:
      return 0x38C;  // ό
    case 0x4CF:
      return 0x4C0;  // palochka
    default:
      return c;
  }
}

}  // namespace

bool safe_relative_path(std::string_view name, NameSystem system) {
  if (name.empty() || name.find_first_of("\\:") != std::string_view::npos ||
      has_control_character(name)) {
    return false;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t slash = name.find('/', start);
    std::string_view component = name.substr(start, slash - start);
    if (component.empty() || component == "." || component == "..") {
      return false;
    }
    if (system == NameSystem::kWindows && !windows_component_ok(component)) {
      return false;
    }
    if (slash == std::string_view::npos) {
      return true;
    }
    start = slash + 1;
  }
}

std::string name_key(std::string_view name, NameSystem system) {
  if (system == NameSystem::kLinux) {
    return std::string(name);
  }
  std::string key;
  key.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const std::optional<CodePoint> point = decode_utf8(name, i);
    if (!point) {
      key += name[i++];  // not UTF-8: compared as the byte it is
      continue;
    }
    append_utf8(key, upper_case(point->value));
    i += point->length;
  }
  return key;
}

}  // namespace hm
