// What a drop on the burst view means: a log to open, when a drag carries a
// single local file.
#pragma once

#include <QString>
#include <optional>

class QMimeData;

// The path of the single local file a drag carries, if that is what it carries.
std::optional<QString> DroppedFile(const QMimeData* Data);
