// The core's texts are UTF-8; Qt's are its own.
#pragma once

#include <QString>
#include <string>

inline QString Utf8(const std::string& Text) { return QString::fromStdString(Text); }
