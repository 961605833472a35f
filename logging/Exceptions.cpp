#include "logging/Exceptions.h"

EFCreateError::EFCreateError(const std::string& FileName, int Code)
    : EStreamError("Cannot create file " + FileName), OSErrorCode(Code) {}

EFOpenError::EFOpenError(const std::string& FileName, int Code)
    : EStreamError("Cannot open file " + FileName), OSErrorCode(Code) {}
