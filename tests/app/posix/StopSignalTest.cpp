// The real program, driven as a user would drive it and stopped by the system: it
// runs on Qt's VNC platform, whose socket takes the keys a user would type.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "format/CsvFormat.h"
#include "support/TempDir.h"

extern char** environ;

namespace {
using namespace std::chrono_literals;

constexpr std::uint32_t AltKey = 0xFFE9;  // X keysym Alt_L; letters are their ASCII codes

// A port nobody listens on now; the program opens it a moment later.
int FreePort() {
  const int S = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Size = sizeof A;
  bind(S, reinterpret_cast<sockaddr*>(&A), Size);
  getsockname(S, reinterpret_cast<sockaddr*>(&A), &Size);
  close(S);
  return ntohs(A.sin_port);
}

// A VNC client that only types: protocol 3.3 without security, as Qt serves it.
class TVncKeyboard {
 public:
  explicit TVncKeyboard(int Port) {
    for (auto Deadline = std::chrono::steady_clock::now() + 20s; !Connect(Port);) {
      if (std::chrono::steady_clock::now() > Deadline) throw std::runtime_error("no VNC server");
      std::this_thread::sleep_for(50ms);
    }
    char Version[12];
    Receive(Version, sizeof Version);
    Send("RFB 003.003\n", 12);
    std::uint8_t Security[4];
    Receive(Security, sizeof Security);
    Send("\1", 1);  // shared
    std::uint8_t Init[24];
    Receive(Init, sizeof Init);
    std::vector<char> Name((Init[20] << 24) | (Init[21] << 16) | (Init[22] << 8) | Init[23]);
    Receive(Name.data(), Name.size());
  }
  ~TVncKeyboard() { close(FSocket); }

  // Down in order, up in reverse, as a chord such as Alt+A is pressed.
  void Press(std::initializer_list<std::uint32_t> Keys) {
    for (const std::uint32_t K : Keys) Key(K, true);
    for (auto K = std::rbegin(Keys); K != std::rend(Keys); ++K) Key(*K, false);
  }
  void Type(std::string_view Text) {
    for (const char C : Text) Press({static_cast<std::uint32_t>(C)});
  }

