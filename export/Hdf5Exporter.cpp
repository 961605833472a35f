#include "export/Hdf5Exporter.h"

#include <hdf5.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "export/Hdf5FileDriver.h"
#include "export/LogExport.h"
#include "export/SliceExport.h"
#include "logread/LogFile.h"
#include "logread/RangeLines.h"
#include "logread/ReplacingFile.h"
#include "platform/Utf8Path.h"

namespace {

// Values go to HDF5 this many at a time: whole chunks where the datasets are chunked,
// so that none is read back or cached.
constexpr hsize_t ChunkRecords = hsize_t{1} << 16;
// Beyond level 1 deflate gets slower by far more than the file gets smaller.
constexpr unsigned DeflateLevel = 1;

herr_t KeepInnermost(unsigned Depth, const H5E_error2_t* Error, void* Text) {
  if (Depth == 0 && Error->desc) *static_cast<std::string*>(Text) = Error->desc;
  return 0;
}

// The file as the user named it, and what its driver tells of a failure.
struct TTarget {
  std::string Path;
  THdf5Failure Failure;

  // The system's reason where a file call failed, else HDF5's own words for where it
  // stopped, taken before another call of HDF5 clears them.
  [[noreturn]] void Fail() const {
    std::string Reason = Failure.Reason;
    if (Reason.empty()) H5Ewalk2(H5E_DEFAULT, H5E_WALK_UPWARD, KeepInnermost, &Reason);
    throw EStreamError("Cannot write HDF5 file " + Path + (Reason.empty() ? "" : ": " + Reason));
  }
  void Check(herr_t Status) const {
    if (Status < 0) Fail();
  }
};

// An HDF5 object, closed when it goes out of scope unless closed before.
class THandle {
 public:
  using TClose = herr_t (*)(hid_t);
  THandle(hid_t Id, TClose Close, const TTarget& Out) : FId(Id), FClose(Close) {
    if (Id < 0) Out.Fail();
  }
  ~THandle() {
    if (FId >= 0) FClose(FId);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  operator hid_t() const { return FId; }
  herr_t Close() { return FClose(std::exchange(FId, H5I_INVALID_HID)); }

 private:
  hid_t FId;
  TClose FClose;
};

struct TColumnLayout {
  const char* Name;
  hid_t FileType, MemType;
  std::size_t Size;
  const char* Units;  // null: the column has none
};

enum TColumnIndex { TimeUs, Volts0, Volts1, Quad, D0, D1, D2, D3, Simultaneous, ColumnCount };

std::array<TColumnLayout, ColumnCount> ColumnLayouts() {
  // The type ids are only known once the library is open, so this is no constant.
  const TColumnLayout Flag{"", H5T_STD_U8LE, H5T_NATIVE_UINT8, 1, nullptr};
  auto Named = [](TColumnLayout Layout, const char* Name) {
    Layout.Name = Name;
    return Layout;
  };
  return {{{"time_us", H5T_STD_I64LE, H5T_NATIVE_INT64, 8, "us"},
           {"ad0_V", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, 8, "V"},
           {"ad1_V", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, 8, "V"},
           {"quad", H5T_STD_I64LE, H5T_NATIVE_INT64, 8, "counts"},
           Named(Flag, "d0"),
           Named(Flag, "d1"),
           Named(Flag, "d2"),
           Named(Flag, "d3"),
           Named(Flag, "ab_simultaneous")}};
}

void StringAttribute(hid_t Object, const char* Name, const std::string& Value, const TTarget& Out) {
  const THandle Type(H5Tcopy(H5T_C_S1), H5Tclose, Out);
  Out.Check(H5Tset_size(Type, H5T_VARIABLE));
  Out.Check(H5Tset_cset(Type, H5T_CSET_UTF8));
  const THandle Space(H5Screate(H5S_SCALAR), H5Sclose, Out);
  const THandle Attribute(H5Acreate2(Object, Name, Type, Space, H5P_DEFAULT, H5P_DEFAULT), H5Aclose, Out);
  const char* Text = Value.c_str();
  Out.Check(H5Awrite(Attribute, Type, &Text));
}

template <typename TValue>
void NumberAttribute(hid_t Object, const char* Name, hid_t FileType, hid_t MemType, TValue Value, const TTarget& Out) {
  const THandle Space(H5Screate(H5S_SCALAR), H5Sclose, Out);
  const THandle Attribute(H5Acreate2(Object, Name, FileType, Space, H5P_DEFAULT, H5P_DEFAULT), H5Aclose, Out);
  Out.Check(H5Awrite(Attribute, MemType, &Value));
}

// One dataset of Records values, filled a chunk at a time, and the chunk being filled.
class TColumn {
 public:
  TColumn(hid_t File, const TColumnLayout& Layout, hsize_t Records, bool Compress, const TTarget& Out)
      : FMemType(Layout.MemType),
        FBuffer(ChunkRecords * Layout.Size),
        FDataset(Create(File, Layout, Records, Compress, Out), H5Dclose, Out) {
    if (Layout.Units) StringAttribute(FDataset, "units", Layout.Units, Out);
  }

