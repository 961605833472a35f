#include "acquisition/ParseThread.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "acquisition/AcqState.h"
#include "format/CsvFormat.h"
#include "format/LineLimits.h"
#include "acquisition/EnvelopeFeed.h"
#include "format/Sample.h"
#include "format/VoltTable.h"
#include "logging/Exceptions.h"
#include "logging/LogThreads.h"
#include "logging/MainWindowPort.h"
#include "platform/ThreadPriority.h"

TLogThread* RawStreamLog = nullptr;

namespace {

constexpr std::size_t NoteBytes = sizeof SimultaneousNote - 1;
constexpr std::size_t DigitalBytes = 8;  // ",0,1,0,1"

// Records are logged a chunk at a time: the envelope takes a chunk whole, or record
// by record when its times jump.
constexpr std::uint32_t ChunkRecords = 256;

using TDigitalTexts = std::array<std::array<char, DigitalBytes>, 16>;

constexpr TDigitalTexts MakeDigitalTexts() {
  TDigitalTexts Texts{};
  for (std::size_t Bits = 0; Bits < Texts.size(); ++Bits)
    for (std::size_t D = 0; D < 4; ++D) {
      Texts[Bits][2 * D] = ',';
      Texts[Bits][2 * D + 1] = static_cast<char>('0' + ((Bits >> D) & 1));
    }
  return Texts;
}
constexpr TDigitalTexts DigitalTexts = MakeDigitalTexts();

// The quadrature step, indexed by what changed (bit 2: A, bit 3: B) and by the
// record's levels (bit 0: A, bit 1: B). A simultaneous change does not count.
constexpr std::array<std::int8_t, 16> QuadSteps = {
    0,  0, 0,  0,   // nothing changed
    -1, 1, 1,  -1,  // A changed: up when A and B now differ
    1,  -1, -1, 1,  // B changed: down when A and B now differ
    0,  0, 0,  0,   // both changed
};

// What changed in A and B since the previous record's bits Prev (bit 0: A, bit 1: B).
std::uint32_t ChangedAB(std::uint32_t Bits, std::int32_t Prev) {
  return (Bits ^ static_cast<std::uint32_t>(Prev)) & 3;
}
std::int32_t QuadStep(std::uint32_t Changed, std::uint32_t Bits) { return QuadSteps[(Changed << 2) | (Bits & 3)]; }

// Random counts make the volt slots cache misses; asking for them this many
// records ahead lets the misses overlap.
constexpr std::uint32_t PrefetchDistance = 16;

void Prefetch(const TVoltSlot& Slot) {
  __builtin_prefetch(&Slot);
  __builtin_prefetch(&Slot.Length);  // a slot may straddle two cache lines
}

// Number fields are copied as whole buffers: NumberBytes of room behind P. A
// whole-buffer copy right after a byte of its source changed would wait for that
// store, so neither kind of text below is copied from where it was just formatted.
constexpr std::size_t NumberBytes = 16;

// The time of contiguous records counts up by one from line to line: the text of
// the next time is prepared a line ahead.
class TCountingText {
 public:
  // OnJump() is called when Value is not the previous value + 1.
  template <typename TOnJump>
  char* Write(char* P, std::uint32_t Value, TOnJump OnJump) {
    if (Value != FNext) {  // the copy then waits, but only after a gap
      OnJump();
      Format(Value);
    }
    std::memcpy(P, FText, NumberBytes);
    P += FLength;
    FNext = Value + 1;
    Increment();
    return P;
  }

 private:
  void Format(std::uint32_t Value) {
    FLength = static_cast<std::uint8_t>(std::to_chars(FText, FText + NumberBytes, Value).ptr - FText);
  }
  void Increment() {
    int I = FLength - 1;
    while (I >= 0 && FText[I] == '9') FText[I--] = '0';
    if (I >= 0) {
      ++FText[I];
    } else {  // 9...9 became 10...0
      FText[0] = '1';
      FText[FLength++] = '0';
    }
  }

