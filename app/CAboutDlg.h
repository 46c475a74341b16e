// The About box: application icon, product name and version, the board's keys, one OK button.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static const QString kCaption;
    // Also the lobby's caption line.
    static const QString kProductText;
    static const QString kOkText;

    explicit CAboutDlg(QWidget* parent = nullptr);
    QPushButton* OkButton() const { return m_ok; }
    QLabel* KeysText() const { return m_keys; }

private:
    QPushButton* m_ok;
    QLabel* m_keys;
};
