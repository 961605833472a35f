#include "export/Hdf5Exporter.h"

#include <hdf5.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "export/LogExport.h"
#include "logread/LogFile.h"
#include "logread/SliceExport.h"
#include "logread/RecordScan.h"
#include "logread/TimeSearch.h"

namespace {

// Values go to HDF5 this many at a time: whole chunks where the datasets are chunked,
// so that none is read back or cached.
constexpr hsize_t ChunkRecords = hsize_t{1} << 16;
// Beyond level 1 deflate gets slower by far more than the file gets smaller.
constexpr unsigned DeflateLevel = 1;

[[noreturn]] void Fail(const std::string& Path) { throw EStreamError("Cannot write HDF5 file " + Path); }

void Check(herr_t Status, const std::string& Path) {
  if (Status < 0) Fail(Path);
}

// An HDF5 object, closed when it goes out of scope.
class THandle {
 public:
  using TClose = herr_t (*)(hid_t);
  THandle(hid_t Id, TClose Close, const std::string& Path) : FId(Id), FClose(Close) {
    if (Id < 0) Fail(Path);
  }
  ~THandle() { FClose(FId); }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  operator hid_t() const { return FId; }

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
           Named(Flag, "d0"), Named(Flag, "d1"), Named(Flag, "d2"), Named(Flag, "d3"),
           Named(Flag, "ab_simultaneous")}};
}

void StringAttribute(hid_t Object, const char* Name, const std::string& Value, const std::string& Path) {
  const THandle Type(H5Tcopy(H5T_C_S1), H5Tclose, Path);
  Check(H5Tset_size(Type, H5T_VARIABLE), Path);
  Check(H5Tset_cset(Type, H5T_CSET_UTF8), Path);
  const THandle Space(H5Screate(H5S_SCALAR), H5Sclose, Path);
  const THandle Attribute(H5Acreate2(Object, Name, Type, Space, H5P_DEFAULT, H5P_DEFAULT), H5Aclose, Path);
  const char* Text = Value.c_str();
  Check(H5Awrite(Attribute, Type, &Text), Path);
}

template <typename TValue>
void NumberAttribute(hid_t Object, const char* Name, hid_t FileType, hid_t MemType, TValue Value,
                     const std::string& Path) {
  const THandle Space(H5Screate(H5S_SCALAR), H5Sclose, Path);
  const THandle Attribute(H5Acreate2(Object, Name, FileType, Space, H5P_DEFAULT, H5P_DEFAULT), H5Aclose, Path);
  Check(H5Awrite(Attribute, MemType, &Value), Path);
}

// One dataset of Records values, filled a chunk at a time, and the chunk being filled.
class TColumn {
 public:
  TColumn(hid_t File, const TColumnLayout& Layout, hsize_t Records, bool Compress, const std::string& Path)
      : FMemType(Layout.MemType), FBuffer(ChunkRecords * Layout.Size),
        FDataset(Create(File, Layout, Records, Compress, Path), H5Dclose, Path) {
    if (Layout.Units) StringAttribute(FDataset, "units", Layout.Units, Path);
  }

  template <typename TValue>
  void Set(std::size_t Index, TValue Value) {
    std::memcpy(FBuffer.data() + Index * sizeof Value, &Value, sizeof Value);
  }

  // Writes the first Count values of the chunk after those written before.
  void Write(hsize_t Count, const std::string& Path) {
    const THandle FileSpace(H5Dget_space(FDataset), H5Sclose, Path);
    Check(H5Sselect_hyperslab(FileSpace, H5S_SELECT_SET, &FWritten, nullptr, &Count, nullptr), Path);
    const THandle MemSpace(H5Screate_simple(1, &Count, nullptr), H5Sclose, Path);
    Check(H5Dwrite(FDataset, FMemType, MemSpace, FileSpace, H5P_DEFAULT, FBuffer.data()), Path);
    FWritten += Count;
  }

