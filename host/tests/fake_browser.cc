// Stands in for Microsoft Edge in the Windows launcher's test: takes the app window's
// arguments, loads the page and calls the bridge as the page would (and once with a wrong
// token), writes what it saw beside itself (<exe>.report), and ends as a closed window would.
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <httplib.h>

#include "platform/windows/wide.h"

namespace {

std::string status(const httplib::Result& result) {
  if (!result) return "error " + httplib::to_string(result.error());
  return std::to_string(result->status) + " " + result->body.substr(0, 200);
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string report;
  std::string url;
  for (int i = 1; i < count; ++i) {
    const std::string arg = volmar::narrow(argv[i]);
    report += "arg=" + arg + "\n";
    if (arg.starts_with("--app=")) url = arg.substr(6);
  }
  LocalFree(argv);

  // http://127.0.0.1:<port>/#token=<token>[&...]
  const auto port_at = url.find(':', 7);
  const auto path_at = url.find('/', port_at);
  const auto token_at = url.find("#token=");
  if (port_at != url.npos && path_at != url.npos && token_at != url.npos) {
    const int port = std::stoi(url.substr(port_at + 1, path_at - port_at - 1));
    const std::string token = url.substr(token_at + 7, url.find('&', token_at) - token_at - 7);
    httplib::Client client("127.0.0.1", port);
    const httplib::Headers origin = {{"Origin", url.substr(0, path_at)}};
    const auto page = client.Get("/", origin);
    report += "page=" + std::to_string(page ? page->status : 0) + "\n";
    httplib::Headers with_token = origin;
    with_token.emplace("X-Volmar-Token", token);
    report += "bridge=" +
              status(client.Post("/bridge/list_projects", with_token, "{}", "application/json")) +
              "\n";
    httplib::Headers forged = origin;
    forged.emplace("X-Volmar-Token", std::string(token.size(), '0'));
    report +=
        "forged=" + status(client.Post("/bridge/list_projects", forged, "{}", "application/json")) +
        "\n";
  }

  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::ofstream(std::filesystem::path(std::wstring(self) + L".report"), std::ios::binary) << report;
  return 0;
}
