#include "platform/SystemError.h"

#include <cstring>

std::string SystemErrorText(int OSErrorCode) {
  char Text[256];
  // The GNU strerror_r returns its text, which need not be in Text.
  return strerror_r(OSErrorCode, Text, sizeof Text);
}
