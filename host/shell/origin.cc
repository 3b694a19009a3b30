#include "shell/origin.h"

#include <glib.h>

namespace volmar {

std::string origin_of(const char* uri) {
  if (!uri) return {};
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return {};
  std::string origin;
  // An address without a host, such as about:blank, gives an empty origin.
  if (const char* host = g_uri_get_host(parsed)) {
    origin.append(g_uri_get_scheme(parsed)).append("://").append(host);
    if (const int port = g_uri_get_port(parsed); port != -1) {
      origin.append(":").append(std::to_string(port));
    }
  }
  g_uri_unref(parsed);
  return origin;
}

}  // namespace volmar
