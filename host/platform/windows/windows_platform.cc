/*
 * Runs programs on Windows and finds the folders the host needs. A watched run resolves the name,
 * starts the child suspended with three inheritable handles, puts it in a job and resumes it. Two
 * reader threads then queue its output lines for the calling thread, which calls the watcher, asks
 * about stopping, joins the readers and collects the exit code. A detached start shares the name
 * search and the command line but keeps no handle, and opening the file manager goes through it.
 */
#include "platform/windows/windows_platform.h"

#include <windows.h>
// after windows.h
#include <knownfolders.h>
#include <shlobj.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/line_splitter.h"
#include "platform/windows/command_line.h"
#include "platform/windows/wide.h"

namespace volmar {

namespace fs = std::filesystem;

namespace {

// Answers an empty string for an unset variable. On success the call returns the length without
// the NUL, otherwise the size needed with it: a 300-character value first gives 301, the buffer
// grows to that, and the second call gives 300. The loop also covers a value that grows between
// two calls.
std::wstring environment_variable(const wchar_t* name) {
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD length =
        GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);
  }
}

bool is_file(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A bare name is searched on PATH alone: CreateProcessW's own search would try the host's
// folder and the current folder first, where a planted cargo.exe would win.
std::optional<fs::path> find_program(const std::string& program) {
  const fs::path given(widen(program));
  // Taken as given, without a look at the disk; if nothing is there, CreateProcessW reports it.
  if (given.has_parent_path()) return given;
  const fs::path name = given.has_extension() ? given : fs::path(given.native() + L".exe");
  const std::wstring path = environment_variable(L"PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    // The last entry has no semicolon after it, so npos is cut to the end of the text. For "a;b"
    // the entries are [0,1) and [2,3), then start becomes 4 and the loop ends.
    const std::size_t end = std::min(path.find(L';', start), path.size());
    std::wstring dir = path.substr(start, end - start);
    start = end + 1;
    // Entries may be written in quotes, which are no part of the folder's name.
    std::erase(dir, L'"');
    // An empty entry would leave a bare file name, which is looked up in the current folder.
    if (dir.empty()) continue;
    const fs::path candidate = fs::path(dir) / name;
    if (is_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::vector<std::wstring> own_environment() {
  std::vector<std::wstring> entries;
  wchar_t* block = GetEnvironmentStringsW();
  if (!block) return entries;
  // The block is a row of NUL-ended strings closed by an empty one. entries.back() is the entry
  // just copied, so the step passes its characters and its NUL.
  for (const wchar_t* entry = block; *entry; entry += entries.back().size() + 1) {
    entries.emplace_back(entry);
  }
  FreeEnvironmentStringsW(block);
  return entries;
}

struct Pipe {
  UniqueHandle read;
  UniqueHandle write;  // inheritable
};

std::optional<Pipe> make_pipe() {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inheritable, 0)) return std::nullopt;
  Pipe pipe{UniqueHandle(read), UniqueHandle(write)};
  // CreatePipe made both ends inheritable; the read end stays with the host.
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

// The system's text for a failed start; some texts name the program as "%1".
StartError start_error(const fs::path& program, DWORD code) {
  std::string message = system_message(code);
  if (const auto at = message.find("%1"); at != std::string::npos) {
    message.replace(at, 2, narrow(program.native()));
  }
  return StartError{std::move(message)};
}

// The resolved path becomes the first argument, the program's own name by convention.
std::wstring argv_line(const fs::path& program, const std::vector<std::string>& args) {
  std::vector<std::wstring> argv{program.native()};
  for (const std::string& arg : args) argv.push_back(widen(arg));
  return command_line(argv);
}

// Attribute list naming the only handles the child may inherit: without it, a program started
// at the same time by another worker would inherit this run's pipe ends too, and this run
// would see no end of output until that other program ended.
class InheritList {
 public:
  explicit InheritList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    // This first call is expected to fail: it only reports how many bytes a list with one
    // attribute takes.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    ok_ = InitializeProcThreadAttributeList(list_, 1, 0, &size) &&
          UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                    handles_.size() * sizeof(HANDLE), nullptr, nullptr);
  }
  ~InheritList() {
    if (list_) DeleteProcThreadAttributeList(list_);
  }
  InheritList(const InheritList&) = delete;
  InheritList& operator=(const InheritList&) = delete;

  bool ok() const { return ok_; }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  // The attribute list keeps a pointer to this array rather than a copy, so the array must live,
  // unmoved, as long as the list is in use.
  std::vector<HANDLE> handles_;
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  bool ok_ = false;
};

}  // namespace