  std::uint32_t FNext = 0;
  std::uint8_t FLength = 1;
  char FText[NumberBytes] = {'0'};
};

// The quadrature count mostly stays from line to line: its text is kept, and a
// changed count is formatted twice, into the line and into the kept text.
class TRepeatingText {
 public:
  // OnChange() is called when Value is not the previous value.
  template <typename TOnChange>
  char* Write(char* P, std::int32_t Value, TOnChange OnChange) {
    if (Value == FValue) {
      std::memcpy(P, FText, NumberBytes);
      return P + FLength;
    }
    OnChange();
    FValue = Value;
    FLength = static_cast<std::uint8_t>(std::to_chars(FText, FText + NumberBytes, Value).ptr - FText);
    return std::to_chars(P, P + NumberBytes, Value).ptr;
  }

 private:
  std::int32_t FValue = 0;
  std::uint8_t FLength = 1;
  char FText[NumberBytes] = {'0'};
};

char* CopySlot(char* P, const TVoltSlot& Slot) {
  std::memcpy(P, &Slot, VoltSlotBytes);
  return P + Slot.Length;
}

struct TNoNotes {
  void Jump() const {}
  void Quad(std::int32_t) const {}
  void Simultaneous() const {}
};

// Where the envelope's notes on a record of Chunk go. Passed by value, so that it
// stays in registers.
struct TChunkNotes {
  TEnvelopeFeed::TChunk* Chunk;
  bool* Jumped;
  bool First;  // the chunk's first record, whose count replaces the one before it
  void Jump() const { *Jumped = true; }
  void Quad(std::int32_t Value) const {
    Chunk->QuadMin = First ? Value : std::min(Chunk->QuadMin, Value);
    Chunk->QuadMax = First ? Value : std::max(Chunk->QuadMax, Value);
  }
  void Simultaneous() const { ++Chunk->Simultaneous; }
};

// What the next line depends on. The hot loop works on a local copy: the text is
// written through char pointers, which may alias any member but not a local, so
// the copy stays in registers instead of being reloaded after every store.
struct TLineState {
  std::int32_t Prev;
  std::int32_t Quad;
  std::uint32_t Last;
  TCountingText TimeText;
  TRepeatingText QuadText;

  // Notes, for the envelope, hears of what is rare: a time that does not follow the
  // previous line's (Jump), a count that differs from the previous line's (Quad) and
  // a simultaneous change (Simultaneous).
  template <typename TNotes>
  char* Write(char* P, const TSample& R, std::uint32_t T, std::uint32_t Trigger, const TVoltSlot* Slots0,
              const TVoltSlot* Slots1, TNotes Notes) {
    const std::uint32_t B = DigitalBits(R.Status);
    const std::uint32_t Changed = ChangedAB(B, Prev);
    Quad += QuadStep(Changed, B);
    P = TimeText.Write(P, Elapsed(Trigger, T), [Notes] { Notes.Jump(); });
    *P++ = ',';
    P = CopySlot(P, Slots0[R.ADC0]);
    *P++ = ',';
    P = CopySlot(P, Slots1[R.ADC1]);
    *P++ = ',';
    P = QuadText.Write(P, Quad, [Notes, this] { Notes.Quad(Quad); });
    std::memcpy(P, DigitalTexts[B].data(), DigitalBytes);
    P += DigitalBytes;
    if (Changed == 3) {
      Notes.Simultaneous();
      std::memcpy(P, SimultaneousNote, NoteBytes);
      P += NoteBytes;
    }
    *P++ = '\r';
    *P++ = '\n';
    Last = T;
    Prev = static_cast<std::int32_t>(B);
    return P;
  }
};

// The shared variables that the worker alone writes while a burst runs, kept in
// locals for one block and published at its end and before each state change.
// Readers need whole values only, and may see them one block old.
class TBatchParser {
 public:
  // Envelope, when not null, is fed with every logged record. Lead: where the text
  // will start within a block of the file.
  TBatchParser(const std::byte* Records, std::uint32_t Count, TEnvelopeFeed* Envelope, std::size_t Lead);
  // The text of the block's logged records, empty when none was logged.
  TAlignedText Run();

 private:
  std::uint32_t BitsAt(std::uint32_t K) const { return DigitalBits(LoadLE32(RecordAt(K) + 4)); }
  const std::byte* RecordAt(std::uint32_t K) const { return FRecords + std::size_t{K} * SampleBytes; }

  void Wait();
  void StartLogging();
  void Log();
  template <bool WithEnvelope>
  [[gnu::always_inline]] bool LogChunk(std::uint32_t End, std::size_t& Used);
  void FeedOneByOne(std::uint32_t Begin, std::uint32_t End, std::int32_t Quad, std::int32_t Prev);
  void EndBurst();
  void Publish() const;

