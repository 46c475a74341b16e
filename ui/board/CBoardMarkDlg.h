// The board mark dialog: choose a mark letter A to Z, or the blank that removes a mark.
#pragma once

#include <QDialog>

class QComboBox;

class CBoardMarkDlg : public QDialog {
    Q_OBJECT
public:
    // `preselected` is the letter to show first: 'A'..'Z', anything else selects the blank.
    explicit CBoardMarkDlg(char preselected, QWidget* parent = nullptr);

    // The chosen item: 0 the blank, n the letter 'A' + n - 1.
    int Index() const;
    void SetIndex(int index);
    // ' ' for the blank, else the letter.
    char Letter() const;

private:
    QComboBox* m_letters;
};
