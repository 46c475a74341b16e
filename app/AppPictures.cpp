// The built-in pictures: images over the arrays the build made, used in place without a copy.
#include "app/AppPictures.h"

extern const int kLobbyPictureWidth;
extern const int kLobbyPictureHeight;
extern const unsigned char kLobbyPicturePixels[];
extern const int kWindowIconWidth;
extern const int kWindowIconHeight;
extern const unsigned char kWindowIconPixels[];

namespace AppPictures {

QImage Lobby() {
    // The picture is opaque: its alpha bytes are all 0xFF, which is RGB32's layout too, and an
    // opaque image draws without blending.
    return QImage(kLobbyPicturePixels, kLobbyPictureWidth, kLobbyPictureHeight,
                  QImage::Format_RGB32);
}

QImage Icon() {
    return QImage(kWindowIconPixels, kWindowIconWidth, kWindowIconHeight, QImage::Format_ARGB32);
}

}  // namespace AppPictures