 private:
  // Contiguous unless compressed: a reader then reads each dataset straight into its
  // array, where chunks pass through HDF5's chunk cache (a load took 40 % longer).
  static hid_t Create(hid_t File, const TColumnLayout& Layout, hsize_t Records, bool Compress,
                      const std::string& Path) {
    const THandle Space(H5Screate_simple(1, &Records, nullptr), H5Sclose, Path);
    const THandle Properties(H5Pcreate(H5P_DATASET_CREATE), H5Pclose, Path);
    // Filters need chunks, and chunks at least one value.
    if (Compress && Records > 0) {
      const hsize_t Chunk = std::min(Records, ChunkRecords);
      Check(H5Pset_chunk(Properties, 1, &Chunk), Path);
      Check(H5Pset_shuffle(Properties), Path);
      Check(H5Pset_deflate(Properties, DeflateLevel), Path);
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
  // Records: how many Append will be given, all told.
  THdf5Log(const std::string& Path, std::uint64_t Records, bool Compress)
      : FPath(Path), FExpected(Records),
        FFile(H5Fcreate(Path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT), H5Fclose, Path) {
    const auto Layouts = ColumnLayouts();
    for (const TColumnLayout& Layout : Layouts)
      FColumns.push_back(std::make_unique<TColumn>(FFile, Layout, Records, Compress, Path));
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

  // Writes what is left and the file's attributes.
  void Finish(const std::string& Source) {
    if (FRecords != FExpected) Changed();
    WriteChunk();
    StringAttribute(FFile, "source", Source, FPath);
    NumberAttribute(FFile, "records", H5T_STD_U64LE, H5T_NATIVE_UINT64, FRecords, FPath);
    // 0 when there is no record, as in the log's summary.
    NumberAttribute<std::int64_t>(FFile, "first_us", H5T_STD_I64LE, H5T_NATIVE_INT64, FFirstUs, FPath);
    NumberAttribute<std::int64_t>(FFile, "last_us", H5T_STD_I64LE, H5T_NATIVE_INT64, FLastUs, FPath);
    StringAttribute(FFile, "vantrel_version", VANTREL_VERSION, FPath);
    Check(H5Fflush(FFile, H5F_SCOPE_LOCAL), FPath);
  }

  std::uint64_t Records() const { return FRecords; }

 private:
  // The datasets' length was fixed by counting the lines first.
  [[noreturn]] void Changed() const {
    throw EStreamError("Cannot write HDF5 file " + FPath + ": the log changed while it was exported");
  }

  void WriteChunk() {
    if (FFill == 0) return;
    for (const auto& Column : FColumns) Column->Write(FFill, FPath);
    FFill = 0;
  }

  std::string FPath;
  const std::uint64_t FExpected;
  THandle FFile;
  std::vector<std::unique_ptr<TColumn>> FColumns;
  hsize_t FFill = 0;  // records in the chunk being filled
  std::uint64_t FRecords = 0;
  std::uint32_t FFirstUs = 0, FLastUs = 0;
};

std::uint64_t WriteHdf5(const TLogFile& File, const TExportOptions& Options, const std::string& OutPath) {
  const auto [Begin, End] = FindLines(File, Options.Range.FirstUs, Options.Range.LastUs);
  const std::optional<std::uint64_t> Lines = CountLines(File, Begin, End, Options.Cancel);
  if (!Lines) throw TCancelled{};
  THdf5Log Out(OutPath, *Lines, Options.Compress);
  ScanRecords(File, Begin, End, [&](std::span<const TLogRecord> Records) {
    if (Options.Cancel && Options.Cancel->load(std::memory_order_relaxed)) throw TCancelled{};
    Out.Append(Records);
  });
  Out.Finish(std::filesystem::path(File.Path()).filename().string());
  return Out.Records();
}

// Half an HDF5 file is no file.
void Remove(const std::string& Path) {
  std::error_code Ignored;
  std::filesystem::remove(Path, Ignored);
}

class THdf5Exporter final : public TLogExporter {
 public:
  // Our exceptions say what failed; HDF5's own error stack would only repeat it on stderr.
  THdf5Exporter() { H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr); }

  std::uint64_t Write(const TLogFile& File, const TExportOptions& Options, const std::string& OutPath) const override {
    RefuseExportTarget(File.Path(), OutPath);  // before anything that would remove OutPath
    try {
      return WriteHdf5(File, Options, OutPath);
    } catch (const TCancelled&) {
      Remove(OutPath);
      return 0;
    } catch (...) {
      Remove(OutPath);
      throw;
    }
  }
};

}  // namespace

std::unique_ptr<TLogExporter> MakeHdf5Exporter() { return std::make_unique<THdf5Exporter>(); }