  const std::byte* const FRecords;
  const std::uint32_t FCount;
  std::uint32_t FIndex = 0;
  TAcqState FState;
  TLineState FLine;
  std::uint32_t FTrigger;
  std::uint32_t FLogged;
  const std::byte* FLastLogged = nullptr;
  const std::uint32_t FDuration;
  const std::uint8_t FRangeCodes[2];
  const TVoltSlot* FSlots[2] = {};
  const std::size_t FLead;
  TAlignedText FText;
  TEnvelopeFeed* const FEnvelope;
};

TBatchParser::TBatchParser(const std::byte* Records, std::uint32_t Count, TEnvelopeFeed* Envelope,
                           std::size_t Lead)
    : FRecords(Records),
      FCount(Count),
      FState(ReadAcqState()),
      FLine{PrevDigital.load(std::memory_order_relaxed), QuadCount.load(std::memory_order_relaxed),
            LastTimestamp.load(std::memory_order_relaxed), {}, {}},
      FTrigger(TriggerTimestamp.load(std::memory_order_relaxed)),
      FLogged(LoggedRecords.load(std::memory_order_relaxed)),
      FDuration(DurationMicros.load(std::memory_order_relaxed)),
      FRangeCodes{RangeCodes[0].load(std::memory_order_relaxed),
                  RangeCodes[1].load(std::memory_order_relaxed)},
      FLead(Lead),
      FEnvelope(Envelope) {}

TAlignedText TBatchParser::Run() {
  if (FState == asLogging) StartLogging();
  while (FIndex < FCount) {
    if (FState == asWaiting) {
      Wait();
    } else if (FState == asLogging) {
      Log();
    } else {  // once done, only the previous record's bits still change
      FLine.Prev = static_cast<std::int32_t>(BitsAt(FCount - 1));
      FIndex = FCount;
    }
  }
  Publish();
  if (FEnvelope && FLastLogged) FEnvelope->Publish();
  return std::move(FText);
}

// Stops at the trigger record, which is then logged.
void TBatchParser::Wait() {
  for (; FIndex < FCount; ++FIndex) {
    const std::uint32_t B = BitsAt(FIndex);
    if (FLine.Prev >= 0 && ((B ^ static_cast<std::uint32_t>(FLine.Prev)) & 4)) {
      FTrigger = Timestamp(LoadLE32(RecordAt(FIndex) + 4));
      Publish();
      TriggerTimestamp.store(FTrigger, std::memory_order_relaxed);
      WriteAcqState(asLogging);  // publishes the trigger timestamp with it
      FState = asLogging;
      StartLogging();
      return;
    }
    FLine.Prev = static_cast<std::int32_t>(B);
  }
}

void TBatchParser::StartLogging() {
  FText = TAlignedText(FLead, std::size_t{FCount - FIndex} * LongestLineBytes);
  for (int Channel = 0; Channel < 2; ++Channel) FSlots[Channel] = VoltTable(FRangeCodes[Channel]).data();
}

void TBatchParser::Log() {
  std::size_t Used = FText.size();
  bool Ended = false;
  while (FIndex < FCount && !Ended) {
    const std::uint32_t End = std::min(FCount, FIndex + ChunkRecords);
    Ended = !(FEnvelope ? LogChunk<true>(End, Used) : LogChunk<false>(End, Used));
  }
  FText.SetSize(Used);
  if (Ended) EndBurst();
}

// Logs the records up to End behind the first Used bytes; false when one of them
// ended the burst.
template <bool WithEnvelope>
inline bool TBatchParser::LogChunk(std::uint32_t End, std::size_t& Used) {
  TLineState Line = FLine;
  const TVoltSlot* const Slots0 = FSlots[0];
  const TVoltSlot* const Slots1 = FSlots[1];
  const std::uint32_t Start = FIndex;
  std::uint32_t K = Start;
  char* const Begin = FText.data();
  char* P = Begin + Used;
  bool Ended = false;
  TEnvelopeFeed::TChunk Chunk;
  bool Jumped = false;
  const std::int32_t QuadBefore = Line.Quad, PrevBefore = Line.Prev;
  if constexpr (WithEnvelope) {
    // A chunk whose times follow each other ends with its bucket.
    Chunk.FirstUs = Elapsed(FTrigger, Timestamp(LoadLE32(RecordAt(Start) + 4)));
    End = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(End, std::uint64_t{Start} + FEnvelope->RoomAfter(Chunk.FirstUs)));
    Chunk.QuadMin = Chunk.QuadMax = QuadBefore;
  }
  for (; K < End; ++K) {
    if (K + PrefetchDistance < FCount) {
      const TSample Ahead = LoadSample(RecordAt(K + PrefetchDistance));
      Prefetch(Slots0[Ahead.ADC0]);
      Prefetch(Slots1[Ahead.ADC1]);
    }
    const TSample R = LoadSample(RecordAt(K));
    const std::uint32_t T = Timestamp(R.Status);
    if (T == Line.Last + 1 && Elapsed(FTrigger, T) > FDuration) {
      Ended = true;
      break;
    }
    if constexpr (WithEnvelope) {
      // Only a note now and then; the ranges are taken afterwards.
      P = Line.Write(P, R, T, FTrigger, Slots0, Slots1, TChunkNotes{&Chunk, &Jumped, K == Start});
    } else {
      P = Line.Write(P, R, T, FTrigger, Slots0, Slots1, TNoNotes{});
    }
  }
  if constexpr (WithEnvelope) {
    if (Jumped) {
      FeedOneByOne(Start, K, QuadBefore, PrevBefore);
    } else {
      Chunk.Records = RecordAt(Start);
      Chunk.Count = K - Start;
      Chunk.QuadLast = Line.Quad;
      FEnvelope->Add(Chunk);
    }
  }
  if (K > Start) FLastLogged = RecordAt(K - 1);
  FLogged += K - Start;
  FIndex = K;
  FLine = Line;
  Used = static_cast<std::size_t>(P - Begin);
  return !Ended;
}

