// The login dialog: server address, user name, password, guest and save-password boxes.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CLoginDlg : public QDialog {
    Q_OBJECT
public:
    static const QString kCaption;
    static const QString kGuestName;
    // Shown when no credential store answers on this machine.
    static const QString kRunOnlyNote;

    explicit CLoginDlg(QWidget* parent = nullptr);

    // The values the dialog edits: UpdateData(false) shows them, UpdateData(true) reads them
    // back; OK reads them.
    QString m_server;
    QString m_userName;
    QString m_password;
    bool m_guest = false;
    bool m_savePassword = false;
    void UpdateData(bool save);

    void ShowRunOnlyNote(bool show);
    // The password field in front with its text selected, so that typing replaces it.
    void FocusPassword();
    // A password that the credential store gave late: shown while the user name is still
    // `account`, the password field is still empty and the password is to be saved.
    void OfferStoredPassword(const QString& account, const QString& password);

    QComboBox* ServerBox() const { return m_serverBox; }
    QLineEdit* UserNameEdit() const { return m_userNameEdit; }
    QLineEdit* PasswordEdit() const { return m_passwordEdit; }
    QCheckBox* GuestBox() const { return m_guestBox; }
    QCheckBox* SavePasswordBox() const { return m_savePasswordBox; }
    QLabel* RunOnlyNote() const { return m_note; }
    QPushButton* LoginButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    void accept() override;

private:
    void OnGuestClicked();
    // A guest has no name or password of its own: both edits are out of use while the box is
    // checked.
    void ShowGuestState();

    QComboBox* m_serverBox;
    QLineEdit* m_userNameEdit;
    QLineEdit* m_passwordEdit;
    QCheckBox* m_guestBox;
    QCheckBox* m_savePasswordBox;
    QLabel* m_note;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
