// The lobby's picture: drawn in its own proportions, centred in its rectangle, from its double-size
// source, scaled to the device pixels once per size so it stays sharp.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

class CLobbyPicture : public QWidget {
public:
    explicit CLobbyPicture(QWidget* parent = nullptr);

    // Where the picture is drawn inside the widget, in its proportions.
    QRect PictureRect() const;
    const QPixmap& Shown() const { return m_scaled; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_source;
    QPixmap m_scaled;  // m_source at PictureRect's size in device pixels
};