// Records whose times jump (rare) go to the envelope one at a time, each with its
// own time and count, from Quad and Prev before the first.
void TBatchParser::FeedOneByOne(std::uint32_t Begin, std::uint32_t End, std::int32_t Quad, std::int32_t Prev) {
  for (std::uint32_t K = Begin; K < End; ++K) {
    const TSample R = LoadSample(RecordAt(K));
    const std::uint32_t B = DigitalBits(R.Status);
    const std::uint32_t Changed = ChangedAB(B, Prev);
    Quad += QuadStep(Changed, B);
    Prev = static_cast<std::int32_t>(B);
    TEnvelopeFeed::TChunk One;
    One.Records = RecordAt(K);
    One.Count = 1;
    One.FirstUs = Elapsed(FTrigger, Timestamp(R.Status));
    One.QuadMin = One.QuadMax = One.QuadLast = Quad;
    One.Simultaneous = Changed == 3;
    FEnvelope->Add(One);
  }
}

// The record at FIndex ends the burst unlogged.
void TBatchParser::EndBurst() {
  Publish();
  if (!StopRequested.load(std::memory_order_relaxed)) PostToMainWindow(WM_STOPREQUEST);
  WriteAcqState(asDone);
  FState = asDone;
}

void TBatchParser::Publish() const {
  PrevDigital.store(FLine.Prev, std::memory_order_relaxed);
  if (!FLastLogged) return;
  QuadCount.store(FLine.Quad, std::memory_order_relaxed);
  LoggedRecords.store(FLogged, std::memory_order_relaxed);
  LastTimestamp.store(FLine.Last, std::memory_order_relaxed);
  const TSample R = LoadSample(FLastLogged);
  LastADC0.store(RawToVolts(R.ADC0, FRangeCodes[0]), std::memory_order_relaxed);
  LastADC1.store(RawToVolts(R.ADC1, FRangeCodes[1]), std::memory_order_relaxed);
}

void ResetAcqState() {
  PrevDigital.store(-1, std::memory_order_relaxed);
  QuadCount.store(0, std::memory_order_relaxed);
  LoggedRecords.store(0, std::memory_order_relaxed);
  LastTimestamp.store(0, std::memory_order_relaxed);
  LiveTimestamp.store(0, std::memory_order_relaxed);
  LastADC0.store(0.0, std::memory_order_relaxed);
  LastADC1.store(0.0, std::memory_order_relaxed);
  WriteAcqState(asWaiting);
}

}  // namespace

