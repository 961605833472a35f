/*
 * Turns a drag into a path; null data, several URLs or a remote one give nullopt.
 */
#include "app/FileDrop.h"

#include <QMimeData>
#include <QUrl>

std::optional<QString> DroppedFile(const QMimeData* Data) {
  if (!Data || !Data->hasUrls() || Data->urls().size() != 1 || !Data->urls()[0].isLocalFile()) return std::nullopt;
  return Data->urls()[0].toLocalFile();
}
