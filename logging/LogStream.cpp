#include "logging/LogStream.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "logging/Exceptions.h"

namespace {
constexpr std::uint16_t DefaultMode = 0x1022;
constexpr std::uint16_t CreateBit = 0x1000;
constexpr std::size_t SmallestPiece = 4096;

TFileAccess AccessOf(std::uint16_t Mode) {
  switch (Mode & 0x0003) {
    case 0:
      return TFileAccess::Read;
    case 1:
      return TFileAccess::Write;
    default:
      return TFileAccess::ReadWrite;
  }
}

TFileSharing SharingOf(std::uint16_t Mode) {
  switch (Mode & 0x0070) {
    case 0x00:
    case 0x10:
      return TFileSharing::Exclusive;
    case 0x20:
      return TFileSharing::OthersRead;
    case 0x30:
      return TFileSharing::OthersWrite;
    default:
      return TFileSharing::OthersReadWrite;
  }
}

TFileCreation CreationOf(std::uint16_t Mode) {
  switch (Mode & 0x3000) {
    case 0x0000:
      return TFileCreation::OpenExisting;
    case 0x1000:
      return TFileCreation::CreateNew;
    case 0x2000:
      return TFileCreation::OpenAlways;
    default:
      return TFileCreation::CreateAlways;
  }
}
}  // namespace

TLogStream::TLogStream(const std::string& FileName, std::uint16_t Mode) : FName(FileName) {
  if (Mode == 0xFFFF) Mode = DefaultMode;
  int Error = 0;
  FHandle = FileOpen(FileName, AccessOf(Mode), SharingOf(Mode), CreationOf(Mode), Error);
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