TParseThread::TParseThread(TLogThread* LogThread, TEnvelope* Envelope, const TBacklogLimits& Limits)
    : FLimits(Limits), FLogThread(LogThread), FEnvelope(Envelope), FThread(&TParseThread::Execute, this) {
  // Once the worker has reset the shared state, the data callback alone writes the
  // live timestamp: a late start must not wipe what the first buffers wrote.
  WaitUntilIdle();
}

TParseThread::~TParseThread() {
  FQueue.WakeToEnd();
  FThread.join();
}

void TParseThread::Enqueue(std::span<const std::byte> Head, std::span<const std::byte> Tail) {
  if (FDropping.load(std::memory_order_relaxed)) return;
  const std::size_t Bytes = Head.size() + Tail.size();
  std::unique_ptr<TBufLink> Link;
  try {
    Link = std::make_unique<TBufLink>();
    Link->Block = TakeBlock(FBlocks, Bytes);
  } catch (...) {
    FDropping.store(true, std::memory_order_relaxed);
    throw;
  }
  std::copy(Tail.begin(), Tail.end(), std::copy(Head.begin(), Head.end(), Link->Block.Data.get()));
  const bool Queued = FQueue.Push(Link, [this, Bytes] {
    if (FDropping.load(std::memory_order_relaxed)) return false;
    FUnfinished.Add(1);
    FBacklog.fetch_add(Bytes, std::memory_order_relaxed);
    return true;
  });
  if (!Queued) return;
  if (BacklogBytes() + FLogThread->BacklogBytes() > FLimits.BudgetBytes) RequestStop(scDiskTooSlow);
}

void TParseThread::Enqueue(const void* Buffer, std::size_t ByteCount) {
  Enqueue(std::span(static_cast<const std::byte*>(Buffer), ByteCount));
}

void TParseThread::ParseBatch(const std::byte* Records, std::size_t Count) {
  for (std::size_t Done = 0; Done < Count;) {
    const auto Slice = static_cast<std::uint32_t>(std::min(Count - Done, SliceRecords));
    FLogThread->WaitForBacklog(FLimits.WriterBytes);
    ParseSlice(Records + Done * SampleBytes, Slice);
    Done += Slice;
  }
}

void TParseThread::ParseSlice(const std::byte* Records, std::uint32_t Count) {
  const std::size_t Lead = FLogThread->QueuedEnd() % DirectWriteAlignment;
  TAlignedText Text = TBatchParser(Records, Count, EnvelopeFeed(), Lead).Run();
  if (Text.size() == 0) return;
  FLogThread->Enqueue(std::move(Text));
  PostToMainWindow(WM_REFRESHSTATUS);
}

TEnvelopeFeed* TParseThread::EnvelopeFeed() {
  if (FEnvelope && !FEnvelopeFeed)
    FEnvelopeFeed = std::make_unique<TEnvelopeFeed>(*FEnvelope, RangeCodes[0].load(std::memory_order_relaxed),
                                                    RangeCodes[1].load(std::memory_order_relaxed));
  return FEnvelopeFeed.get();
}

void TParseThread::WaitUntilIdle() { FUnfinished.WaitForAtMost(0); }

void TParseThread::Execute() {
  ResetAcqState();
  SetCurrentThreadPriority(TThreadPriority::BelowNormal);
  FUnfinished.Handled(1);  // the start
  if (const TStopCause Cause = RunReportingErrors([this] { ParseQueue(); }, scError)) EndOnFailure(Cause);
  FUnfinished.End();
}

void TParseThread::ParseQueue() {
  for (;;) {
    FQueue.Wait();
    std::unique_ptr<TBufLink> Link = FQueue.Pop();
    if (!Link) return;  // the wake of the destructor
    const std::size_t Bytes = Link->Block.Bytes;
    if (ReadAcqState() != asDone) ParseBatch(Link->Block.Data.get(), Bytes / SampleBytes);
    if (RawStreamLog) RawStreamLog->Enqueue(std::move(Link->Block));
    FBacklog.fetch_sub(Bytes, std::memory_order_relaxed);
    Link.reset();
    FUnfinished.Handled(1);
  }
}

void TParseThread::EndOnFailure(TStopCause Cause) {
  FQueue.Close([this] {
    FDropping.store(true, std::memory_order_relaxed);
    FBacklog.store(0, std::memory_order_relaxed);
  });
  RequestStop(Cause);
}
