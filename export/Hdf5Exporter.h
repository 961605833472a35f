// The HDF5 writer: one 1-D dataset per column at the root, all of one length,
// chunked, optionally shuffled and deflated. A build without HDF5 has a writer that
// raises EExportFormatError instead.
#pragma once

#include <memory>

class TLogExporter;

std::unique_ptr<TLogExporter> MakeHdf5Exporter();