std::optional<fs::path> WindowsPlatform::executable_path() const {
  std::wstring buffer(MAX_PATH, L'\0');
  while (buffer.size() <= 32768) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      buffer.resize(length);
      return fs::path(buffer);
    }
    buffer.resize(buffer.size() * 2);  // cut short: try a longer buffer
  }
  return std::nullopt;
}

fs::path WindowsPlatform::temp_dir() const {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) return fs::path(L"C:\\Windows\\Temp");
  fs::path dir(std::wstring(buffer, length));
  // The system's answer ends in a backslash, which is dropped: "C:\Temp\" becomes "C:\Temp". A
  // bare root such as "C:\" keeps its own, since "C:" alone would mean the current folder on that
  // drive.
  return dir.has_relative_path() && !dir.has_filename() ? dir.parent_path() : dir;
}

std::optional<fs::path> WindowsPlatform::user_data_dir() const {
  PWSTR local = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local))) {
    // The buffer is to be freed on failure too; freeing null does nothing.
    CoTaskMemFree(local);
    return std::nullopt;
  }
  fs::path dir = fs::path(local) / L"Volmar";
  CoTaskMemFree(local);
  return dir;
}

std::variant<ProcessOutput, StartError> WindowsPlatform::run(
    const std::string& program, const std::vector<std::string>& args, const fs::path& working_dir,
    const std::map<std::string, std::string>& extra_env) const {
  // With an empty watch no lines are queued, nothing is asked about stopping and no memory limit
  // is set.
  return run_watched(program, args, working_dir, extra_env, {});
}

