// The formats the visible range can be exported to, in one table: a format is
// added by adding its entry, and the export dialog offers every entry.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "logread/TimeOrder.h"

struct TExportFormat {
  QString Name;    // shown in the file dialog's filter: "CSV log"
  QString Suffix;  // of the file names, without the dot: "csv"
  // Writes the lines of [FirstUs, LastUs] of the log at LogPath to OutPath, Order
  // telling whether its time steps back; returns the records written. Cancel set:
  // stops soon, leaving no file.
  std::function<std::uint64_t(const std::string& LogPath, std::uint32_t FirstUs, std::uint32_t LastUs, TTimeOrder Order,
                              const std::string& OutPath, const std::atomic<bool>* Cancel)>
      Write;
  // A log of its own, which the view opens: the markers inside it go with it.
  bool Log = false;
};

const std::vector<TExportFormat>& ExportFormats();

// The file dialog's filters, one per format, in the table's order.
QString ExportFilters();
// The format a file name or a chosen filter stands for; the first when neither
// says.
const TExportFormat& ExportFormatFor(const QString& FileName, const QString& Filter);
