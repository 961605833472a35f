// HDF5's file driver for the export: the file's bytes go through the platform's file
// calls (FileWrite, and the hooks of tests) instead of HDF5's own driver, for what
// that one cannot give. It tells why a write failed, where HDF5 keeps errno only in
// the words of a message. And after a failure it writes nothing more and never fails
// again, so that closing the file succeeds: a failed close leaves the file among
// HDF5's ids, and the library crashes on it when it ends with the process.
#pragma once

#include <hdf5.h>

#include <cstdint>
#include <string>

// The first failure of a file's calls, in the system's words; empty while none.
struct THdf5Failure {
  std::string Reason;
};

// A file access property list, which the caller closes, whose files are written
// through the driver and tell their failure to Failure, which outlives them. A file
// created through it has the disk for its first Reserve bytes set aside, and sends
// what is written on to the disk as it goes.
hid_t Hdf5DriverAccess(THdf5Failure& Failure, std::uint64_t Reserve = 0);
