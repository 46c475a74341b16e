#include "app/CLobbyPicture.h"

#include <QPainter>

// The pixels of res/app/lobby@2x.png, made into an array by the build (vorel_pixel_array): the
// image uses them in place, where decoding the PNG took longer than the rest of the start.
extern const int kLobbyPictureWidth;
extern const int kLobbyPictureHeight;
extern const unsigned char kLobbyPicturePixels[];

CLobbyPicture::CLobbyPicture(QWidget* parent)
    : QWidget(parent),
      m_source(kLobbyPicturePixels, kLobbyPictureWidth, kLobbyPictureHeight, QImage::Format_RGB32) {
}

QRect CLobbyPicture::PictureRect() const {
    if (m_source.isNull() || width() <= 0 || height() <= 0) return {};
    const QSize fit = m_source.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
}

void CLobbyPicture::paintEvent(QPaintEvent*) {
    const QRect target = PictureRect();
    if (target.isEmpty()) return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = target.size() * ratio;
    if (m_scaled.size() != pixels) {
        m_scaled = QPixmap::fromImage(
            m_source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(ratio);
    }
    QPainter(this).drawPixmap(target.topLeft(), m_scaled);
}
