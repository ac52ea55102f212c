// The catalogue request, its failures and the filters.
#include "extras/catalogue.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "extras/filter.hpp"
#include "site/errors.hpp"
#include "site/http.hpp"
#include "site/site_request.hpp"

namespace hm {

Result<std::vector<Extra>> fetch_catalogue(const Context& context, std::string_view token,
                                           const std::filesystem::path& client_dir) {
  auto http = http_client(context);
  if (!http) {
    return forward(std::move(http));
  }
  auto request = with_token(get_request(site_url(context.realm, kCataloguePath)), token);
  request.max_body = kMaxCatalogueBytes;
  auto reply = http->send(std::move(request));
  const long status = reply ? reply->head.status : reply.error().status_before_body.value_or(0);
  if (status == 404) {
    return std::vector<Extra>{};
  }
  if (status == 401) {
    return fail(session_expired_error());
  }
  auto body = successful_body(std::move(reply));
  if (!body) {
    return fail(document_failure(body.error()));
  }
  auto index = parse_extras_index(*body);
  if (!index) {
    return fail(bad_reply_error(index.error().text));
  }
  std::vector<Extra> accepted;
  std::unordered_set<std::string> ids;
  for (Extra& extra : index->extras) {
    // An id names one improvement in the state file and in the window: the first one offered
    // under it stands, a later one with the same id is a mistake of the catalogue.
    if (validate_extra(extra, context.realm) && fits_client_locales(extra, client_dir) &&
        ids.insert(extra.id).second) {
      accepted.push_back(std::move(extra));
    }
  }
  return accepted;
}

const Extra* find_extra(const std::vector<Extra>& catalogue, std::string_view id) {
  auto found = std::ranges::find(catalogue, id, &Extra::id);
  // The pointer refers into the caller's vector and is valid only while that vector lives
  // unchanged; with duplicate ids the first wins.
  return found == catalogue.end() ? nullptr : &*found;
}

}  // namespace hm
