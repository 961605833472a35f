/*
 * Writing goes to a hidden temporary file beside the target, and a rename then puts it in the
 * target's place. The constructor finds a free name and keeps one handle, Open gives writers
 * further handles of the same file, and Commit syncs, closes and renames. FCommitted tells the
 * destructor whether the temporary file is still there to remove.
 */
#include "logread/ReplacingFile.h"

#include <filesystem>
#include <random>
#include <utility>

#include "logging/Exceptions.h"
#include "platform/FileReplace.h"
#include "platform/Utf8Path.h"

namespace {

// Tries of names before giving up: each clashes only with a file of the same six
// random letters.
constexpr int NameTries = 100;

// ".NAME.XXXXXX.part" beside File: hidden, and plainly no export of its own.
std::string TemporaryBeside(const std::string& File) {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 Random{std::random_device{}()};
  // Both bounds are included and sizeof counts the closing NUL: 63 - 2 = 61 is the index of the
  // last of the 62 characters.
  std::uniform_int_distribution<std::size_t> Pick(0, sizeof Letters - 2);
  std::string Tag(6, ' ');
  for (char& C : Tag) C = Letters[Pick(Random)];
  const std::filesystem::path Path = PathFromUtf8(File);
  std::string Name = ".";
  Name.append(Utf8FromPath(Path.filename())).append(".").append(Tag).append(".part");
  return Utf8FromPath(Path.parent_path() / PathFromUtf8(Name));
}

TFileHandle OpenTemporary(const std::string& Name, TFileCreation Creation, int& Error) {
  return FileOpen(Name, TFileAccess::ReadWrite, TFileSharing::OthersReadWrite, Creation, Error);
}

}  // namespace

TReplacingFile::TReplacingFile(const std::string& Target) : FTarget(Target), FFile(FileLinkTarget(Target)) {
  int Error = 0;
  for (int Try = 0; Try < NameTries && FHandle == InvalidFileHandle; ++Try) {
    FTemporary = TemporaryBeside(FFile);
    FHandle = OpenTemporary(FTemporary, TFileCreation::CreateNew, Error);
    // Only a name clash is worth another try; a different error would meet the next name too.
    if (FHandle == InvalidFileHandle && !IsFileExistsError(Error)) break;
  }
  if (FHandle == InvalidFileHandle) throw EFCreateError(FTarget, Error);
}

TReplacingFile::~TReplacingFile() {
  if (FCommitted) return;
  // Windows removes no file that is still open.
  if (FHandle != InvalidFileHandle) FileClose(FHandle);
  FileRemove(FTemporary);
}

TFileHandle TReplacingFile::Open() const {
  int Error = 0;
  const TFileHandle Handle = OpenTemporary(FTemporary, TFileCreation::OpenExisting, Error);
  if (Handle == InvalidFileHandle) throw EFCreateError(FTarget, Error);
  return Handle;
}

void TReplacingFile::Commit() {
  const auto Check = [this](int Error) {
    if (Error != 0) throw EWriteError(FTarget, Error);
  };
  // Synced before the rename, so that a crash cannot leave the target's name on data that never
  // reached the disk.
  Check(FileSync(FHandle));
  Check(FileTakeMode(FHandle, FFile));
  // Emptied before the close: should the close fail, the destructor must not close the same handle
  // again.
  const TFileHandle Handle = std::exchange(FHandle, InvalidFileHandle);
  Check(FileCloseChecked(Handle));
  Check(FileReplace(FTemporary, FFile));
  FCommitted = true;
  Check(FolderSync(FFile));
}
