// The text of the application's standard error dialog.
#pragma once

#include <string>

inline constexpr char ErrorDialogCaption[] = "Vantrel";

// The message, with a full stop added when its last character sorts after ".".
std::string ErrorDialogText(std::string Message);
