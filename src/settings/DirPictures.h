#pragma once

// The pictures of the directory picker, drawn from SVG files with
// transparent backgrounds: folders of the chain and of the listing, and one
// picture per drive type.

#include "settings/DirNode.h"

#include <QPixmap>

#include <array>
#include <string>

class QPainter;

namespace quorliner {

class DirPictures {
public:
    // The offsets of the list and combo items are given for 16-pixel
    // pictures; larger pictures scale them.
    static constexpr int kBaseSize = 16;

    // The pictures are rendered `size` pixels square for `devicePixelRatio`;
    // a missing or broken file gives an empty picture, drawn as nothing.
    DirPictures(const std::string& directory, int size, qreal devicePixelRatio);

    int size() const { return m_size; }
    const QPixmap& picture(DirPicture which) const;
    void draw(QPainter& painter, int x, int y, DirPicture which) const;

    // The file of each picture, for tests and for the data folder.
    static const char* fileName(DirPicture which);

private:
    int m_size;
    std::array<QPixmap, 7> m_pictures;
};

// The side of the pictures drawn, 16 without pictures.
inline int pictureSizeOf(const DirPictures* pictures)
{
    return pictures != nullptr ? pictures->size() : DirPictures::kBaseSize;
}

// An offset given for 16-pixel pictures, for the pictures drawn.
inline int scaledForPictures(const DirPictures* pictures, int pixels)
{
    return pixels * pictureSizeOf(pictures) / DirPictures::kBaseSize;
}

} // namespace quorliner
