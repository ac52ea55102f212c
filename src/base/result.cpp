// The names of the error codes, as the bridge and the terminal's --json output send them.
#include "base/result.hpp"

namespace hm {

std::string_view code_name(ErrorCode code) {
  switch (code) {
    case ErrorCode::kFailed:
      return "failed";
    case ErrorCode::kUsage:
      return "usage";
    case ErrorCode::kAuth:
      return "auth";
    case ErrorCode::kPaused:
      return "paused";
    case ErrorCode::kBusy:
      return "busy";
    case ErrorCode::kHash:
      return "hash";
    case ErrorCode::kNetwork:
      return "network";
    case ErrorCode::kServer:
      return "server";
    case ErrorCode::kDisk:
      return "disk";
    case ErrorCode::kConflict:
      return "conflict";
    case ErrorCode::kRefused:
      return "refused";
    case ErrorCode::kUnavailable:
      return "unavailable";
    case ErrorCode::kInternal:
      return "internal";
  }
  return "failed";
}

}  // namespace hm
