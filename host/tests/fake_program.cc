// A stand-in for the outside programs the host starts (cargo, the file manager, a built
// program). A copy named <name>[.exe] follows the script <name>.script beside it, one step a
// line:
//   out TEXT / err TEXT  TEXT and a line feed on stdout / stderr (\n, \\ and \xHH escapes)
//   flood-out N C        N times the character C on stdout (flood-err: on stderr)
//   record FILE          args, working folder, VOLMAR_HOME and stdin into FILE
//   pwd FILE             the working folder and a line feed into FILE
//   args FILE            the argument count and each argument, "|" before each, into FILE
//   build-manifest       target/release/<name><suffix> for the name in ./Cargo.toml, and
//                        "Compiling <name>" on stdout
//   lock DIR / unlock DIR  creates / removes DIR; a DIR already there ends with "overlap"
//   sleep MS             waits
//   exit CODE            ends with CODE (after the last step: 0)
// Paths are written as UTF-8.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/paths.h"
#include "platform/native_platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "platform/windows/wide.h"
#endif

namespace fs = std::filesystem;

namespace {

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
    } else if (text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else if (text[i + 1] == 'x' && i + 3 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += text[++i];
    }
  }
  return out;
}

std::string read_all(std::istream& in) {
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whole or not at all, so a test waiting for the file never reads it half written.
void write(const fs::path& file, const std::string& text) {
  const fs::path part = file.string() + ".part";
  std::ofstream(part, std::ios::binary) << text;
  fs::rename(part, file);
}

std::string cwd() { return volmar::path_to_utf8(fs::current_path()); }

std::string environment_variable(const char* name) {
#ifdef _WIN32
  const wchar_t* value = _wgetenv(volmar::widen(name).c_str());
  return value ? volmar::narrow(value) : "";
#else
  const char* value = std::getenv(name);
  return value ? value : "";
#endif
}

std::string manifest_name() {
  std::ifstream manifest("Cargo.toml");
  std::string line;
  const std::string prefix = "name = \"";
  while (std::getline(manifest, line)) {
    if (line.starts_with(prefix))
      return line.substr(prefix.size(), line.rfind('"') - prefix.size());
  }
  return "unnamed";
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Bytes out as given, no "\r\n" translation.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  const volmar::NativePlatform platform;
  fs::path script = *platform.executable_path();
  script.replace_extension(".script");
  std::ifstream steps(script);
  if (!steps) {
    std::cerr << "fake program: no script at " << volmar::path_to_utf8(script) << "\n";
    return 125;
  }
#ifdef _WIN32
  // The system's own split of the command line, as UTF-8 (the C runtime's argv is in the
  // ANSI code page).
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide_args = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; i < count; ++i) args.push_back(volmar::narrow(wide_args[i]));
  LocalFree(wide_args);
  (void)argc;
  (void)argv;
#else
  std::vector<std::string> args(argv + 1, argv + argc);
#endif
  std::string line;
  while (std::getline(steps, line)) {
    const std::size_t blank = line.find(' ');
    const std::string verb = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    const fs::path file = volmar::path_from_utf8(rest);
    if (verb == "out") {
      std::cout << unescape(rest) << '\n' << std::flush;
    } else if (verb == "err") {
      std::cerr << unescape(rest) << '\n' << std::flush;
    } else if (verb == "flood-out" || verb == "flood-err") {
      std::istringstream words(rest);
      std::size_t count = 0;
      char c = 0;
      words >> count >> c;
      (verb == "flood-out" ? std::cout : std::cerr) << std::string(count, c) << std::flush;
    } else if (verb == "record") {
      std::string joined;
      for (const std::string& arg : args) joined += (joined.empty() ? "" : " ") + arg;
      write(file, "args=" + joined + "\ncwd=" + cwd() + "\nhome=" +
                      environment_variable("VOLMAR_HOME") + "\nstdin=" + read_all(std::cin) + "\n");
    } else if (verb == "pwd") {
      write(file, cwd() + "\n");
    } else if (verb == "args") {
      std::string text = std::to_string(args.size());
      for (const std::string& arg : args) text += "|" + arg;
      write(file, text);
    } else if (verb == "build-manifest") {
      const std::string name = manifest_name();
      fs::create_directories("target/release");
      write(
          fs::path("target/release") / volmar::path_from_utf8(name + platform.executable_suffix()),
          "binary of " + name);
      std::cout << "Compiling " << name << '\n' << std::flush;
    } else if (verb == "lock") {
      if (!fs::create_directory(file)) {
        std::cerr << "overlap\n";
        return 1;
      }
    } else if (verb == "unlock") {
      fs::remove(file);
    } else if (verb == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(rest)));
    } else if (verb == "exit") {
      return std::stoi(rest);
    } else {
      std::cerr << "fake program: unknown step " << line << "\n";
      return 125;
    }
  }
  return 0;
}
