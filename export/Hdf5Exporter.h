// The HDF5 writer: one 1-D dataset per column at the root, all of one length,
// contiguous, or chunked, shuffled and deflated when compressed. A build without HDF5 has a writer that
// raises EExportFormatError instead.
#pragma once

#include <memory>

class TLogExporter;

std::unique_ptr<TLogExporter> MakeHdf5Exporter();
