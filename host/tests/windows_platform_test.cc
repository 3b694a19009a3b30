/*
 * Checks the Windows layer against the running system: command lines are split again by the
 * shell's own parser, child processes are really started, and files are held open through real
 * handles. The process tests share a fixture with a root folder per test and install small
 * scripted programs, whose output files show which arguments, folder and variables arrived. The
 * folder tests compare whole directory listings, so a stray temporary file fails them. Changes to
 * TMP and the current folder affect the whole process and are undone before the assertions that
 * follow.
 */
#include "platform/windows/windows_platform.h"

#include <gtest/gtest.h>
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "core/paths.h"
#include "platform/folder.h"
#include "platform/windows/command_line.h"
#include "platform/windows/wide.h"
#include "tests/test_support.h"

namespace volmar {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// CommandLineToArgvW returns the pointers and the strings in one allocation, so the vector copies
// them before a single LocalFree releases it all.
std::vector<std::wstring> split_by_the_system(const std::wstring& line) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> split(args, args + count);
  LocalFree(args);
  return split;
}

TEST(WindowsCommandLine, SplitsBackIntoTheSameArguments) {
  const std::vector<std::wstring> cases = {
      L"plain",
      L"with blank",
      L"",
      L"tab\there",
      L"quote\"inside",
      L"trail\\",
      L"trail\\\\",
      L"C:\\dir\\",
      L"C:\\my dir\\",
      L"back\\\"quote",
      L"a,b",
      L"ünï 😀",
      L"\\\\server\\share\\x y",
  };
  for (const std::wstring& arg : cases) {
    SCOPED_TRACE(narrow(arg));
    // The system parses the program name by simpler rules than the rest, so the case under test
    // goes second. The argument after it shows when a badly closed quote swallows its neighbour.
    const std::vector<std::wstring> argv = {L"C:\\Program Files\\cargo.exe", arg, L"last"};
    EXPECT_EQ(split_by_the_system(command_line(argv)), argv);
  }
}

TEST(WindowsEnvironmentBlock, ReplacesNamesWithoutCaseAndSorts) {
  // The first entry has a name that itself starts with an equals sign, so cutting at the first one
  // would leave that name empty.
  const std::wstring block = environment_block({L"=C:=C:\\x", L"b=2", L"PATH=old", L"A=1"},
                                               {{L"Path", L"new"}, {L"c", L"3"}});
  // Path takes the place of PATH, old spelling included, and b sorts between A and c although its
  // character code is higher than both. The s suffix keeps the embedded nulls in the expected
  // string; a plain pointer would end at the first one.
  EXPECT_EQ(block, L"=C:=C:\\x\0A=1\0b=2\0c=3\0Path=new\0\0"s);
  // Even with no variables the block holds two nulls.
  EXPECT_EQ(environment_block({}, {}), L"\0\0"s);
}

TEST(WindowsPlatform, ExecutablePathIsTheRunningProgram) {
  const WindowsPlatform platform;
  const auto exe = platform.executable_path();
  ASSERT_TRUE(exe);
  EXPECT_EQ(exe->filename(), "volmar_host_tests.exe");
  EXPECT_TRUE(fs::exists(*exe));
  EXPECT_EQ(platform.executable_suffix(), ".exe");
}

TEST(WindowsPlatform, TempDirFollowsTmp) {
  testing::TempDir dir;
  // Unset and empty both become an empty string here, and the restore below removes the variable
  // in either case.
  const std::wstring saved = _wgetenv(L"TMP") ? _wgetenv(L"TMP") : L"";
  // This changes the system's copy of the environment, not the C runtime's, so the new folder is
  // seen only by code that asks the system.
  SetEnvironmentVariableW(L"TMP", dir.path().c_str());
  const fs::path temp = WindowsPlatform().temp_dir();
  SetEnvironmentVariableW(L"TMP", saved.empty() ? nullptr : saved.c_str());
  EXPECT_EQ(temp, dir.path());
}

class WindowsRunTest : public ::testing::Test {
 protected:
  // Declared first because bin and work are built from its path, and members are initialized in
  // declaration order.
  testing::TempDir root;
  fs::path bin = root.path() / "bin";
  fs::path work = root.path() / path_from_utf8("work dir ü");
  WindowsPlatform platform;
};

