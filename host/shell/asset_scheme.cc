#include "shell/asset_scheme.h"

#include <string>
#include <string_view>

#include "shell/gobject_ptr.h"
#include "shell/page_policy.h"

namespace volmar {
namespace {

void answer(WebKitURISchemeRequest* request, gpointer table) {
  const auto& assets = *static_cast<const AssetTable*>(table);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  // Only the app's own host exists; other hosts under the scheme are not ours to serve.
  std::optional<Asset> asset;
  if (uri.starts_with(std::string(kAppOrigin) + "/")) {
    asset = assets.serve(webkit_uri_scheme_request_get_path(request));
  }
  if (!asset) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }

  const gsize size = asset->bytes.size();
  auto* body = new std::string(std::move(asset->bytes));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), size, [](gpointer held) { delete static_cast<std::string*>(held); }, body);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);

  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_content_type(response.get(), asset->mime_type.c_str());
  // fetch() only sees a content type that arrives as a header, so set both.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", asset->mime_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetTable& assets) {
  // Secure and CORS-enabled so module scripts and fetch() work; never "local", which
  // breaks module loading.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
  webkit_web_context_register_uri_scheme(context, kAppScheme, &answer,
                                         const_cast<AssetTable*>(&assets), nullptr);
}

}  // namespace volmar