  template <typename TValue>
  void Set(std::size_t Index, TValue Value) {
    std::memcpy(FBuffer.data() + Index * sizeof Value, &Value, sizeof Value);
  }

  // Writes the first Count values of the chunk after those written before.
  void Write(hsize_t Count, const TTarget& Out) {
    const THandle FileSpace(H5Dget_space(FDataset), H5Sclose, Out);
    Out.Check(H5Sselect_hyperslab(FileSpace, H5S_SELECT_SET, &FWritten, nullptr, &Count, nullptr));
    const THandle MemSpace(H5Screate_simple(1, &Count, nullptr), H5Sclose, Out);
    Out.Check(H5Dwrite(FDataset, FMemType, MemSpace, FileSpace, H5P_DEFAULT, FBuffer.data()));
    FWritten += Count;
  }

 private:
  // Contiguous unless compressed: a reader then reads each dataset straight into its
  // array, where chunks pass through HDF5's chunk cache (a load took 40 % longer).
  static hid_t Create(hid_t File, const TColumnLayout& Layout, hsize_t Records, bool Compress, const TTarget& Out) {
    const THandle Space(H5Screate_simple(1, &Records, nullptr), H5Sclose, Out);
    const THandle Properties(H5Pcreate(H5P_DATASET_CREATE), H5Pclose, Out);
    // Filters need chunks, and chunks at least one value.
    if (Compress && Records > 0) {
      const hsize_t Chunk = std::min(Records, ChunkRecords);
      Out.Check(H5Pset_chunk(Properties, 1, &Chunk));
      Out.Check(H5Pset_shuffle(Properties));
      Out.Check(H5Pset_deflate(Properties, DeflateLevel));
    }
    return H5Dcreate2(File, Layout.Name, Layout.FileType, Space, H5P_DEFAULT, Properties, H5P_DEFAULT);
  }

  hid_t FMemType;
  std::vector<std::byte> FBuffer;
  THandle FDataset;
  hsize_t FWritten = 0;
};

struct TCancelled {};

class THdf5Log {
 public:
  // Writes the file named Temporary for Target. Records: how many Append will be
  // given, all told.
  THdf5Log(const std::string& Temporary, const std::string& Target, std::uint64_t Records, bool Compress)
      : FOut{Target, {}},
        FExpected(Records),
        FAccess(Hdf5DriverAccess(FOut.Failure), H5Pclose, FOut),
        FFile(H5Fcreate(Temporary.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, FAccess), H5Fclose, FOut) {
    const auto Layouts = ColumnLayouts();
    for (const TColumnLayout& Layout : Layouts)
      FColumns.push_back(std::make_unique<TColumn>(FFile, Layout, Records, Compress, FOut));
  }

