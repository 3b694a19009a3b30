#include "core/shader_check.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <regex>

#include "core/build.h"
#include "core/file_io.h"
#include "core/paths.h"
#include "core/utf8.h"

namespace volmar {

namespace fs = std::filesystem;

namespace {

enum class CompilerKind { kDxc, kGlslang };

struct Compiler {
  CompilerKind kind;
  std::string program;
};

// dxc as cs_6_0, as the generated build script compiles it; glslang can only check HLSL while
// making SPIR-V.
// The file is named from the scratch folder ("./"), so a name such as "-v" or "--help" can
// never be read as an option.
std::vector<std::string> arguments_for(CompilerKind kind, const std::string& file) {
  const std::string named = "./" + file;
  if (kind == CompilerKind::kDxc)
    return {"-T", "cs_6_0", "-E", "CSMain", named, "-Fo", "check.out"};
  return {"-D", "-S", "comp", "-e", "CSMain", "-V", named, "-o", "check.out"};
}

std::string_view name_of(CompilerKind kind) {
  return kind == CompilerKind::kDxc ? "dxc" : "glslangValidator";
}

// In the order they are tried.
std::vector<Compiler> candidate_compilers(const Platform& platform) {
  std::vector<Compiler> compilers;
  if (const auto install_dir = installation_dir(platform)) {
    const fs::path bundled = *install_dir / "compiler" / ("dxc" + platform.executable_suffix());
    if (entry_exists(bundled)) compilers.push_back({CompilerKind::kDxc, bundled.string()});
  }
  compilers.push_back({CompilerKind::kDxc, "dxc"});
  compilers.push_back({CompilerKind::kGlslang, "glslangValidator"});
  return compilers;
}

// A new folder of our own in the temp dir; nullopt with the error text when none can be made.
std::variant<fs::path, std::string> make_scratch_dir(const Platform& platform) {
  std::random_device random;
  std::error_code ec;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const fs::path dir = platform.temp_dir() / ("volmar_shader_check_" + std::to_string(random()));
    if (fs::create_directory(dir, ec)) return dir;
    if (ec) return ec.message();
  }
  return std::string("no free folder name");
}

// Longest line read: a message line is short, and the expressions below must not meet the
// megabytes of a runaway line.
constexpr std::size_t kMaxReadLine = 4096;

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line.substr(0, kMaxReadLine));
    start = end + 1;
  }
  return lines;
}

// One check at a time: a compiler may take gigabytes. A request that waits gives way to a newer
// one, so at most one waits, holding one thread.
class CheckTurns {
 public:
  // False when a newer request came while this one waited.
  bool take() {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = ++newest_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !running_ || newest_ != ticket; });
    if (newest_ != ticket) return false;
    running_ = true;
    return true;
  }
  void give_back() {
    {
      std::lock_guard lock(mutex_);
      running_ = false;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t newest_ = 0;
  bool running_ = false;
};

CheckTurns& check_turns() {
  static CheckTurns turns;
  return turns;
}

ProcessWatch limited_by(const ShaderCheckLimits& limits) {
  const auto deadline = std::chrono::steady_clock::now() + limits.time;
  return {nullptr, [deadline] { return std::chrono::steady_clock::now() > deadline; },
          limits.memory};
}

int number(const std::ssub_match& match) {
  try {
    return std::stoi(match.str());
  } catch (const std::exception&) {
    return 0;
  }
}

// A compiler that fails without a message we can read still fails: its own words, whole.
void add_unread_failure(std::vector<ShaderDiagnostic>& diagnostics, const ProcessOutput& run,
                        const std::string& file) {
  if (run.stopped) {
    diagnostics.push_back(
        {file, 0, 0, "error", "The shader compiler was stopped: it ran past its time limit"});
    return;
  }
  for (const ShaderDiagnostic& each : diagnostics) {
    if (each.severity == "error") return;
  }
  std::string text = to_valid_utf8(run.stdout_text + run.stderr_text);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty())
    text = "The shader compiler failed with exit code " + std::to_string(run.exit_code);
  diagnostics.push_back({file, 0, 0, "error", text});
}

}  // namespace

void to_json(Json& j, const ShaderDiagnostic& d) {
  j = Json{{"file", d.file},
           {"line", d.line},
           {"column", d.column},
           {"severity", d.severity},
           {"text", d.text}};
}

std::vector<ShaderDiagnostic> read_dxc_messages(std::string_view output, const std::string& file) {
  // file:line:column: error: text, followed by the source line and a caret, which are skipped.
  static const std::regex located(R"(^(.+?):(\d+):(\d+): (fatal error|error|warning): (.*)$)");
  static const std::regex unlocated(R"(^(error|warning): (.*)$)");
  std::vector<ShaderDiagnostic> diagnostics;
  std::smatch match;
  for (const std::string& line : lines_of(output)) {
    if (std::regex_match(line, match, located)) {
      const std::string severity = match[4] == "warning" ? "warning" : "error";
      diagnostics.push_back({file, number(match[2]), number(match[3]), severity, match[5]});
    } else if (std::regex_match(line, match, unlocated)) {
      diagnostics.push_back({file, 0, 0, match[1], match[2]});
    }
  }
  return diagnostics;
}

