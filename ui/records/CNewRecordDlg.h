// The new-recording dialog: who records and into which course-record file.
#pragma once

#include <QDialog>

class Prompter;
class QLineEdit;
class QPushButton;

class CNewRecordDlg : public QDialog {
    Q_OBJECT
public:
    // The path starts as `appFolder` + "Record.lcr"; "..." asks `prompter` (may be null).
    CNewRecordDlg(const QString& appFolder, Prompter* prompter, QWidget* parent = nullptr);

    QString Creator() const;
    QString Path() const;
    QLineEdit* CreatorEdit() const { return m_creator; }
    QLineEdit* PathEdit() const { return m_path; }
    QPushButton* BrowseButton() const { return m_browse; }
    QPushButton* OkButton() const { return m_ok; }

    // "...": the save dialog's choice, with ".lcr" unless it ends so already.
    void Browse();
    // "确定": closes only with both fields filled and, when a file lies at the path, once the
    // user agreed to replace it.
    void accept() override;

private:
    QString m_defaultPath;
    // The name the save dialog asked about before replacing; not asked twice.
    QString m_askedPath;
    Prompter* m_prompter;
    QLineEdit* m_creator = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_ok = nullptr;
};