std::variant<ProcessOutput, StartError> WindowsPlatform::run_watched(
    const std::string& program, const std::vector<std::string>& args, const fs::path& working_dir,
    const std::map<std::string, std::string>& extra_env, const ProcessWatch& watch) const {
  const auto resolved = find_program(program);
  if (!resolved) return StartError{system_message(ERROR_FILE_NOT_FOUND)};

  // Standard input is the NUL device: an empty input.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  UniqueHandle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, OPEN_EXISTING, 0, nullptr));
  auto out = make_pipe();
  auto err = make_pipe();
  if (input.get() == INVALID_HANDLE_VALUE || !out || !err) return StartError{last_error_message()};

  // Names the same three handles that are set as standard handles below; the list can only narrow
  // what is inheritable already, so each of them has to be created inheritable. It must outlive
  // the CreateProcessW call.
  InheritList inherit({input.get(), out->write.get(), err->write.get()});
  if (!inherit.ok()) return StartError{last_error_message()};
  STARTUPINFOEXW startup{};
  // The size of the extended structure, which goes with EXTENDED_STARTUPINFO_PRESENT; the plain
  // size would not match that flag.
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = out->write.get();
  startup.StartupInfo.hStdError = err->write.get();
  startup.lpAttributeList = inherit.get();

  std::map<std::wstring, std::wstring> extra;
  for (const auto& [name, value] : extra_env) extra[widen(name)] = widen(value);
  std::wstring environment = environment_block(own_environment(), extra);
  // Kept in a variable because CreateProcessW may write into the command line it is given.
  std::wstring line = argv_line(*resolved, args);

  // Suspended until it is in the job, so nothing it starts can escape the job.
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(resolved->c_str(), line.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT |
                          CREATE_SUSPENDED,
                      environment.data(), working_dir.empty() ? nullptr : working_dir.c_str(),
                      &startup.StartupInfo, &process)) {
    return start_error(*resolved, GetLastError());
  }
  const UniqueHandle process_handle(process.hProcess);
  UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // The job's only handle closes when this function returns, which ends any descendant still
  // running then, even one that had let go of the pipes.
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (watch.memory_limit > 0) {
    limits.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit = watch.memory_limit;
  }
  // If any of these steps fails the program still runs, but without the job: no memory limit
  // holds, and a stop request ends only the program itself.
  const bool in_job = job &&
                      SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                              sizeof limits) &&
                      AssignProcessToJobObject(job.get(), process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  // Only the child holds the write ends now, so the reads end when it (and whatever it
  // started with them) is done.
  out->write.reset();
  err->write.reset();
  input.reset();

  // Both pipes are read at once, so neither can fill up and stall the program. The readers
  // hand whole lines to this thread, which calls the watcher and asks it about stopping.
  ProcessOutput result;
  // Guards lines and open_pipes. Each CappedText belongs to one reader until that thread is
  // joined, and result is touched by this thread alone.
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<std::string> lines;
  int open_pipes = 2;
  const auto read_into = [&](HANDLE pipe, CappedText& text) {
    // One splitter for each pipe, so unfinished pieces of standard output and standard error never
    // run together.
    LineSplitter splitter;
    const LineSplitter::OnLine queue = [&](std::string_view line) {
      std::lock_guard lock(mutex);
      lines.emplace_back(line);
      arrived.notify_one();
    };
    char buffer[65536];
    DWORD count = 0;
    // ReadFile fails once the last write end is closed and the pipe is drained, which is the
    // normal end of this loop.
    while (ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0) {
      text.append(std::string_view(buffer, count));
      if (watch.on_line) splitter.feed(std::string_view(buffer, count), queue);
    }
    // Must come before the lock below, since queue takes the same mutex, and before the count
    // drops, so that the waiting thread cannot leave its loop with a last line still to come.
    if (watch.on_line) splitter.finish(queue);
    std::lock_guard lock(mutex);
    --open_pipes;
    arrived.notify_one();
  };
  CappedText out_text, err_text;
  std::thread out_reader(read_into, out->read.get(), std::ref(out_text));
  std::thread err_reader(read_into, err->read.get(), std::ref(err_text));
  {
    std::unique_lock lock(mutex);
    while (open_pipes > 0 || !lines.empty()) {
      // The time limit lets a stop request be noticed while the program prints nothing.
      arrived.wait_for(lock, std::chrono::milliseconds(100),
                       [&] { return open_pipes == 0 || !lines.empty(); });
      while (!lines.empty()) {
        const std::string next = std::move(lines.front());
        lines.pop_front();
        // Released while the watcher runs, so a slow callback does not keep the readers from
        // emptying the pipes. The line was moved out of the queue first, so nothing refers to the
        // deque meanwhile.
        lock.unlock();
        // Needs no test for an empty function: lines are queued only when on_line is set.
        watch.on_line(next);
        lock.lock();
      }
      // Asked no more once stopped; the loop goes on until both pipes have closed, so output
      // written before the end is still collected.
      if (!result.stopped && watch.stop_requested) {
        lock.unlock();
        if (watch.stop_requested()) {
          result.stopped = true;
          // Its descendants hold the pipes too: they end with it.
          if (in_job) {
            TerminateJobObject(job.get(), 1);
          } else {
            TerminateProcess(process.hProcess, 1);
          }
        }
        lock.lock();
      }
    }
  }
  out_reader.join();
  err_reader.join();
  // Read only after both joins, when no thread appends any more.
  result.stdout_text = out_text.text();
  result.stderr_text = err_text.text();

  // A program can close its output and go on running, so the end of the pipes does not mean that
  // the exit code is ready.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  result.exit_code = static_cast<int>(code);
  return result;
}

std::optional<StartError> WindowsPlatform::start_detached(const std::string& program,
                                                          const std::vector<std::string>& args,
                                                          const fs::path& working_dir) const {
  const auto resolved = find_program(program);
  if (!resolved) return StartError{system_message(ERROR_FILE_NOT_FOUND)};
  std::wstring line = argv_line(*resolved, args);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // No handles are inherited, and the null environment gives the program a copy of the host's own.
  if (!CreateProcessW(resolved->c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                      nullptr, working_dir.empty() ? nullptr : working_dir.c_str(), &startup,
                      &process)) {
    return start_error(*resolved, GetLastError());
  }
  // Closing the handles does not end the program; it only gives up the host's hold on it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return std::nullopt;
}

fs::path WindowsPlatform::file_manager() const {
  wchar_t windows[MAX_PATH + 1];
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH + 1);
  const fs::path dir =
      length > 0 && length <= MAX_PATH ? fs::path(windows) : fs::path(L"C:\\Windows");
  return dir / L"explorer.exe";
}

std::optional<StartError> WindowsPlatform::open_in_file_manager(const fs::path& path) const {
  // Absolute, so that Explorer never reads it as one of its "/" switches.
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return StartError{ec.message()};
  return start_detached(narrow(file_manager().native()), {narrow(absolute.native())}, {});
}

}  // namespace volmar
