// The CSV writer: the lines of the range byte for byte under the log's header, as
// the burst view's Export writes them.
#pragma once

#include <memory>

class TLogExporter;

std::unique_ptr<TLogExporter> MakeCsvExporter();