 private:
  bool Connect(int Port) {
    if (FSocket >= 0) close(FSocket);
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    A.sin_port = htons(static_cast<std::uint16_t>(Port));
    return connect(FSocket, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0;
  }
  void Key(std::uint32_t Keysym, bool Down) {
    const std::uint8_t Event[8] = {4,
                                   Down,
                                   0,
                                   0,
                                   std::uint8_t(Keysym >> 24),
                                   std::uint8_t(Keysym >> 16),
                                   std::uint8_t(Keysym >> 8),
                                   std::uint8_t(Keysym)};
    Send(Event, sizeof Event);
  }
  void Send(const void* Bytes, std::size_t Count) {
    if (send(FSocket, Bytes, Count, MSG_NOSIGNAL) != static_cast<ssize_t>(Count))
      throw std::runtime_error("VNC send failed");
  }
  void Receive(void* Bytes, std::size_t Count) {
    for (auto* P = static_cast<char*>(Bytes); Count > 0;) {
      const ssize_t Got = recv(FSocket, P, Count, 0);
      if (Got <= 0) throw std::runtime_error("VNC server closed");
      P += Got;
      Count -= static_cast<std::size_t>(Got);
    }
  }

  int FSocket = -1;
};

// The program in Dir with Env added to ours; killed if a test leaves it running.
class TProgram {
 public:
  TProgram(const std::filesystem::path& Dir, const std::vector<std::string>& Env) {
    std::vector<std::string> Strings(Env);
    for (char** E = environ; *E; ++E) Strings.emplace_back(*E);  // the first of a name wins
    std::vector<char*> Pointers;
    for (std::string& S : Strings) Pointers.push_back(S.data());
    Pointers.push_back(nullptr);
    std::string Program = VANTREL_PROGRAM;
    char* Argv[] = {Program.data(), nullptr};
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addchdir_np(&Actions, Dir.c_str());
    posix_spawn_file_actions_addopen(&Actions, 2, (Dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    if (posix_spawn(&FPid, Program.c_str(), &Actions, nullptr, Argv, Pointers.data()) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&Actions);
  }
  ~TProgram() {
    if (FPid <= 0) return;
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
  }

  bool Started() const { return FPid > 0; }
  void Signal(int S) const { kill(FPid, S); }
  // The wait status, or nothing if the program is still running after Limit.
  std::optional<int> Wait(std::chrono::seconds Limit) {
    for (auto Deadline = std::chrono::steady_clock::now() + Limit; std::chrono::steady_clock::now() < Deadline;) {
      int Status = 0;
      if (waitpid(FPid, &Status, WNOHANG) == FPid) {
        FPid = -1;
        return Status;
      }
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }

 private:
  pid_t FPid = -1;
};

std::filesystem::path FindLog(const std::filesystem::path& Dir) {
  for (const auto& Entry : std::filesystem::directory_iterator(Dir))
    if (Entry.path().filename().string().starts_with("Log ")) return Entry.path();
  return {};
}

// Every line whole, and one per record from the trigger on: the stream has one
// record per microsecond, so line N is N µs after the trigger.
testing::AssertionResult ConsecutiveLines(std::string_view Lines, std::size_t& N) {
  for (std::size_t At = 0; At < Lines.size(); ++N) {
    const std::size_t End = Lines.find("\r\n", At);
    if (End == std::string_view::npos) return testing::AssertionFailure() << "a cut line at byte " << At;
    const std::string Time = std::to_string(N) + ",";
    if (!Lines.substr(At, End - At).starts_with(Time))
      return testing::AssertionFailure() << "line " << N << " is " << Lines.substr(At, End - At);
    At = End + 2;
  }
  return testing::AssertionSuccess();
}

TEST(StopSignals, SigtermMidBurstEndsTheProgramWithACompleteLog) {
  TTempDir Dir;
  WriteFile(Dir.Path() / "scenario", "pace = realtime\nseed = 7\ntrigger_after_us = 10000\n");
  // Under LeakSanitizer: Qt's VNC platform never frees its screen; ours must not leak.
  WriteFile(Dir.Path() / "leaks", "leak:libqvnc.so\n");
  const int Port = FreePort();
  TProgram Program(Dir.Path(),
                   {"QT_QPA_PLATFORM=vnc:port=" + std::to_string(Port), "KORVEL_SIM_SCENARIO=" + (Dir / "scenario"),
                    "LSAN_OPTIONS=suppressions=" + (Dir / "leaks")});
  ASSERT_TRUE(Program.Started());
  TVncKeyboard Keyboard(Port);
  // The entry has the focus with its text selected. Keys that come before the
  // window are lost, so the user tries again until a log appears.
  std::filesystem::path Log;
  for (int Try = 0; Try < 80 && Log.empty(); ++Try) {
    Keyboard.Type("134");
    Keyboard.Press({AltKey, 'a'});
    std::this_thread::sleep_for(250ms);
    Log = FindLog(Dir.Path());
  }
  ASSERT_FALSE(Log.empty()) << ReadFile(Dir.Path() / "stderr.txt");
  for (auto Deadline = std::chrono::steady_clock::now() + 30s;
       std::filesystem::file_size(Log) < (4u << 20) && std::chrono::steady_clock::now() < Deadline;)
    std::this_thread::sleep_for(10ms);

  const std::uintmax_t LoggedAtSignal = std::filesystem::file_size(Log);
  Program.Signal(SIGTERM);
  const std::optional<int> Status = Program.Wait(60s);
  ASSERT_TRUE(Status) << "still running after SIGTERM";
  EXPECT_TRUE(WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0) << "status " << *Status << "\n"
                                                               << ReadFile(Dir.Path() / "stderr.txt");
  const std::string Text = ReadFile(Log);
  ASSERT_TRUE(Text.starts_with(CsvHeader));
  std::size_t Lines = 0;
  EXPECT_TRUE(ConsecutiveLines(std::string_view(Text).substr(std::strlen(CsvHeader)), Lines));
  // Whatever was still queued reached the file too; when the disk had kept up, nothing was.
  EXPECT_GE(Text.size(), LoggedAtSignal);
  EXPECT_LT(Lines, 4000000u);  // cut short: not even the shortest duration had passed
}
}  // namespace
