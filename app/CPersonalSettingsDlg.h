// Personal settings: display and sound switches and do-not-disturb, eight check boxes.
#pragma once

#include <QDialog>
#include <QString>

struct AppState;
class QCheckBox;
class QPushButton;

class CPersonalSettingsDlg : public QDialog {
    Q_OBJECT
public:
    static const QString kCaption;

    explicit CPersonalSettingsDlg(QWidget* parent = nullptr);

    // The values the dialog edits. OK reads the boxes into them; cancel leaves them alone.
    bool m_moveSound = false;
    bool m_infoSound = false;
    bool m_bitmapBoard = false;
    bool m_doNotDisturb = false;
    bool m_showNumber = false;
    bool m_showForbidden = false;
    bool m_showMoveInfo = false;
    bool m_showEnterExit = false;
    bool m_chatTimes = false;

    // The lobby's command: copy the values in, run the dialog, copy them back. True after OK.
    static bool Run(AppState& app, QWidget* parent);

    QCheckBox* MoveSoundBox() const { return m_moveSoundBox; }
    QCheckBox* InfoSoundBox() const { return m_infoSoundBox; }
    QCheckBox* BitmapBoardBox() const { return m_bitmapBoardBox; }
    QCheckBox* DoNotDisturbBox() const { return m_doNotDisturbBox; }
    QCheckBox* ShowNumberBox() const { return m_showNumberBox; }
    QCheckBox* ShowForbiddenBox() const { return m_showForbiddenBox; }
    QCheckBox* ShowMoveInfoBox() const { return m_showMoveInfoBox; }
    QCheckBox* ShowEnterExitBox() const { return m_showEnterExitBox; }
    QCheckBox* ChatTimesBox() const { return m_chatTimesBox; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    void accept() override;

private:
    // Members to boxes (false) or boxes to members (true).
    void UpdateData(bool save);

    QCheckBox* m_moveSoundBox;
    QCheckBox* m_infoSoundBox;
    QCheckBox* m_bitmapBoardBox;
    QCheckBox* m_doNotDisturbBox;
    QCheckBox* m_showNumberBox;
    QCheckBox* m_showForbiddenBox;
    QCheckBox* m_showMoveInfoBox;
    QCheckBox* m_showEnterExitBox;
    QCheckBox* m_chatTimesBox;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
