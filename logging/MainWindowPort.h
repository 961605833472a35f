// The one way worker threads reach the main window: asynchronous, ordered posts
// that never wait for it. The window installs itself; tests install a recorder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class Exception;

inline constexpr std::uint32_t WM_STOPREQUEST = 0x498;
inline constexpr std::uint32_t WM_REFRESHSTATUS = 0x499;

class TMainWindowPort {
 public:
  // Both are called from any thread and must return without waiting for the window.
  virtual void PostMessage(std::uint32_t Msg) = 0;
  // A worker's exception, shown by the UI thread as a box captioned ClassName.
  virtual void PostError(const std::string& ClassName, const std::string& Message) = 0;

 protected:
  ~TMainWindowPort() = default;
};

// Null detaches: posts are then dropped, so nothing touches a window that is gone.
void SetMainWindowPort(TMainWindowPort* Port);
void PostToMainWindow(std::uint32_t Msg);
void PostErrorToMainWindow(const Exception& E);

// Runs a worker thread's loop; an error ends the loop and reaches the window as a
// report, since only the UI thread may show it.
void RunReportingErrors(const std::function<void()>& Loop);
