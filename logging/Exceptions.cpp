#include "logging/Exceptions.h"

#include "platform/SystemError.h"

EFCreateError::EFCreateError(const std::string& FileName, int Code) : EFCreateError(FileName, SystemErrorText(Code)) {
  OSErrorCode = Code;
}

EFCreateError::EFCreateError(const std::string& FileName, const std::string& Reason)
    : EStreamError("Cannot create file " + FileName + ": " + Reason), OSErrorCode(0) {}

EFOpenError::EFOpenError(const std::string& FileName, int Code) : EFOpenError(FileName, SystemErrorText(Code)) {
  OSErrorCode = Code;
}

EFOpenError::EFOpenError(const std::string& FileName, const std::string& Reason)
    : EStreamError("Cannot open file " + FileName + ": " + Reason), OSErrorCode(0) {}

namespace {
std::string WriteFailureReason(int Code) {
  return Code != 0 ? SystemErrorText(Code) : std::string("the system took none of the bytes");
}
}  // namespace

EWriteError::EWriteError(const std::string& FileName, int Code)
    : EFilerError("Cannot write '" + FileName + "': " + WriteFailureReason(Code)),
      OSErrorCode(Code),
      Reason(WriteFailureReason(Code)) {}
