#include "app/CLobbyPicture.h"

#include <QPainter>

CLobbyPicture::CLobbyPicture(QWidget* parent)
    : QWidget(parent), m_source(QStringLiteral(":/app/lobby@2x.png")) {
    if (m_source.isNull()) m_source = QImage(QStringLiteral(":/app/lobby.png"));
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
