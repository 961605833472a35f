// A usage error of a command-line tool: exit status 2.
#pragma once

#include "logging/Exceptions.h"

class EUsage : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const override { return "EUsage"; }
};
