/*
 * Finishes a message for the dialog; an empty one stays empty.
 */
#include "view/ErrorText.h"

std::string ErrorDialogText(std::string Message) {
  // The cast makes bytes of UTF-8 letters compare above the stop instead of negative.
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') Message += '.';
  return Message;
}
