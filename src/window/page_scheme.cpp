// The app:// handler: one packed file per request, looked up in the page bundle.
#include "window/page_scheme.hpp"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <string_view>

#include "window/page_policy.hpp"

namespace hm::window {

namespace {

// Answers WebKit's requests for the page scheme from GResource data held in the process.
// register_page_scheme hands WebKit the serve callback with the policy text; serve turns each
// address into a resource path and replies with the bytes and their headers, or ends the request
// here with a not-found error.
void refuse(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not part of the page");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* policy = static_cast<const std::string*>(data);
  const auto path = packed_path(kWebKitPageOrigin, webkit_uri_scheme_request_get_uri(request));
  GBytes* bytes =
      path ? g_resources_lookup_data(path->c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr)
           : nullptr;
  // An address that maps to no path and a path with no resource both arrive here as null, so past
  // this point path may be dereferenced.
  if (bytes == nullptr) {
    refuse(request);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  // With headers given, WebKit takes the type from them rather than from set_content_type.
  const std::string type(mime_type_for(*path));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These drop this function's own references; the response keeps the stream, and the stream the
  // bytes, while WebKit reads them.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_page_scheme(WebKitWebContext* web, std::string policy) {
  const std::string scheme(kPageScheme);
  // Requests arrive after this function has returned, so the policy moves to the heap, and the
  // last callback deletes it when WebKit drops the registration.
  webkit_web_context_register_uri_scheme(
      web, scheme.c_str(), serve, new std::string(std::move(policy)),
      [](gpointer data) { delete static_cast<std::string*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace hm::window
