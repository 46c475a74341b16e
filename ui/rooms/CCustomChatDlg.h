// Dialog that defines one custom chat phrase ("/u1" .. "/u0").
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class CCustomChatDlg : public QDialog {
    Q_OBJECT
public:
    // `digit`: the slot's code digit, 0..9.
    explicit CCustomChatDlg(int digit, QWidget* parent = nullptr);

    QString Phrase() const;
    QLabel* Label() const { return m_label; }
    QLineEdit* PhraseEdit() const { return m_phrase; }
    QPushButton* OkButton() const { return m_ok; }

private:
    QLabel* m_label;
    QLineEdit* m_phrase;
    QPushButton* m_ok;
};