TEST_F(WindowsRunTest, CapturesAllOutputWithArgumentsCwdAndEnvironment) {
  fs::create_directories(work);
  // Two megabytes on each stream, far past a pipe's buffer: a run that read one stream
  // after the other would stall.
  testing::install_fake_program(bin / "probe",
                                "flood-out 2097152 o\nflood-err 2097152 e\n"
                                "record run.txt\nargs argv.txt\nexit 3\n");
  testing::ScopedPath path(bin);
  // Each argument strains the quoting differently: a blank, a quote, a trailing backslash and a
  // non-ASCII letter.
  const auto run = platform.run("probe", {"a b", "c\"d", "e\\", "ü"}, work,
                                {{"VOLMAR_HOME", "C:\\Volmar Home ü"}});
  ASSERT_TRUE(std::holds_alternative<ProcessOutput>(run)) << std::get<StartError>(run).message;
  const ProcessOutput& output = std::get<ProcessOutput>(run);
  EXPECT_EQ(output.exit_code, 3);
  EXPECT_EQ(output.stdout_text, std::string(2097152, 'o'));
  EXPECT_EQ(output.stderr_text, std::string(2097152, 'e'));
  // The leading 4 is the argument count without the program name. The bars show where each
  // argument ends, which the blank-joined args line in run.txt cannot.
  EXPECT_EQ(testing::read_text(work / "argv.txt"), "4|a b|c\"d|e\\|ü");
  // Standard input is empty; the working folder and the extra variable arrive as given.
  EXPECT_EQ(testing::read_text(work / "run.txt"), "args=a b c\"d e\\ ü\ncwd=" + path_to_utf8(work) +
                                                      "\nhome=C:\\Volmar Home ü\nstdin=\n");
}

TEST_F(WindowsRunTest, FindsBareNamesOnPathOnly) {
  // A program of that name in the current folder is not run: only PATH is searched.
  testing::install_fake_program(root.path() / "planted", "exit 7\n");
  const fs::path saved_cwd = fs::current_path();
  fs::current_path(root.path());
  fs::create_directories(bin);
  // The lambda limits the replaced PATH to this one call; it is back before anything else runs.
  const auto run = [&] {
    testing::ScopedPath path(bin, /*only=*/true);
    return platform.run("planted", {}, {}, {});
  }();
  // Restored before the assertions, since a failed ASSERT_TRUE returns at once and would leave the
  // process in a folder that Windows refuses to delete while it is current.
  fs::current_path(saved_cwd);
  ASSERT_TRUE(std::holds_alternative<StartError>(run));
  EXPECT_EQ(std::get<StartError>(run).message, testing::no_such_file_text());
}

TEST_F(WindowsRunTest, StartDetachedRunsInTheGivenFolder) {
  fs::create_directories(work);
  testing::install_fake_program(bin / "app", "pwd started.txt\n");
  ASSERT_EQ(platform.start_detached(path_to_utf8(bin / "app.exe"), {}, work), std::nullopt);
  // The program runs on its own after the start returns, so its file is awaited rather than read
  // directly.
  EXPECT_EQ(testing::await_file(work / "started.txt"), path_to_utf8(work) + "\n");

  // A missing working folder has to fail the start itself, as there is no later result that could
  // carry the error.
  const auto error = platform.start_detached(path_to_utf8(bin / "app.exe"), {}, work / "missing");
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->message.empty());
}

// ADD_FAILURE records the error text but does not stop; on an error the std::get below then throws
// and ends the test.
Folder open_folder(const fs::path& path) {
  auto folder = Folder::open(path);
  if (auto* error = std::get_if<std::string>(&folder)) ADD_FAILURE() << *error;
  return std::get<Folder>(std::move(folder));
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(path_to_utf8(entry.path().filename()));
  }
  // Directory order is unspecified. Sorting compares bytes, so names starting with a non-ASCII
  // letter come after the ASCII ones.
  std::sort(names.begin(), names.end());
  return names;
}

// Another program holds the file open without letting it be replaced (as a scanner or an
// editor may): a short hold is waited out, a long one is reported, and neither leaves a
// temporary file or changes the content the holder sees. Copies go the same way.
TEST(WindowsFolder, ReplacementsWaitOutAShortHoldAndReportALongOne) {
  testing::TempDir dir;
  const Folder folder = open_folder(dir.path());
  const fs::path file = dir.path() / "project.json";
  ASSERT_EQ(folder.replace("project.json", "first", true), std::nullopt);
  const auto hold = [&] {
    // Sharing only reads lets the tests look at the content meanwhile, but bars others from
    // writing, deleting or renaming the file while the handle is open.
    return UniqueHandle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  };

  UniqueHandle held = hold();
  ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
  // The file is let go about 100 ms into the replace below, which therefore succeeds only if it
  // keeps trying that long.
  auto release = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    held.reset();
  });
  EXPECT_EQ(folder.replace("project.json", "second", true), std::nullopt);
  // Joins the other thread before held is assigned again, so that two threads do not touch the
  // handle at once.
  release.get();
  EXPECT_EQ(testing::read_text(file), "second");

  // This hold spans both calls, so each has to give up by itself for the test to go on.
  held = hold();
  const auto error = folder.replace("project.json", "third", false);
  testing::write_text(dir.path() / "source.txt", "copied");
  const auto copy_error = folder.replace_with_copy("project.json", dir.path() / "source.txt", true);
  held.reset();
  ASSERT_TRUE(error && copy_error);
  EXPECT_EQ(*error, system_message(ERROR_ACCESS_DENIED));
  EXPECT_EQ(*copy_error, system_message(ERROR_ACCESS_DENIED));
  EXPECT_EQ(testing::read_text(file), "second");
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"project.json", "source.txt"}));

  // Unheld, the copy replaces an existing file (std::filesystem's copy cannot on mingw).
  EXPECT_EQ(folder.replace_with_copy("project.json", dir.path() / "source.txt", true),
            std::nullopt);
  EXPECT_EQ(testing::read_text(file), "copied");
}

