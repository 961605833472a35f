#include "logging/WriteStage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr std::align_val_t StageAlignment{DirectWriteAlignment};

// Where the last CR LF of Text ends, with Text's first byte preceded by a CR when
// CarriageReturn; 0 when there is none.
std::size_t LastLineEnd(const std::byte* Text, std::size_t Count, bool CarriageReturn) {
  for (std::size_t I = Count; I > 0; --I)
    if (Text[I - 1] == std::byte{'\n'} && (I >= 2 ? Text[I - 2] == std::byte{'\r'} : CarriageReturn)) return I;
  return 0;
}
}  // namespace

TWriteStage::TWriteStage(TLogStream& Stream, std::uint64_t Start, bool Direct, std::size_t RecordBytes)
    : FStream(Stream),
      FStart(Start),
      FRecordBytes(RecordBytes),
      FDirect(Direct && Start % DirectWriteAlignment == 0 && Stream.SetDirect(true)),
      FStage(static_cast<std::byte*>(::operator new(StageBytes, StageAlignment))),
      FOut(FStage),
      FBase(Start),
      FLineEnd(Start) {}

TWriteStage::~TWriteStage() { ::operator delete(FStage, StageAlignment); }

void TWriteStage::Append(const void* Data, std::size_t Count) {
  const auto* Next = static_cast<const std::byte*>(Data);
  while (Count > 0) {
    const std::size_t Taken = std::min(Count, StageBytes - FFill);
    std::memcpy(FStage + FFill, Next, Taken);
    FFill += Taken;
    Next += Taken;
    Count -= Taken;
    if (FFill == StageBytes) {
      WriteOut(FStage, FFill);
      Consume(FFill);
    }
  }
}

void TWriteStage::Append(const TAlignedText& Text) {
  const std::size_t Count = FFill + Text.size();
  if (!FDirect || FFill != Text.Lead() || Count < DirectWriteAlignment) return Append(Text.data(), Text.size());
  std::byte* const Out = Text.Buffer();
  std::memcpy(Out, FStage, FFill);
  const std::size_t Whole = Count / DirectWriteAlignment * DirectWriteAlignment;
  WriteOut(Out, Whole);
  Pass(Out, Whole);
  FFill = Count - Whole;
  std::memcpy(FStage, Out + Whole, FFill);
  FOut = FStage;  // Text may go now
  FOutBytes = 0;
}

void TWriteStage::Flush() {
  const std::size_t Whole = FDirect ? FFill / DirectWriteAlignment * DirectWriteAlignment : FFill;
  if (Whole > 0) {
    WriteOut(FStage, Whole);
    Consume(Whole);
  }
  if (FFill > FPresent) WriteTail();
}

void TWriteStage::WriteOut(const std::byte* Out, std::size_t Count) {
  FOut = Out;
  FOutBytes = Count;
  const std::size_t Done = FDirect ? FStream.Write(Out, Count) : 0;
  if (Done == Count) return;
  // A file system that refuses writes past the cache, or a disk filling up: the
  // rest goes through the cache, which reports a real failure as the system tells it.
  if (FDirect) FStream.SetDirect(false);
  FDirect = false;
  // What is in the file already is not written again.
  std::size_t From = Done;
  if (FPresent > Done && FStream.Seek(static_cast<std::int64_t>(FBase + FPresent), 0) == FBase + FPresent)
    From = FPresent;
  FStream.WriteBuffer(Out + From, Count - From);
}

// Less than a block, through the cache; the position goes back to the block's start.
void TWriteStage::WriteTail() {
  FOut = FStage;
  FOutBytes = FFill;
  FStream.SetDirect(false);
  FStream.WriteBuffer(FStage, FFill);
  FPresent = FFill;
  if (FStream.SetDirect(true) && FStream.Seek(static_cast<std::int64_t>(FBase), 0) == FBase) return;
  // The position is still after the tail: from here on, all goes through the cache.
  FStream.SetDirect(false);
  FDirect = false;
  Consume(FFill);
}

void TWriteStage::Pass(const std::byte* Out, std::size_t Count) {
  if (FRecordBytes == 0) {
    if (const std::size_t End = LastLineEnd(Out, Count, FCarriageReturn)) FLineEnd = FBase + End;
    FCarriageReturn = Out[Count - 1] == std::byte{'\r'};
  }
  FBase += Count;
  FPresent = FPresent > Count ? FPresent - Count : 0;
}

void TWriteStage::Consume(std::size_t Count) {
  Pass(FStage, Count);
  std::memmove(FStage, FStage + Count, FFill - Count);
  FFill -= Count;
}

std::uint64_t TWriteStage::WholeEnd(std::uint64_t Position) const {
  const std::size_t Written = Position == NoFilePosition || Position < FBase
                                  ? 0
                                  : static_cast<std::size_t>(std::min<std::uint64_t>(Position - FBase, FOutBytes));
  const std::size_t Reached = std::max(Written, FPresent);
  if (FRecordBytes) return FStart + (FBase + Reached - FStart) / FRecordBytes * FRecordBytes;
  const std::size_t End = LastLineEnd(FOut, Reached, FCarriageReturn);
  return End ? FBase + End : FLineEnd;
}
