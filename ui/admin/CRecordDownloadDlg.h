// Course-record download: the date, the progress of the server's lines and, once the day's record
// has arrived whole, the file it is saved in. Nothing is asked before the server has said that
// the day has a record; the file is written whole or not at all, and any other end leaves no
// file behind.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <string_view>

#include "core/admin/CourseDownload.h"
#include "core/protocol/FromServer.h"

struct AppState;
enum class PromptIcon;
class CLectornDoc;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;

class CRecordDownloadDlg : public QDialog {
    Q_OBJECT
public:
    static const QString kCaption;
    static const QString kProgressPrefix;
    static const QString kNoDateText;
    static const QString kCannotSaveText;
    static const QString kBadLengthText;
    static const QString kNotFoundText;
    static const QString kNotFoundDayText;  // %1: the day, as the picker's date
    static const QString kCompletedText;
    static const QString kFilter;

    // Modeless and without a parent; the document keeps the one pointer and this clears it.
    explicit CRecordDownloadDlg(CLectornDoc& doc);
    ~CRecordDownloadDlg() override;

    // The picker's date becomes the requested date and the proposed file name.
    void RefreshDownloadName();
    // "开始下载".
    void OnStartDownload();
    // One [309] piece from the server.
    void OnRecordPiece(const FromServer::CourseRecordPiece& piece);

    const CourseDownload& Download() const { return m_download; }
    // The proposed name, after the save dialog the target; empty after a download ended.
    const QString& DownloadPath() const { return m_path; }
    // The record's lines received so far, each with its CR LF.
    const std::string& Received() const { return m_lines; }

    QDateEdit* DatePicker() const { return m_date; }
    QLabel* NameLabel() const { return m_name; }
    QProgressBar* Progress() const { return m_progress; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* ExitButton() const { return m_exit; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnDateChanged();
    // The download ends without the last line: what came is dropped, the button comes back.
    void EndDownload();
    // The whole record has come: where to keep it, and keeping it there.
    void SaveRecord();
    void ShowBox(const QString& text, PromptIcon icon);

    CLectornDoc& m_doc;
    AppState& m_app;
    CourseDownload m_download;
    QString m_path;
    std::string m_lines;
    QDateEdit* m_date = nullptr;
    QLabel* m_name = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_exit = nullptr;
};
