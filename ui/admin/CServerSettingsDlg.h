// Server settings: the system message, the teacher password (typed twice) and which seminar
// rooms are open to the public. Modal; the caller sends what changed after OK.
#pragma once

#include <QDialog>
#include <array>
#include <string>

class Prompter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class CServerSettingsDlg : public QDialog {
    Q_OBJECT
public:
    static const QString kCaption;
    static const QString kPublicText;
    static const QString kRegisteredText;
    static const QString kPasswordMismatchText;
    // Under the password fields: what setting one does to every teacher's login.
    static const QString kTeacherPasswordNote;

    // `mask`: the open states when the dialog opens (bit k for seminar room k); `numerals`
    // name the rooms 0..10 as the tabs do.
    CServerSettingsDlg(int mask, const std::array<QString, 11>& numerals, Prompter* prompter,
                       QWidget* parent = nullptr);

    // The three requests OK asks for, GBK; empty where nothing is to be sent.
    std::string SystemMessage() const;
    std::string TeacherPassword() const;
    int InitialMask() const { return m_initialMask; }
    int Mask() const { return m_mask; }

    void OnRowClicked();
    // 0 "仅对注册用户开放", 1 "对公众开放".
    void OnChoice(int choice);
    // Closes only when the password and its confirmation agree.
    void accept() override;

    QPlainTextEdit* MessageEdit() const { return m_message; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QLineEdit* PasswordCheckEdit() const { return m_passwordCheck; }
    QLabel* PasswordNote() const { return m_passwordNote; }
    QTreeWidget* RoomList() const { return m_rooms; }
    QRadioButton* ChoiceButton(int choice) const {
        return m_choices[static_cast<std::size_t>(choice)];
    }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SizeColumns();

    Prompter* m_prompter;
    int m_initialMask;
    int m_mask;
    QPlainTextEdit* m_message = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_passwordCheck = nullptr;
    QLabel* m_passwordNote = nullptr;
    QTreeWidget* m_rooms = nullptr;
    std::array<QRadioButton*, 2> m_choices{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
