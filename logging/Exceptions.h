// The exception family: every error carries its message and its class name, which
// a worker thread's error report shows as the caption.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
  std::string Message() const { return what(); }
  virtual const char* ClassName() const { return "Exception"; }
};

#define VANTREL_EXCEPTION_CLASS(Name, Base)                          \
  class Name : public Base {                                         \
   public:                                                           \
    using Base::Base;                                                \
    const char* ClassName() const override { return #Name; }         \
  }

VANTREL_EXCEPTION_CLASS(EStreamError, Exception);
VANTREL_EXCEPTION_CLASS(EFilerError, EStreamError);
VANTREL_EXCEPTION_CLASS(EOSError, Exception);
VANTREL_EXCEPTION_CLASS(EOverflow, Exception);

// Creation and open failures keep the OS error so that a caller can tell an
// existing file from any other refusal.
class EFCreateError : public EStreamError {
 public:
  EFCreateError(const std::string& FileName, int OSErrorCode);
  const char* ClassName() const override { return "EFCreateError"; }
  int OSErrorCode;
};

class EFOpenError : public EStreamError {
 public:
  EFOpenError(const std::string& FileName, int OSErrorCode);
  const char* ClassName() const override { return "EFOpenError"; }
  int OSErrorCode;
};

class EWriteError : public EFilerError {
 public:
  EWriteError() : EFilerError("Stream write error") {}
  const char* ClassName() const override { return "EWriteError"; }
};

// How a worker reports a std::bad_alloc, which is outside the family.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
  const char* ClassName() const override { return "EOutOfMemory"; }
};

// What a value beyond the range of a double raises.
inline EOverflow FloatingPointOverflow() { return EOverflow("Floating point overflow"); }
