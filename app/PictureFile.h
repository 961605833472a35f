// The burst view's picture written to a file the user names: PNG, or a vector PDF.
#pragma once

#include <QString>
#include <string>

class QWidget;

// Asks where to save the picture of the log at LogPath (empty: none shown yet),
// remembering the folder; empty when the user cancels.
QString AskForPicturePath(QWidget* Parent, const std::string& LogPath);
// Lanes with Title as PNG, or as a vector PDF when Path ends in ".pdf"; false when
// it cannot be written.
bool SavePicture(QWidget& Lanes, const QString& Title, const QString& Path);
