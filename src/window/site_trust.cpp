// Taking a dev realm's certificate for the web view: one TLS handshake with the site, the
// certificate it shows checked against the extra CA and the site's host.
#include "window/site_trust.hpp"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace hm::window {

namespace {

// Seconds the handshake with the site may take.
constexpr guint kHandshakeTimeout = 5;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct Probe {
  GTlsCertificate* ca;
  GSocketConnectable* identity;
  GObjectPtr<GTlsCertificate> proven;
};

// The site's certificate is taken only when the extra CA proves it for the site's host.
gboolean on_accept_certificate(GTlsConnection* /*connection*/, GTlsCertificate* peer,
                               GTlsCertificateFlags /*errors*/, gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  if (g_tls_certificate_verify(peer, probe->identity, probe->ca) != 0) {
    return FALSE;
  }
  probe->proven.reset(G_TLS_CERTIFICATE(g_object_ref(peer)));
  return TRUE;
}

void on_client_event(GSocketClient* /*client*/, GSocketClientEvent event,
                     GSocketConnectable* /*connectable*/, GIOStream* connection, gpointer data) {
  if (event == G_SOCKET_CLIENT_TLS_HANDSHAKING) {
    g_signal_connect(connection, "accept-certificate", G_CALLBACK(on_accept_certificate), data);
  }
}

std::string message_of(GError* error) {
  std::string text = error != nullptr ? error->message : "unknown error";
  g_clear_error(&error);
  return text;
}

}  // namespace

Result<void> trust_site_certificate(WebKitWebContext* web, const RealmConfig& realm) {
  if (realm.ca_file.empty()) {
    return ok();
  }
  GError* error = nullptr;
  GObjectPtr<GTlsCertificate> ca(g_tls_certificate_new_from_file(realm.ca_file.c_str(), &error));
  if (!ca) {
    return fail("cannot read " + realm.ca_file + ": " + message_of(error));
  }
  GObjectPtr<GSocketConnectable> identity(
      g_network_address_parse_uri(realm.site_origin.c_str(), 443, &error));
  if (!identity) {
    return fail("cannot read the site address " + realm.site_origin + ": " + message_of(error));
  }
  Probe probe{ca.get(), identity.get(), nullptr};
  GObjectPtr<GSocketClient> client(g_socket_client_new());
  g_socket_client_set_tls(client.get(), TRUE);
  g_socket_client_set_timeout(client.get(), kHandshakeTimeout);
  g_signal_connect(client.get(), "event", G_CALLBACK(on_client_event), &probe);
  GObjectPtr<GSocketConnection> connection(
      g_socket_client_connect(client.get(), identity.get(), nullptr, &error));
  if (!connection) {
    return fail("the site's certificate was not taken: " + message_of(error));
  }
  // A certificate the system already trusts needs nothing more.
  if (probe.proven) {
    const std::string host = realm.site_host();
    webkit_web_context_allow_tls_certificate_for_host(web, probe.proven.get(), host.c_str());
  }
  return ok();
}

}  // namespace hm::window
