#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Paints every picture the editor looks up below its "img" folder: creatures,
// game objects with their box tile sheets, decorations, the rating stars and the
// window icon. Everything is drawn with QPainter, so a fresh checkout needs no
// binary artwork and the pictures are ours.
class ArtworkGenerator
{
public:
    // Every file writeAll() writes, relative to the img folder with forward
    // slashes ("entities/box.png", "vontrels/.png", "star0.png").
    static QStringList fileNames();

    // The picture stored under fileName (one of fileNames()); a null image for
    // any other name.
    static QImage draw(const QString& fileName);

    // Writes every picture below imgFolder, creating the folders it needs. Goes
    // on after a failure so that one run reports every file it could not write;
    // each failure adds a line to errors (when given). True when all were written.
    static bool writeAll(const QString& imgFolder, QStringList* errors);
};