std::vector<ShaderDiagnostic> read_glslang_messages(std::string_view output,
                                                    const std::string& file) {
  // "ERROR: file:line: text" for each message, then "file(line): error at column N, ..." once
  // for the line where parsing stopped, which lends its column to that line's messages.
  static const std::regex located(R"(^(ERROR|WARNING): (.+?):(\d+): (.*)$)");
  static const std::regex column_of(R"(^(.+?)\((\d+)\): (error|warning) at column (\d+), (.*)$)");
  std::vector<ShaderDiagnostic> diagnostics;
  std::smatch match;
  for (const std::string& line : lines_of(output)) {
    if (std::regex_match(line, match, located)) {
      std::string text = match[4];
      while (!text.empty() && text.back() == ' ') text.pop_back();
      diagnostics.push_back(
          {file, number(match[3]), 0, match[1] == "ERROR" ? "error" : "warning", text});
    } else if (std::regex_match(line, match, column_of)) {
      const int at = number(match[2]);
      bool lent = false;
      for (ShaderDiagnostic& each : diagnostics) {
        if (each.line == at && each.column == 0) {
          each.column = number(match[4]);
          lent = true;
        }
      }
      if (!lent) diagnostics.push_back({file, at, number(match[4]), match[3], match[5]});
    } else if (line.find("Entry point not found") != std::string::npos) {
      // glslang only warns about a missing entry point; dxc and the build refuse the shader.
      diagnostics.push_back({file, 0, 0, "error", "Entry point not found: CSMain"});
    }
  }
  return diagnostics;
}

Outcome check_shaders(const Platform& platform, const std::vector<ProjectFile>& files,
                      const ShaderCheckLimits& limits) {
  for (const ProjectFile& file : files) {
    if (auto refusal = refuse_generated_file_path(file.path)) return Outcome::failure(*refusal);
  }
  if (!check_turns().take()) return Outcome::failure(kShaderCheckSuperseded);
  struct GiveBack {
    ~GiveBack() { check_turns().give_back(); }
  } give_back;
  const ProcessWatch watch = limited_by(limits);
  auto scratch = make_scratch_dir(platform);
  if (const auto* error = std::get_if<std::string>(&scratch)) {
    return Outcome::failure("Failed to create temp dir: " + *error);
  }
  const fs::path dir = std::get<fs::path>(scratch);
  struct RemoveWhenDone {
    fs::path dir;
    ~RemoveWhenDone() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } remove{dir};

  std::vector<Compiler> compilers = candidate_compilers(platform);
  std::vector<ShaderDiagnostic> diagnostics;
  std::size_t omitted = 0;
  std::string start_errors;
  std::string_view used;
  for (const ProjectFile& file : files) {
    const fs::path target = dir / path_from_utf8(file.path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return Outcome::failure("Failed to write " + file.path + ": " + ec.message());
    if (auto error = write_file(target, file.content)) {
      return Outcome::failure("Failed to write " + file.path + ": " + *error);
    }
    // The first compiler that starts serves every file.
    for (;;) {
      if (compilers.empty()) return Outcome::failure("No shader compiler found:" + start_errors);
      const Compiler& compiler = compilers.front();
      auto run = platform.run_watched(compiler.program, arguments_for(compiler.kind, file.path),
                                      dir, {}, watch);
      if (const auto* error = std::get_if<StartError>(&run)) {
        start_errors.append("\n")
            .append(name_of(compiler.kind))
            .append(": ")
            .append(error->message);
        compilers.erase(compilers.begin());
        continue;
      }
      used = name_of(compiler.kind);
      const ProcessOutput& output = std::get<ProcessOutput>(run);
      const std::string printed = to_valid_utf8(output.stdout_text + "\n" + output.stderr_text);
      auto found = compiler.kind == CompilerKind::kDxc ? read_dxc_messages(printed, file.path)
                                                       : read_glslang_messages(printed, file.path);
      if (output.exit_code != 0 || output.stopped) add_unread_failure(found, output, file.path);
      for (ShaderDiagnostic& each : found) {
        if (diagnostics.size() == kMaxShaderDiagnostics) {
          ++omitted;
          continue;
        }
        if (each.text.size() > kMaxDiagnosticText) {
          each.text = to_valid_utf8(each.text.substr(0, kMaxDiagnosticText)) + " [...]";
        }
        diagnostics.push_back(std::move(each));
      }
      break;
    }
  }
  Json answer{{"compiler", used}, {"diagnostics", diagnostics}};
  if (omitted > 0) answer["omitted"] = omitted;
  return Outcome::success(std::move(answer));
}

}  // namespace volmar