  void Append(std::span<const TLogRecord> Records) {
    if (Records.size() > FExpected - FRecords) Changed();
    if (FRecords == 0 && !Records.empty()) FFirstUs = Records.front().TimeUs;
    for (const TLogRecord& R : Records) {
      FColumns[TimeUs]->Set<std::int64_t>(FFill, R.TimeUs);
      FColumns[Volts0]->Set(FFill, R.Volts[0]);
      FColumns[Volts1]->Set(FFill, R.Volts[1]);
      FColumns[Quad]->Set<std::int64_t>(FFill, R.Quad);
      for (int D = 0; D < 4; ++D) FColumns[D0 + D]->Set<std::uint8_t>(FFill, (R.Bits >> D) & 1);
      FColumns[Simultaneous]->Set<std::uint8_t>(FFill, R.Simultaneous);
      if (++FFill == ChunkRecords) WriteChunk();
    }
    FRecords += Records.size();
    if (!Records.empty()) FLastUs = Records.back().TimeUs;
  }

  // Writes what is left and the file's attributes, and closes the file.
  void Finish(const std::string& Source) {
    if (FRecords != FExpected) Changed();
    WriteChunk();
    StringAttribute(FFile, "source", Source, FOut);
    NumberAttribute(FFile, "records", H5T_STD_U64LE, H5T_NATIVE_UINT64, FRecords, FOut);
    // 0 when there is no record, as in the log's summary.
    NumberAttribute<std::int64_t>(FFile, "first_us", H5T_STD_I64LE, H5T_NATIVE_INT64, FFirstUs, FOut);
    NumberAttribute<std::int64_t>(FFile, "last_us", H5T_STD_I64LE, H5T_NATIVE_INT64, FLastUs, FOut);
    StringAttribute(FFile, "vantrel_version", VANTREL_VERSION, FOut);
    FColumns.clear();
    FOut.Check(FFile.Close());
    // A failure that HDF5 passed over without failing a call of its own.
    if (!FOut.Failure.Reason.empty()) FOut.Fail();
  }

  std::uint64_t Records() const { return FRecords; }

 private:
  // The datasets' length was fixed by counting the lines first.
  [[noreturn]] void Changed() const {
    throw EStreamError("Cannot write HDF5 file " + FOut.Path + ": the log changed while it was exported");
  }

  void WriteChunk() {
    if (FFill == 0) return;
    for (const auto& Column : FColumns) Column->Write(FFill, FOut);
    FFill = 0;
  }

  TTarget FOut;  // the driver reports to it until the file is closed
  const std::uint64_t FExpected;
  THandle FAccess, FFile;
  std::vector<std::unique_ptr<TColumn>> FColumns;
  hsize_t FFill = 0;  // records in the chunk being filled
  std::uint64_t FRecords = 0;
  std::uint32_t FFirstUs = 0, FLastUs = 0;
};

// The number of records written, or none when cancelled.
std::optional<std::uint64_t> WriteHdf5(const TLogFile& File, const TExportOptions& Options,
                                       const std::string& Temporary, const std::string& Target) {
  const TRangeLines Range = FindRangeLines(File, Options.Range, Options.Order);
  const std::optional<TLineCount> Lines = CountRangeLines(File, Range, Options.Cancel);
  if (!Lines) return std::nullopt;
  THdf5Log Out(Temporary, Target, Lines->Lines, Options.Compress);
  try {
    ScanRangeRecords(File, Range, [&](std::span<const TLogRecord> Records) {
      if (Options.Cancel && Options.Cancel->load(std::memory_order_relaxed)) throw TCancelled{};
      Out.Append(Records);
    });
  } catch (const TCancelled&) {
    return std::nullopt;
  }
  Out.Finish(Utf8FromPath(PathFromUtf8(File.Path()).filename()));
  return Out.Records();
}

class THdf5Exporter final : public TLogExporter {
 public:
  // Our exceptions say what failed; HDF5's own error stack would only repeat it on stderr.
  THdf5Exporter() { H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr); }

  std::uint64_t Write(const TLogFile& File, const TExportOptions& Options, const std::string& OutPath) const override {
    RefuseExportTarget(File.Path(), OutPath);
    // Half an HDF5 file is no file: it replaces OutPath only whole.
    TReplacingFile Out(OutPath);
    const std::optional<std::uint64_t> Records = WriteHdf5(File, Options, Out.TemporaryName(), OutPath);
    if (!Records) return 0;
    Out.Commit();
    return *Records;
  }
};

}  // namespace

std::unique_ptr<TLogExporter> MakeHdf5Exporter() { return std::make_unique<THdf5Exporter>(); }
