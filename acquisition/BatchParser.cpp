#include "acquisition/BatchParser.h"

#include <algorithm>
#include <cstring>

#include "acquisition/AcqState.h"
#include "acquisition/EnvelopeFeed.h"
#include "acquisition/LineFormatter.h"
#include "format/LineLimits.h"
#include "format/Sample.h"
#include "format/VoltTable.h"
#include "logging/MainWindowPort.h"

namespace {

using LineFormat::ChangedAB;
using LineFormat::QuadStep;
using LineFormat::TLineState;

// Records are logged a chunk at a time: the envelope takes a chunk whole, or record
// by record when its times jump.
constexpr std::uint32_t ChunkRecords = 256;

// Random counts make the volt slots cache misses; asking for them this many
// records ahead lets the misses overlap.
constexpr std::uint32_t PrefetchDistance = 16;

void Prefetch(const TVoltSlot& Slot) {
  __builtin_prefetch(&Slot);
  __builtin_prefetch(&Slot.Length);  // a slot may straddle two cache lines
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

TBatchParser::TBatchParser(const std::byte* Records, std::uint32_t Count, TEnvelopeFeed* Envelope, std::size_t Lead)
    : FRecords(Records),
      FCount(Count),
      FState(ReadAcqState()),
      FLine{PrevDigital.load(std::memory_order_relaxed),
            QuadCount.load(std::memory_order_relaxed),
            LastTimestamp.load(std::memory_order_relaxed),
            {},
            {}},
      FTrigger(TriggerTimestamp.load(std::memory_order_relaxed)),
      FLogged(LoggedRecords.load(std::memory_order_relaxed)),
      FDuration(DurationMicros.load(std::memory_order_relaxed)),
      FRangeCodes{RangeCodes[0].load(std::memory_order_relaxed), RangeCodes[1].load(std::memory_order_relaxed)},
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
    Chunk.QuadBefore = QuadBefore;
    Chunk.BitsBefore = static_cast<std::uint8_t>(PrevBefore);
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
    TEnvelopeFeed::TChunk One;
    One.QuadBefore = Quad;
    One.BitsBefore = static_cast<std::uint8_t>(Prev);
    Quad += QuadStep(Changed, B);
    Prev = static_cast<std::int32_t>(B);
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

}  // namespace

TAlignedText ParseBlock(const std::byte* Records, std::uint32_t Count, TEnvelopeFeed* Envelope, std::size_t Lead) {
  return TBatchParser(Records, Count, Envelope, Lead).Run();
}
