// The updater: what the self_update command asks of it (check, download and install with a
// count per piece, restart), and the one for a per-user bundle install of this build.
#pragma once

#include <optional>

#include "base/result.hpp"
#include "core/context.hpp"
#include "platform/bundle_layout.hpp"
#include "update/description.hpp"
#include "update/package_download.hpp"

namespace hm {

class Updater {
 public:
  virtual ~Updater() = default;
  // The newer build the description offers, or nothing. The error text is shown as it is.
  virtual Result<std::optional<UpdateOffer>> check() = 0;
  // Downloads, verifies and installs the offer, telling `on_piece` of every piece received. The
  // error text is the reason, without a prefix.
  virtual Result<void> download_and_install(const UpdateOffer& offer,
                                            const PieceSink& on_piece) = 0;
  virtual void restart() = 0;
};

// Updates the bundle install the program runs from. A run from anywhere else (a package
// manager's install, a build tree), or a build without an updater key, finds no update and asks
// nothing of the site.
class BundleUpdater final : public Updater {
 public:
  // `layout`: where the running program is installed, when it is a bundle install.
  BundleUpdater(Context& context, std::optional<BundleLayout> layout);

  Result<std::optional<UpdateOffer>> check() override;
  Result<void> download_and_install(const UpdateOffer& offer, const PieceSink& on_piece) override;
  void restart() override;

 private:
  Context& context_;
  std::optional<BundleLayout> layout_;
};

}  // namespace hm
