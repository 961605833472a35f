#include "export/Hdf5FileDriver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/FileHandle.h"
#include "platform/SystemError.h"

namespace {

// The written bytes go on to the disk this many at a time: the sync before the file
// replaces its target then waits for little more than the last.
constexpr std::uint64_t WriteOutBytes = 16 << 20;

struct TDriverInfo {
  THdf5Failure* Failure;
  std::uint64_t Reserve;
};

struct TDriverFile {
  H5FD_t Public;  // first: HDF5 knows only this part
  TFileHandle Handle;
  THdf5Failure* Failure;
  haddr_t Eoa, Eof;
  std::uint64_t Unsent = 0;  // written since the last went on to the disk
};

TDriverFile& Of(H5FD_t* File) { return *reinterpret_cast<TDriverFile*>(File); }
const TDriverFile& Of(const H5FD_t* File) { return *reinterpret_cast<const TDriverFile*>(File); }

// Keeps the first failure; the call fails with it, and calls after it succeed.
herr_t Fail(TDriverFile& File, std::string Reason) {
  if (!File.Failure->Reason.empty()) return 0;
  File.Failure->Reason = std::move(Reason);
  return -1;
}

herr_t FailSeek(TDriverFile& File, haddr_t Address) {
  return Fail(File, "cannot move to byte " + std::to_string(Address));
}

// A file to be truncated is opened as it is, and cut only when it holds anything: the
// export's is new, and ext4 writes a file truncated to nothing out to the disk when
// it is closed (a sixth of a warm export's time).
TFileCreation CreationOf(unsigned Flags) {
  if (Flags & H5F_ACC_TRUNC) return TFileCreation::OpenAlways;
  if (Flags & H5F_ACC_EXCL) return TFileCreation::CreateNew;
  if (Flags & H5F_ACC_CREAT) return TFileCreation::OpenAlways;
  return TFileCreation::OpenExisting;
}

herr_t Close(H5FD_t* Public) {
  TDriverFile& File = Of(Public);
  if (const int Error = FileCloseChecked(File.Handle)) Fail(File, SystemErrorText(Error));
  delete &File;
  return 0;
}

// Empties a file opened to be truncated that holds anything (see CreationOf); false,
// with the system's reason told, when it cannot.
bool Emptied(TDriverFile& File) {
  if (File.Eof == 0) return true;
  if (const int Error = FileSetSize(File.Handle, 0)) {
    Fail(File, SystemErrorText(Error));
    return false;
  }
  File.Eof = 0;
  return true;
}

H5FD_t* Open(const char* Name, unsigned Flags, hid_t Access, haddr_t) {
  const auto* Info = static_cast<const TDriverInfo*>(H5Pget_driver_info(Access));
  if (!Info) return nullptr;
  int Error = 0;
  const TFileHandle Handle = FileOpen(Name, Flags & H5F_ACC_RDWR ? TFileAccess::ReadWrite : TFileAccess::Read,
                                      TFileSharing::OthersReadWrite, CreationOf(Flags), Error);
  if (Handle == InvalidFileHandle) {
    Info->Failure->Reason = SystemErrorText(Error);
    return nullptr;
  }
  // No exception may pass through HDF5's C frames.
  auto* File = new (std::nothrow) TDriverFile{{}, Handle, Info->Failure, 0, 0, 0};
  if (!File) {
    FileClose(Handle);
    return nullptr;
  }
  const std::uint64_t End = FileSeek(Handle, 0, TSeekOrigin::End);
  File->Eof = End == NoFilePosition ? 0 : End;
  if (Flags & H5F_ACC_TRUNC && !Emptied(*File)) {
    Close(&File->Public);
    return nullptr;
  }
  // Blocks set aside before the writes spare the file system finding them a page at a time.
  if (Info->Reserve > 0) FileReserve(Handle, 0, Info->Reserve);
  return &File->Public;
}

herr_t Query(const H5FD_t*, unsigned long* Flags) {
  *Flags = H5FD_FEAT_AGGREGATE_METADATA | H5FD_FEAT_ACCUMULATE_METADATA | H5FD_FEAT_DATA_SIEVE |
           H5FD_FEAT_AGGREGATE_SMALLDATA;
  return 0;
}

haddr_t GetEoa(const H5FD_t* File, H5FD_mem_t) { return Of(File).Eoa; }

herr_t SetEoa(H5FD_t* File, H5FD_mem_t, haddr_t Address) {
  Of(File).Eoa = Address;
  return 0;
}

haddr_t GetEof(const H5FD_t* File, H5FD_mem_t) { return Of(File).Eof; }

herr_t Read(H5FD_t* Public, H5FD_mem_t, hid_t, haddr_t Address, std::size_t Size, void* Buffer) {
  TDriverFile& File = Of(Public);
  if (FileSeek(File.Handle, static_cast<std::int64_t>(Address), TSeekOrigin::Begin) == NoFilePosition)
    return FailSeek(File, Address);
  auto* Next = static_cast<std::byte*>(Buffer);
  for (std::size_t Done; Size > 0 && (Done = FileRead(File.Handle, Next, Size)) > 0;) {
    Next += Done;
    Size -= Done;
  }
  std::memset(Next, 0, Size);  // past the end of the file, as HDF5's own driver reads
  return 0;
}

herr_t Write(H5FD_t* Public, H5FD_mem_t, hid_t, haddr_t Address, std::size_t Size, const void* Buffer) {
  TDriverFile& File = Of(Public);
  if (!File.Failure->Reason.empty()) return 0;  // the file is lost already
  if (FileSeek(File.Handle, static_cast<std::int64_t>(Address), TSeekOrigin::Begin) == NoFilePosition)
    return FailSeek(File, Address);
  const auto* Next = static_cast<const std::byte*>(Buffer);
  for (std::size_t Left = Size; Left > 0;) {
    const TWriteResult Result = FileWrite(File.Handle, Next, Left);
    if (Result.Status == TWriteStatus::Interrupted) continue;
    if (Result.Status == TWriteStatus::Failed) return Fail(File, SystemErrorText(Result.OSErrorCode));
    // A call that takes nothing would be made forever.
    if (Result.Bytes == 0 || Result.Bytes > Left) return Fail(File, "the system took none of the bytes");
    Next += Result.Bytes;
    Left -= Result.Bytes;
  }
  File.Eof = std::max(File.Eof, Address + Size);
  if ((File.Unsent += Size) >= WriteOutBytes) {
    FileStartWriteOut(File.Handle, 0, File.Eof);
    File.Unsent = 0;
  }
  return 0;
}

// HDF5 gives the file its final length here: space it allocated may lie unwritten.
herr_t Truncate(H5FD_t* Public, hid_t, hbool_t) {
  TDriverFile& File = Of(Public);
  if (!File.Failure->Reason.empty() || File.Eof == File.Eoa) return 0;
  if (const int Error = FileSetSize(File.Handle, File.Eoa)) return Fail(File, SystemErrorText(Error));
  File.Eof = File.Eoa;
  return 0;
}

// Every member named, nullptr where HDF5's defaults serve.
const H5FD_class_t DriverClass = {
    .name = "vantrel",
    .maxaddr = static_cast<haddr_t>(INT64_MAX),
    .fc_degree = H5F_CLOSE_STRONG,  // closing the file closes whatever is still open in it
    .terminate = nullptr,
    .sb_size = nullptr,
    .sb_encode = nullptr,
    .sb_decode = nullptr,
    .fapl_size = sizeof(TDriverInfo),
    .fapl_get = nullptr,
    .fapl_copy = nullptr,
    .fapl_free = nullptr,
    .dxpl_size = 0,
    .dxpl_copy = nullptr,
    .dxpl_free = nullptr,
    .open = Open,
    .close = Close,
    .cmp = nullptr,
    .query = Query,
    .get_type_map = nullptr,
    .alloc = nullptr,
    .free = nullptr,
    .get_eoa = GetEoa,
    .set_eoa = SetEoa,
    .get_eof = GetEof,
    .get_handle = nullptr,
    .read = Read,
    .write = Write,
    .flush = nullptr,
    .truncate = Truncate,
    .lock = nullptr,
    .unlock = nullptr,
    .fl_map = H5FD_FLMAP_DICHOTOMY,
};

}  // namespace

hid_t Hdf5DriverAccess(THdf5Failure& Failure, std::uint64_t Reserve) {
  static const hid_t Driver = H5FDregister(&DriverClass);
  const hid_t Access = H5Pcreate(H5P_FILE_ACCESS);
  const TDriverInfo Info{&Failure, Reserve};
  if (Access < 0) return Access;
  if (Driver >= 0 && H5Pset_driver(Access, Driver, &Info) >= 0) return Access;
  H5Pclose(Access);
  return H5I_INVALID_HID;
}
