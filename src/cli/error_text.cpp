// Failures for scripts and for people.
#include "cli/error_text.hpp"

#include "cli/format.hpp"
#include "cli/printable.hpp"
#include "cli/words.hpp"

namespace hm::cli {

namespace {

// The window's line for a pause: the improvement's own for set_extra, the download's otherwise.
std::string paused_words(std::string_view command, const Json& args) {
  if (command == "set_extra") {
    // A made-up answer with `paused` set sends extra_outcome into its first branch, so `on` has no
    // effect here, and the id is passed where a title would go.
    return extra_outcome(text_of(argument(args, "id")), argument(args, "on") == Json(true),
                         Json{{"paused", true}})
        .message;
  }
  return std::string(word({"answers", "download", "paused"}));
}

// Drops the marker and the spaces after it; text without the marker comes back unchanged. The
// result is a view into the caller's string, which must outlive it.
std::string_view without_auth_marker(std::string_view text) {
  if (!text.starts_with(kAuthMarker)) {
    return text;
  }
  text.remove_prefix(kAuthMarker.size());
  while (text.starts_with(' ')) {
    text.remove_prefix(1);
  }
  return text;
}

}  // namespace

std::string error_output(ResultStyle style, std::string_view command, const Json& args,
                         const Error& error) {
  std::string text;
  if (style == ResultStyle::kJson) {
    // Scripts match on the exact text, so it skips printable() and keeps its markers.
    text = error.text;
  } else if (error.code == ErrorCode::kPaused) {
    text = printable(paused_words(command, args));
  } else if (error.code == ErrorCode::kAuth) {
    text = printable(without_auth_marker(error.text));
  } else {
    text = printable(error.text);
  }
  text += '\n';
  return text;
}

}  // namespace hm::cli
