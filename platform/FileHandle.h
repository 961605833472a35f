// The operating system's file calls that the log stream and the replay tool make,
// behind one small interface so that each system supplies its own twin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// A descriptor on POSIX, a HANDLE on Windows; both fit and both use -1 for none.
using TFileHandle = std::intptr_t;
inline constexpr TFileHandle InvalidFileHandle = -1;

enum class TFileAccess : std::uint8_t { Read, Write, ReadWrite };
enum class TFileSharing : std::uint8_t { Exclusive, OthersRead, OthersWrite, OthersReadWrite };
enum class TFileCreation : std::uint8_t { OpenExisting, CreateNew, OpenAlways, CreateAlways };
enum class TSeekOrigin : std::uint8_t { Begin, Current, End };

// InvalidFileHandle on failure, with the system's error code in OSErrorCode.
TFileHandle FileOpen(const std::string& Name, TFileAccess Access, TFileSharing Sharing, TFileCreation Creation,
                     int& OSErrorCode);
// A handle of the process's standard output that the caller owns and closes.
TFileHandle FileDuplicateStandardOutput(int& OSErrorCode);
// 0, or the system's error code: some file systems (NFS, FUSE) tell of a failed
// write only here. The handle is gone either way.
int FileClose(TFileHandle Handle);
// Whether an open's error code says that the file already exists.
bool IsFileExistsError(int OSErrorCode);
// Whether a write's error code says that the disk (or the user's quota) is full.
bool IsDiskFullError(int OSErrorCode);

// One read call: the bytes read, 0 on failure.
std::size_t FileRead(TFileHandle Handle, void* Buffer, std::size_t Count);

// The process's standard input, read as bytes; the caller does not close it.
// InvalidFileHandle, with the system's error code in OSErrorCode, when the process
// has none (it was closed), so that no file opened later is taken for it.
TFileHandle FileStandardInput(int& OSErrorCode);
// One read call that tells the end of the input from a failure: the bytes read (0 at
// the end), or none with the system's error code in OSErrorCode.
std::optional<std::size_t> FileReadSome(TFileHandle Handle, void* Buffer, std::size_t Count, int& OSErrorCode);

// What tells one regular file from another, whatever name it is reached by.
struct TFileIdentity {
  std::uint64_t Volume, File;
  bool operator==(const TFileIdentity&) const = default;
};
// None for anything but a regular file, or when the system does not tell.
std::optional<TFileIdentity> RegularFileIdentity(TFileHandle Handle);
// The same for a name, without opening the file for reading or writing.
std::optional<TFileIdentity> RegularFileIdentity(const std::string& Name);
// The new position, or NoFilePosition on failure (the position is then unchanged).
inline constexpr std::uint64_t NoFilePosition = UINT64_MAX;
std::uint64_t FileSeek(TFileHandle Handle, std::int64_t Offset, TSeekOrigin Origin);
// Cuts or grows the file to Size bytes and moves the position there; 0, or the
// system's error code.
int FileSetSize(TFileHandle Handle, std::uint64_t Size);

// What one write call did. A call may take fewer bytes than asked; an interrupted
// call took none and may simply be made again.
enum class TWriteStatus : std::uint8_t { Written, Interrupted, Failed };
struct TWriteResult {
  TWriteStatus Status;
  std::size_t Bytes;    // taken by a Written call
  int OSErrorCode = 0;  // why a Failed call failed
};
using TWriteFunction = TWriteResult (*)(TFileHandle Handle, const void* Buffer, std::size_t Count);

// Lets the system write [Offset, Offset + Count) of a file to the disk and drop from
// its cache what is there already: a hint, which a pipe refuses and Windows, which
// has no such call, does not take.
void FileDropCached(TFileHandle Handle, std::uint64_t Offset, std::uint64_t Count);

// Sets aside the disk for [Offset, Offset + Count) of a file about to be written there,
// leaving its size as it is: the writes then find their blocks ready. A hint, not taken
// for a file in memory (tmpfs); where the file system has no such call or the disk is
// full, the writes fail as they would.
void FileReserve(TFileHandle Handle, std::uint64_t Offset, std::uint64_t Count);
// Starts writing [Offset, Offset + Count) from the system's cache to the disk without
// waiting, so that the sync at the end has less left to do; its failures come from
// that sync. A hint, which Windows does not take.
void FileStartWriteOut(TFileHandle Handle, std::uint64_t Offset, std::uint64_t Count);

// Puts the file's data and size on stable storage (fdatasync, FlushFileBuffers): 0,
// or the system's error code. A handle of anything but a regular file (a pipe, a
// FIFO, a terminal) holds nothing to keep, and gives 0.
int SystemSync(TFileHandle Handle);
// Writes [Offset, Offset + Count) of the file from the system's cache to the disk and
// waits until it is there, without the file's metadata: 0, or the system's error code.
int SystemWriteOut(TFileHandle Handle, std::uint64_t Offset, std::uint64_t Count);

// Writes that bypass the system's cache must start in the file, lie in memory and
// run for multiples of this, which covers the blocks of common disks.
inline constexpr std::size_t DirectWriteAlignment = 4096;
// Turns writes past the cache on or off for the handle of a regular file; false where
// the file or its file system refuses, and on Windows, where a handle chooses when it
// is opened.
bool FileSetDirect(TFileHandle Handle, bool Direct);
// Whether a write's error code says that this file refuses writes past the cache
// (its file system, or a write that does not lie as it must), not that it failed.
bool IsDirectRefusal(int OSErrorCode);
// Puts the entries of the folder that holds FileName (a file just created or renamed
// there) on stable storage: 0, or the system's error code. Windows keeps names with
// the file's own metadata, and a file system that cannot sync a folder (EINVAL)
// has nothing to keep: 0 for both.
int FolderSync(const std::string& FileName);

// The system's write: one call, at most what the system takes at once.
TWriteResult SystemWrite(TFileHandle Handle, const void* Buffer, std::size_t Count);
// Every write goes through FileWrite, which calls the function set here (the
// system's by default; null restores it). Tests set their own to make writes fall
// short, fail, be interrupted or stall.
void SetWriteFunction(TWriteFunction Function);
TWriteResult FileWrite(TFileHandle Handle, const void* Buffer, std::size_t Count);
// The same for syncs, closes and write-outs: tests watch them or make them fail.
using THandleFunction = int (*)(TFileHandle Handle);
void SetSyncFunction(THandleFunction Function);
void SetCloseFunction(THandleFunction Function);
int FileSync(TFileHandle Handle);
int FileCloseChecked(TFileHandle Handle);
using TWriteOutFunction = int (*)(TFileHandle Handle, std::uint64_t Offset, std::uint64_t Count);
void SetWriteOutFunction(TWriteOutFunction Function);
int FileWriteOut(TFileHandle Handle, std::uint64_t Offset, std::uint64_t Count);
