// vantrel-replay: turns a raw record file into the log the tool would have written.
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "acquisition/Replay.h"
#include "logging/Exceptions.h"
#include "platform/Console.h"
#include "platform/FileHandle.h"
#include "platform/HeapTuning.h"
#include "platform/ProgramArguments.h"
#include "platform/SystemError.h"
#include "tools/HelpOption.h"
#include "tools/UsageError.h"

namespace {

constexpr char Usage[] = "usage: vantrel-replay [--duration SECONDS] [--chunk BYTES] INPUT OUTPUT";
constexpr char Help[] =
    "Turns a raw record stream into the log the tool would have written of it.\n"
    "INPUT and OUTPUT may be - for standard input and output.\n"
    "  --duration SECONDS  the burst's duration, 0.1 to 134 (default 4)\n"
    "  --chunk BYTES       the bytes handed on at once, 1 to 67108864 (default 1048576)\n"
    "  --help, --version   this text, the version\n";

struct TArguments {
  std::string Duration = "4";
  std::string Chunk = "1048576";
  std::string Input, Output;
};

TArguments ParseArguments(int Argc, char** Argv) {
  TArguments A;
  int Positional = 0;
  for (int I = 1; I < Argc; ++I) {
    const std::string_view Arg = Argv[I];
    if (Arg == "--duration" || Arg == "--chunk") {
      if (I + 1 == Argc) throw EUsage(std::string(Arg) + " needs a value");
      (Arg == "--duration" ? A.Duration : A.Chunk) = Argv[++I];
    } else if (Arg.size() > 1 && Arg.starts_with('-')) {
      throw EUsage("unknown option " + std::string(Arg));
    } else if (Positional == 0) {
      A.Input = Arg, ++Positional;
    } else if (Positional == 1) {
      A.Output = Arg, ++Positional;
    } else {
      throw EUsage("too many arguments");
    }
  }
  if (Positional != 2) throw EUsage("INPUT and OUTPUT are required");
  return A;
}

// A chunk is one buffer of the tool and one block of the parse worker at once.
constexpr std::uint32_t MaxChunkBytes = 64 << 20;

std::uint32_t ParseChunk(const std::string& Text) {
  std::uint32_t Value = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Error != std::errc() || End != Text.data() + Text.size() || Value == 0 || Value > MaxChunkBytes)
    throw EUsage("--chunk needs a whole number of bytes from 1 to " + std::to_string(MaxChunkBytes) + ", not '" +
                 Text + "'");
  return Value;
}

TReplayOptions Options(const TArguments& A) {
  TReplayOptions O;
  O.DurationMicros = ReadDurationOption(A.Duration);
  O.ChunkBytes = ParseChunk(A.Chunk);
  if (A.Input != "-") O.InputName = A.Input;
  return O;
}

TFileHandle OpenInput(const std::string& Path) {
  int Error = 0;
  const TFileHandle Input =
      Path == "-" ? FileStandardInput(Error)
                  : FileOpen(Path, TFileAccess::Read, TFileSharing::OthersReadWrite, TFileCreation::OpenExisting, Error);
  if (Input == InvalidFileHandle)
    throw Exception("Cannot open input " + Path + ": " + SystemErrorText(Error));
  return Input;
}

std::optional<TFileIdentity> StandardOutputIdentity() {
  int Error = 0;
  const TFileHandle Output = FileDuplicateStandardOutput(Error);
  if (Output == InvalidFileHandle) return std::nullopt;
  const auto Identity = RegularFileIdentity(Output);
  FileClose(Output);
  return Identity;
}

// Creating the output would empty an input that is the same file before it is read.
void RefuseOutputOverInput(TFileHandle Input, const std::string& Output) {
  const auto In = RegularFileIdentity(Input);
  if (!In) return;
  if (In == (Output == "-" ? StandardOutputIdentity() : RegularFileIdentity(Output)))
    throw EUsage("OUTPUT is the same file as INPUT");
}

}  // namespace

int main(int argc, char** argv) {
  KeepBlockTextsInTheHeap();
  UseUtf8Console();
  TProgramArguments Arguments(argc, argv);
  const int Argc = Arguments.Count();
  char** Argv = Arguments.Values();
  if (const std::optional<int> Status = AnswerHelpOrVersion(Argc, Argv, "vantrel-replay", Usage, Help)) return *Status;
  try {
    const TArguments A = ParseArguments(Argc, Argv);
    const TReplayOptions O = Options(A);
    const TFileHandle Input = OpenInput(A.Input);
    RefuseOutputOverInput(Input, A.Output);
    RunReplay(Input, A.Output, O);
    if (A.Input != "-") FileClose(Input);
    return 0;
  } catch (const EUsage& E) {
    std::fprintf(stderr, "vantrel-replay: %s\n%s\n", E.what(), Usage);
    return 2;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "vantrel-replay: %s\n", E.what());
    return 1;
  }
}
