#include "logging/LogStream.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "logging/Exceptions.h"

namespace {
constexpr std::uint16_t DefaultMode = 0x1022;
constexpr std::uint16_t CreateBit = 0x1000;
constexpr std::size_t SmallestPiece = 4096;

// A field of the mode word, shifted down, indexes its table, which holds a value for
// every pattern of the field's bits.
template <typename T, std::size_t Count>
T Field(std::uint16_t Mode, int Shift, const T (&Values)[Count]) {
  return Values[(Mode >> Shift) % Count];
}

constexpr TFileAccess Accesses[] = {TFileAccess::Read, TFileAccess::Write, TFileAccess::ReadWrite,
                                    TFileAccess::ReadWrite};
constexpr TFileSharing Sharings[] = {TFileSharing::Exclusive,       TFileSharing::Exclusive,
                                     TFileSharing::OthersRead,      TFileSharing::OthersWrite,
                                     TFileSharing::OthersReadWrite, TFileSharing::OthersReadWrite,
                                     TFileSharing::OthersReadWrite, TFileSharing::OthersReadWrite};
constexpr TFileCreation Creations[] = {TFileCreation::OpenExisting, TFileCreation::CreateNew, TFileCreation::OpenAlways,
                                       TFileCreation::CreateAlways};
}  // namespace

TLogStream::TLogStream(const std::string& FileName, std::uint16_t Mode) : FName(FileName) {
  if (Mode == 0xFFFF) Mode = DefaultMode;
  int Error = 0;
  FHandle = FileOpen(FileName, Field(Mode, 0, Accesses), Field(Mode, 4, Sharings), Field(Mode, 12, Creations), Error);
  if (FHandle != InvalidFileHandle) return;
  if (Mode & CreateBit) throw EFCreateError(FileName, Error);
  throw EFOpenError(FileName, Error);
}

TLogStream::TLogStream(TFileHandle Handle, const std::string& Name) : FHandle(Handle), FName(Name) {}

TLogStream::~TLogStream() {
  if (FHandle != InvalidFileHandle) FileClose(FHandle);
}

std::size_t TLogStream::Read(void* Buffer, std::size_t Count) { return FileRead(FHandle, Buffer, Count); }

std::size_t TLogStream::Write(const void* Buffer, std::size_t Count) {
  const TWriteResult Result = FileWrite(FHandle, Buffer, Count);
  return Result.Status == TWriteStatus::Written ? Result.Bytes : 0;
}

std::uint64_t TLogStream::Seek(std::int64_t Offset, std::uint16_t Origin) {
  if (Origin > 2) return NoFilePosition;
  return Seek(Offset, static_cast<TSeekOrigin>(Origin));
}

std::uint64_t TLogStream::Seek(std::int64_t Offset, TSeekOrigin Origin) { return FileSeek(FHandle, Offset, Origin); }

void TLogStream::SetSize(std::uint64_t NewSize) {
  if (const int Error = FileSetSize(FHandle, NewSize)) throw EOSError(std::system_category().message(Error));
}

void TLogStream::WriteOut(const TByteRange& Range) {
  if (const int Error = FileWriteOut(FHandle, Range.Begin, Range.End - Range.Begin)) throw EWriteError(FName, Error);
}

void TLogStream::Sync() {
  if (const int Error = FileSync(FHandle)) throw EWriteError(FName, Error);
}

void TLogStream::Close() {
  const TFileHandle Handle = std::exchange(FHandle, InvalidFileHandle);
  if (const int Error = FileCloseChecked(Handle)) throw EWriteError(FName, Error);
}

void TLogStream::WriteString(std::string Text) { WriteBuffer(Text.data(), Text.size()); }

void TLogStream::WriteBuffer(const void* Buffer, std::size_t Count) {
  const auto* Next = static_cast<const std::byte*>(Buffer);
  std::size_t Piece = Count;  // what one call asks for; a full disk makes it smaller
  bool Synced = false;        // since a full disk was met, and nothing was taken since
  while (Count > 0) {
    const TWriteResult Result = FileWrite(FHandle, Next, std::min(Count, Piece));
    if (Result.Status == TWriteStatus::Interrupted) continue;
    // Before the disk is called full: a file system reserves room for data that is
    // only cached, which is free again once that data is on the disk, and xfs
    // refuses a write whole that needs more than is left, where a smaller one fits.
    if (Result.Status == TWriteStatus::Failed && IsDiskFullError(Result.OSErrorCode)) {
      if (!Synced && FileSync(FHandle) == 0) {
        Synced = true;
        continue;
      }
      if (Piece > SmallestPiece) {
        Piece = std::max(SmallestPiece, std::min(Count, Piece) / 16);
        continue;
      }
    }
    // A call that takes nothing would be made forever.
    if (Result.Status == TWriteStatus::Failed || Result.Bytes == 0 || Result.Bytes > Count)
      throw EWriteError(FName, Result.Status == TWriteStatus::Failed ? Result.OSErrorCode : 0);
    Next += Result.Bytes;
    Count -= Result.Bytes;
    Synced = false;
  }
}
