// A base for what owns a handle, a thread or a file: a copy would own it twice.
#pragma once

class TNoCopy {
 public:
  TNoCopy(const TNoCopy&) = delete;
  TNoCopy& operator=(const TNoCopy&) = delete;

 protected:
  TNoCopy() = default;
  ~TNoCopy() = default;
};
