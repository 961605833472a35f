// Both exports replace their target only whole: a full disk, a cancel or a process
// that may write no more leaves what was there as it was (through a symbolic link
// too), no file of their own, an error that names the target and the system's
// reason, and a process that ends cleanly.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/ExportCommand.h"
#include "export/LogExport.h"
#include "logread/LogStreams.h"
#include "support/ExitStatus.h"
#include "support/WriteHook.h"

namespace {

namespace fs = std::filesystem;

class ExportReplace : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Dir = new TTempDir;
    ReplayLog(*Dir / "log.csv", RandomStream(30000, 1000, 3, {{500, 7}}));
  }
  static void TearDownTestSuite() { delete Dir; }

  static std::string Log() { return *Dir / "log.csv"; }

  // The formats this build writes.
  static std::vector<std::string> Extensions() {
    if (VANTREL_WITH_HDF5) return {".csv", ".h5"};
    return {".csv"};
  }

  // What was there before an export: none, a file, or a link to a file in another
  // folder. Returns the file that the export would replace.
  enum class TKind { NewFile, File, Link };
  static std::string MakeTarget(const TTempDir& Folder, const std::string& Target, TKind Kind) {
    if (Kind == TKind::NewFile) return Target;
    if (Kind == TKind::File) {
      WriteFile(Target, "what was there");
      return Target;
    }
    fs::create_directory(Folder / "elsewhere");
    const std::string File = Folder / ("elsewhere/" + fs::path(Target).filename().string());
    WriteFile(File, "what was there");
    fs::create_symlink(File, Target);
    return File;
  }

  static void ExpectAsItWas(const TTempDir& Folder, const std::string& Target, const std::string& File, TKind Kind) {
    if (Kind == TKind::NewFile) {
      EXPECT_FALSE(fs::exists(Target));
    } else {
      EXPECT_TRUE(ReadFile(File) == "what was there") << File << " changed";
      EXPECT_EQ(fs::is_symlink(Target), Kind == TKind::Link);
    }
    for (const auto& Entry : fs::recursive_directory_iterator(Folder.Path()))
      EXPECT_FALSE(Entry.path().string().ends_with(".part")) << Entry.path();
  }

  static std::string WriteFailure(const std::string& Target, const std::string& Reason) {
    if (Target.ends_with(".h5")) return "Cannot write HDF5 file " + Target + ": " + Reason;
    return "Cannot write '" + Target + "': " + Reason;
  }

  static constexpr struct {
    const char* Name;
    TKind Kind;
  } Kinds[] = {{"a new file", TKind::NewFile}, {"a file", TKind::File}, {"a link", TKind::Link}};

  // Runs Export, which fails, for each format over each kind of target; what was
  // there must stay.
  static void ForEachTargetLeftAsItWas(const std::function<void(const std::string& Target)>& Export) {
    for (const std::string& Extension : Extensions())
      for (const auto& Kind : Kinds) {
        SCOPED_TRACE(Extension + " over " + Kind.Name);
        TTempDir Folder;
        const std::string Target = Folder / ("out" + Extension);
        const std::string File = MakeTarget(Folder, Target, Kind.Kind);
        Export(Target);
        ExpectAsItWas(Folder, Target, File, Kind.Kind);
      }
  }

  static TTempDir* Dir;
};

TTempDir* ExportReplace::Dir = nullptr;

TEST_F(ExportReplace, AFullDiskLeavesWhatWasThere) {
  ForEachTargetLeftAsItWas([&](const std::string& Target) {
    TFullDisk Disk(100000);  // well within either export, then the disk is full
    try {
      ExportLog(Log(), Target, {});
      ADD_FAILURE() << "the export went through";
    } catch (const EStreamError& E) {
      EXPECT_EQ(std::string(E.what()), WriteFailure(Target, "No space left on device"));
    }
  });
}

TEST_F(ExportReplace, ACancelLeavesWhatWasThere) {
  const std::atomic<bool> Cancel{true};
  ForEachTargetLeftAsItWas([&](const std::string& Target) {
    EXPECT_EQ(ExportLog(Log(), Target, {{}, false, &Cancel}), 0u);
  });
}

TEST_F(ExportReplace, ALinkStaysAndTheFileItLeadsToIsReplaced) {
  TTempDir Folder;
  const std::string Csv = Folder / "direct.csv";
  const std::uint64_t Records = ExportLog(Log(), Csv, {});
  for (const std::string& Extension : Extensions()) {
    SCOPED_TRACE(Extension);
    const std::string Target = Folder / ("out" + Extension);
    const std::string File = MakeTarget(Folder, Target, TKind::Link);
    EXPECT_EQ(ExportLog(Log(), Target, {}), Records);
    EXPECT_TRUE(fs::is_symlink(Target));
    if (Extension == ".csv") {
      EXPECT_EQ(ReadFile(File), ReadFile(Csv));
    } else {
      const std::string Command =
          std::string(VANTREL_PYTHON) + " " + VANTREL_CHECK_H5 + " '" + File + "' '" + Csv + "' log.csv plain";
      EXPECT_EQ(ExitCodeOf(std::system(Command.c_str())), 0) << Command;
    }
  }
}

struct TChildResult {
  bool Exited;
  int Status;
  std::string Err;
};

// The command in a child process that may make no file larger than Limit bytes, as
// a full disk would refuse it; the child ends through exit(), as the program does,
// so that libraries that clean up then (HDF5) do so here too.
TChildResult RunWithFileSizeLimit(const std::vector<std::string_view>& Arguments, rlim_t Limit) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return {false, -1, "no pipe"};
  const pid_t Child = fork();
  if (Child == 0) {
    close(Pipe[0]);
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    const rlimit Size{Limit, Limit};
    setrlimit(RLIMIT_FSIZE, &Size);
    std::ostringstream Err;
    const int Status = RunExportCommand(Arguments, Err);
    const std::string Text = Err.str();
    if (write(Pipe[1], Text.data(), Text.size()) != static_cast<ssize_t>(Text.size())) std::_Exit(99);
    close(Pipe[1]);
    std::exit(Status);
  }
  close(Pipe[1]);
  std::string Err;
  char Buffer[4096];
  for (ssize_t N; (N = read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Err.append(Buffer, static_cast<std::size_t>(N));
  close(Pipe[0]);
  int Status = 0;
  waitpid(Child, &Status, 0);
  return {WIFEXITED(Status), WIFEXITED(Status) ? WEXITSTATUS(Status) : WTERMSIG(Status), Err};
}

TEST_F(ExportReplace, ACommandThatMayWriteNoMoreFailsAndEndsCleanly) {
  ForEachTargetLeftAsItWas([&](const std::string& Target) {
    const std::string L = Log();
    const TChildResult Result = RunWithFileSizeLimit({L, Target}, 200000);
    EXPECT_TRUE(Result.Exited) << "ended by signal " << Result.Status;
    EXPECT_EQ(Result.Status, 1);
    EXPECT_EQ(Result.Err, "vantrel-view: " + WriteFailure(Target, std::strerror(EFBIG)) + "\n");
  });
}

}  // namespace
