// Keeps the raw device stream in a file of its own while it lives: the parse worker
// hands it every block it is done with. Create and destroy it only while no
// acquisition runs.
#pragma once

#include <string>

#include "acquisition/BulkDataCallback.h"
#include "acquisition/ParseThread.h"
#include "logging/LogThreads.h"

class TRawCapture {
 public:
  // Never replaces a file: raises EFCreateError, for an existing one too.
  explicit TRawCapture(const std::string& FileName) : FWriter(FileName, fmLogFileNew, TLogContent::Records) {
    RawStreamLog = &FWriter;
  }
  // Returns once every captured byte is in the file.
  ~TRawCapture() {
    FinishRawStream();
    RawStreamLog = nullptr;
  }
  TRawCapture(const TRawCapture&) = delete;
  TRawCapture& operator=(const TRawCapture&) = delete;

 private:
  TLogThread FWriter;
};
