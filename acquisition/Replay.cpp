#include "acquisition/Replay.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "acquisition/AcqState.h"
#include "acquisition/BulkDataCallback.h"
#include "format/CsvFormat.h"
#include "acquisition/ParseThread.h"
#include "logging/Exceptions.h"
#include "logging/LogThreads.h"
#include "logging/MainWindowPort.h"
#include "platform/SystemError.h"

namespace {

// Stands in for the main window: remembers a stop request and the first error.
class TReplayPort final : public TMainWindowPort {
 public:
  TReplayPort() { SetMainWindowPort(this); }
  ~TReplayPort() { SetMainWindowPort(nullptr); }

  void PostMessage(std::uint32_t Msg) override {
    if (Msg == WM_STOPREQUEST) FStopPosted.store(true);
  }
  void PostError(const std::string& ClassName, const std::string& Message) override {
    std::lock_guard Lock(FMutex);
    if (FError.empty()) FError = ClassName + ": " + Message;
    FFailed.store(true);
  }
  bool MustStopFeeding() const { return FStopPosted.load() || FFailed.load(); }
  void RaiseIfFailed() const {
    std::lock_guard Lock(FMutex);
    if (!FError.empty()) throw Exception(FError);
  }

 private:
  std::atomic<bool> FStopPosted{false};
  std::atomic<bool> FFailed{false};
  mutable std::mutex FMutex;
  std::string FError;
};

// Reads up to Limit bytes into Buffer unless the input ends first; returns the bytes
// read. The buffer grows only as the input fills it, so a large chunk costs no more
// memory than the input it holds.
std::size_t ReadChunk(TFileHandle Input, const std::string& Name, std::vector<std::uint8_t>& Buffer,
                      std::size_t Limit) {
  constexpr std::size_t FirstBytes = 65536;
  std::size_t Filled = 0;
  while (Filled < Limit) {
    if (Filled == Buffer.size()) Buffer.resize(std::min(Limit, std::max(2 * Filled, FirstBytes)));
    int Error = 0;
    const auto Read = FileReadSome(Input, Buffer.data() + Filled, Buffer.size() - Filled, Error);
    if (!Read) throw Exception("Cannot read input " + Name + ": " + SystemErrorText(Error));
    if (*Read == 0) break;
    Filled += *Read;
  }
  return Filled;
}

// The delivery thread's part: one chunk at a time to the callback, which returns
// once the worker has handled it. Buffer holds the first chunk, Count bytes.
void Feed(TFileHandle Input, const TReplayOptions& Options, std::vector<std::uint8_t>& Buffer, std::size_t Count,
          const TReplayPort& Port) {
  while (Count > 0) {
    BulkDataCallbackWaitingForTheWorker(Buffer.data(), static_cast<std::uint32_t>(Count));
    if (Port.MustStopFeeding()) return;
    Count = ReadChunk(Input, Options.InputName, Buffer, Options.ChunkBytes);
  }
}

std::unique_ptr<TLogThread> CreateWriter(const std::string& OutputPath) {
  if (OutputPath != "-") return std::make_unique<TLogThread>(OutputPath);
  int Error = 0;
  const TFileHandle Output = FileDuplicateStandardOutput(Error);
  if (Output == InvalidFileHandle) throw Exception("Cannot write to standard output: " + SystemErrorText(Error));
  return std::make_unique<TLogThread>(Output, "standard output");
}

}  // namespace

void RunReplay(TFileHandle Input, const std::string& OutputPath, const TReplayOptions& Options) {
  // Read before the output is created, so that an input that cannot be read (a
  // folder, say) leaves the output as it was.
  std::vector<std::uint8_t> Buffer;
  const std::size_t First = ReadChunk(Input, Options.InputName, Buffer, Options.ChunkBytes);
  TReplayPort Port;
  DurationMicros.store(Options.DurationMicros);
  for (auto& Code : RangeCodes) Code.store(6);

  ResetStopCause();
  std::unique_ptr<TLogThread> Log = CreateWriter(OutputPath);
  Log->Enqueue(CsvHeader);
  StopRequested.store(false);
  PendingBytes.Count = 0;
  // The feeder waits for every chunk, which bounds the backlog: unlike a device, it
  // can be held back, so no budget needs to stop it.
  ParseThread = new TParseThread(Log.get(), Options.Envelope, {DefaultWriterBacklogBytes, SIZE_MAX});

  std::exception_ptr FeedError;
  std::thread Feeder([&] {
    try {
      Feed(Input, Options, Buffer, First, Port);
    } catch (...) {
      FeedError = std::current_exception();
    }
  });
  Feeder.join();

  delete std::exchange(ParseThread, nullptr);
  Log.reset();
  WriteAcqState(asDone);

  if (FeedError) std::rethrow_exception(FeedError);
  Port.RaiseIfFailed();
}
