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

#define VANTREL_EXCEPTION_CLASS(Name, Base)                  \
  class Name : public Base {                                 \
   public:                                                   \
    using Base::Base;                                        \
    const char* ClassName() const override { return #Name; } \
  }

VANTREL_EXCEPTION_CLASS(EStreamError, Exception);
VANTREL_EXCEPTION_CLASS(EFilerError, EStreamError);
VANTREL_EXCEPTION_CLASS(EOSError, Exception);
VANTREL_EXCEPTION_CLASS(EOverflow, Exception);

// File errors name the file and give the system's reason ("Cannot create file NAME:
// REASON"). Creation and open failures keep the OS error so that a caller can tell
// an existing file from any other refusal; a refusal of ours rather than the
// system's gives its own Reason, and OSErrorCode 0.
std::string FileRefusalText(const char* Verb, const std::string& FileName, const std::string& Reason);
std::string FileRefusalText(const char* Verb, const std::string& FileName, int OSErrorCode);

#define VANTREL_FILE_ERROR_CLASS(Name, Verb)                                        \
  class Name : public EStreamError {                                                \
   public:                                                                          \
    Name(const std::string& FileName, int Code)                                     \
        : EStreamError(FileRefusalText(Verb, FileName, Code)), OSErrorCode(Code) {} \
    Name(const std::string& FileName, const std::string& Reason)                    \
        : EStreamError(FileRefusalText(Verb, FileName, Reason)) {}                  \
    const char* ClassName() const override { return #Name; }                        \
    int OSErrorCode = 0;                                                            \
  }

VANTREL_FILE_ERROR_CLASS(EFCreateError, "create");
VANTREL_FILE_ERROR_CLASS(EFOpenError, "open");

// "Cannot write 'NAME': REASON"; OSErrorCode 0 when the system took no bytes
// without calling it an error.
class EWriteError : public EFilerError {
 public:
  EWriteError(const std::string& FileName, int OSErrorCode);
  const char* ClassName() const override { return "EWriteError"; }
  int OSErrorCode;
  std::string Reason;  // the system's words, or ours when it took no bytes
};

// How a worker reports a std::bad_alloc, which is outside the family.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
  const char* ClassName() const override { return "EOutOfMemory"; }
};

// What a value beyond the range of a double raises.
inline EOverflow FloatingPointOverflow() { return EOverflow("Floating point overflow"); }
