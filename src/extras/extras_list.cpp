// The list of improvements for the page.
#include "extras/extras_list.hpp"

#include "extras/catalogue.hpp"
#include "wow/local_state.hpp"

namespace hm {

// Joins the catalogue and the local state into rows, working from one copy of the settings and
// loading the state before the catalogue is fetched; a failed fetch gives an error instead of
// rows.
Result<std::vector<ExtraItem>> list_extras(Context& context) {
  const Config config = context.state.config();
  if (!config.token) {
    return std::vector<ExtraItem>{};
  }
  const auto client = client_dir(context.platform, config);
  const LocalState state = load_state(client);
  return transform(fetch_catalogue(context, *config.token, client),
                   [&](std::vector<Extra> catalogue) {
                     return extra_items(catalogue, state, config.own_client, context.platform);
                   });
}

}  // namespace hm
