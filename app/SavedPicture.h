// The lanes as the picture that is saved or copied: a title line (PictureTitle)
// on the window's ground, and below it the lanes as they show.
#pragma once

class QImage;
class QString;
class QWidget;

// In the lanes' own device pixels, as grab() gives them.
QImage TitledImage(QWidget& Lanes, const QString& Title);
// One page of vectors and text, one point a pixel; false when it cannot be written.
bool SaveTitledPdf(QWidget& Lanes, const QString& Title, const QString& Path);
// The title's height above the lanes, in the lanes' pixels: one line, or more where
// the lanes are too narrow for it.
int TitleHeight(const QWidget& Lanes, const QString& Title);