// Names stay in the folder: nothing reaches another folder, a stream or a pattern, and names
// other programs would read as devices or trim are refused. Reads are capped and take
// regular files only.
TEST(WindowsFolder, NamesStayInTheFolderAndReadsAreCapped) {
  testing::TempDir dir;
  const Folder folder = open_folder(dir.path());
  // The last two merely begin like the device names con and com1 and must be accepted.
  for (const std::string name : {"ünï 😀", "a.b", "console", "com10"}) {
    SCOPED_TRACE(name);
    auto child = folder.child(name, true);
    ASSERT_TRUE(std::holds_alternative<Folder>(child)) << std::get<std::string>(child);
    ASSERT_EQ(std::get<Folder>(child).replace(name, "text", false), std::nullopt);
    std::string read;
    // The limit is inclusive: the four bytes of "text" pass with 4 and fail with 3.
    EXPECT_EQ(std::get<Folder>(child).read(name, 4, read), std::nullopt);
    EXPECT_EQ(read, "text");
    EXPECT_TRUE(std::get<Folder>(child).has_file(name));
    EXPECT_EQ(std::get<Folder>(child).read(name, 3, read), "File too large");
  }
  // The first message covers names that could lead elsewhere, and the empty one. The second covers
  // device names in any case, with an extension or with blanks before it ("lpt9 .x" counts as
  // lpt9), and endings Windows would trim.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"..", "Invalid file name"},
      {"a\\b", "Invalid file name"},
      {"a/b", "Invalid file name"},
      {"x:stream", "Invalid file name"},
      {"*", "Invalid file name"},
      {"", "Invalid file name"},
      {"NUL", "Not a valid file name on Windows"},
      {"con.txt", "Not a valid file name on Windows"},
      {"Com1", "Not a valid file name on Windows"},
      {"lpt9 .x", "Not a valid file name on Windows"},
      {"trailing.", "Not a valid file name on Windows"},
      {"trailing ", "Not a valid file name on Windows"},
  };
  for (const auto& [name, message] : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(folder.replace(name, "x", false), message);
    // Refused names are reported as absent even where the system would find something, as it would
    // for the parent folder.
    EXPECT_FALSE(folder.has_entry(name));
    auto child = folder.child(name, true);
    ASSERT_TRUE(std::holds_alternative<std::string>(child));
    EXPECT_EQ(std::get<std::string>(child), message);
  }
  std::string read;
  EXPECT_EQ(folder.read("console", 100, read), "Not a regular file");  // a folder
  EXPECT_FALSE(folder.has_file("console"));
  EXPECT_TRUE(folder.has_entry("console"));
  // Only the four folders of the first loop exist, so no refused name created anything.
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"a.b", "com10", "console", "ünï 😀"}));
}

// The temporary file of a save still writing is held unshared; one whose process died is not.
TEST(WindowsFolder, StartUpRemovesTemporaryFilesOfKilledSavesOnly) {
  testing::TempDir dir;
  // Ab12Cd and Zz99zz both have the six-character ending of a temporary file; toolong has seven
  // characters and must be left alone.
  for (const char* name : {"project.json", "project.json.Ab12Cd", "project.json.Zz99zz",
                           "project.json.toolong", "notes.txt"}) {
    testing::write_text(dir.path() / name, "{");
  }
  // A share mode of 0 makes every other attempt to open the file fail, as during a save in
  // progress. The handle stays open until the test ends.
  const UniqueHandle writing(CreateFileW((dir.path() / "project.json.Zz99zz").c_str(),
                                         GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_NE(writing.get(), INVALID_HANDLE_VALUE);
  open_folder(dir.path()).remove_abandoned_temporaries("project.json");
  EXPECT_EQ(entries(dir.path()),
            (std::vector<std::string>{"notes.txt", "project.json", "project.json.Zz99zz",
                                      "project.json.toolong"}));
}

}  // namespace
}  // namespace volmar
