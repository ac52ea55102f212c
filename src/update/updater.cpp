// The bundle updater: the description over the site's HTTPS client, the package verified while it
// downloads beside the install, and only a verified package unpacked.
#include "update/updater.hpp"

#include "base/path_text.hpp"
#include "site/errors.hpp"
#include "update/bundle_install.hpp"
#include "update/first_start.hpp"

namespace hm {

namespace {

// The most a legacy ("Ed") package may be: it is held in memory for its check.
constexpr std::uint64_t kLegacyPackageLimit = 256ULL << 20;

}  // namespace

BundleUpdater::BundleUpdater(Context& context, std::optional<BundleLayout> layout)
    : context_(context), layout_(std::move(layout)) {}

Result<std::optional<UpdateOffer>> BundleUpdater::check() {
  if (!layout_ || context_.realm.updater_key.empty()) {
    return std::optional<UpdateOffer>();
  }
  auto http = http_client(context_);
  if (!http) {
    return forward(std::move(http));
  }
  auto reply = http->send(get_request(context_.realm.update_description_url));
  if (!reply) {
    return fail(network_error(reply.error()));
  }
  if (reply->head.status != 200) {
    return fail(server_error(reply->head.status, reply->body));
  }
  auto offer =
      read_update_description(reply->body, context_.realm.version, context_.realm.site_origin);
  if (offer && *offer && skip_once(*layout_, (*offer)->version)) {
    return std::optional<UpdateOffer>();  // the version that failed its first start, once
  }
  return offer;
}

Result<void> BundleUpdater::download_and_install(const UpdateOffer& offer,
                                                 const PieceSink& on_piece) {
  if (!layout_) {
    return fail(ErrorCode::kRefused, "лаунчер установлен не из архива для одного игрока.");
  }
  auto key = parse_minisign_key(context_.realm.updater_key);
  if (!key) {
    return forward(std::move(key));
  }
  auto signature = parse_minisign_signature(offer.signature);
  if (!signature) {
    return forward(std::move(signature));
  }
  auto verifier = MinisignVerifier::start(*key, std::move(*signature), kLegacyPackageLimit);
  if (!verifier) {
    return forward(std::move(verifier));
  }
  auto http = http_client(context_);
  if (!http) {
    return forward(std::move(http));
  }
  const auto package = layout_->root / path_from_utf8(".package-" + offer.version + ".tar.gz");
  std::error_code error;
  std::filesystem::create_directories(layout_->root, error);
  auto installed =
      and_then(download_package({*http, offer.url, package, *verifier, on_piece}),
               [&] { return install_bundle(context_.platform, *layout_, package, offer.version); });
  std::filesystem::remove(package, error);
  return installed;
}

void BundleUpdater::restart() {
  context_.platform.request_restart();
}

}  // namespace hm
