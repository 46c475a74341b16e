// Course-record download dialog and its side of the server's [309] pieces.
#include "ui/admin/CRecordDownloadDlg.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>

#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/io/SaveFile.h"

// Fetches the record of one day from the server line by line and saves it to a file the user
// picks. The picker's date goes through RefreshDownloadName into m_download, which tracks the
// state of the transfer, and OnStartDownload sends the request. OnRecordPiece then takes the line
// count, the lines or a "not found", collecting the text in m_lines until the last line leads to
// SaveRecord. Closing the dialog at any point drops what has arrived and clears the document's
// pointer.
const QString CRecordDownloadDlg::kCaption = QStringLiteral("下载课程记录");
const QString CRecordDownloadDlg::kProgressPrefix = QStringLiteral("下载进度：");
const QString CRecordDownloadDlg::kNoDateText = QStringLiteral("请选择课程日期！");
const QString CRecordDownloadDlg::kCannotSaveText = QStringLiteral("无法保存文件");
const QString CRecordDownloadDlg::kBadLengthText = QStringLiteral("课程记录长度有误！");
const QString CRecordDownloadDlg::kNotFoundText = QStringLiteral("指定的课程记录文件没有找到！");
const QString CRecordDownloadDlg::kNotFoundDayText = QStringLiteral("服务器上没有%1的课程记录。");
const QString CRecordDownloadDlg::kCompletedText =
    QStringLiteral("文件下载完毕。\n课程记录保存到%1。");
const QString CRecordDownloadDlg::kFilter = QStringLiteral("Vorel课程记录文件(*.lcr)");

namespace {

const QString kDateLabel = QStringLiteral("请选择课程日期：");
const QString kStartText = QStringLiteral("开始下载");
const QString kExitText = QStringLiteral("退出");
// Filled by chained arg calls, each replacing the lowest marker left, so year, month and day must
// be given in that order. Numbers are not padded: month 3 shows as 3月.
const QString kDayText = QStringLiteral("%1年%2月%3日");

QPushButton* MakeButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // Enter does nothing in this dialog.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

CRecordDownloadDlg::CRecordDownloadDlg(CLectornDoc& doc)
    : QDialog(nullptr), m_doc(doc), m_app(doc.App()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(kCaption);

    m_date = new QDateEdit(this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    const Clock* clock = m_app.platform.clock;
    // Set before dateChanged is connected, so this does not reach OnDateChanged. The name label
    // stays empty until RefreshDownloadName is called.
    m_date->setDate(clock ? clock->Now().date() : QDate::currentDate());
    m_name = new QLabel(this);
    m_progress = new QProgressBar(this);
    // A placeholder range until the server announces a total; from then on the bar counts lines.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_start = MakeButton(kStartText, this);
    m_exit = MakeButton(kExitText, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(kDateLabel, this), 0, 0);
    grid->addWidget(m_date, 0, 1);
    grid->addWidget(m_start, 0, 2);
    grid->addWidget(m_name, 1, 0, 1, 2);
    grid->addWidget(m_exit, 1, 2);
    grid->addWidget(m_progress, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    connect(m_date, &QDateEdit::dateChanged, this, &CRecordDownloadDlg::OnDateChanged);
    connect(m_start, &QPushButton::clicked, this, &CRecordDownloadDlg::OnStartDownload);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    // A download cannot outlive the login that asked for it.
    connect(&m_doc, &CLectornDoc::LinkClosed, this, &QDialog::reject);
    resize(420, 130);
}

CRecordDownloadDlg::~CRecordDownloadDlg() {
    if (m_doc.m_downloadDialog == this) m_doc.m_downloadDialog = nullptr;
}

void CRecordDownloadDlg::done(int result) {
    // Later pieces find no dialog and are ignored.
    if (m_doc.m_downloadDialog == this) m_doc.m_downloadDialog = nullptr;
    // Done before QDialog::done, while the dialog is still whole: EndDownload uses the start
    // button. A lost link arrives here too, through reject.
    m_download.Clear();
    EndDownload();
    QDialog::done(result);
}

void CRecordDownloadDlg::keyPressEvent(QKeyEvent* event) {
    // Passed on, Escape would make QDialog call reject, and one key press would throw away a
    // running download.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CRecordDownloadDlg::RefreshDownloadName() {
    const QDate d = m_date->date();
    // When the date is refused, the old name and label stay as they are.
    if (!m_download.SetDate(d.year(), d.month(), d.day())) return;
    m_path = QString::fromLatin1(m_download.RecordName());
    m_name->setText(kProgressPrefix + m_path);
}

void CRecordDownloadDlg::OnDateChanged() {
    // While lines are arriving, the label and the proposed file name must go on naming the record
    // that was requested, whatever the picker now shows.
    if (m_download.Running()) return;
    RefreshDownloadName();
}

void CRecordDownloadDlg::ShowBox(const QString& text, PromptIcon icon) {
    if (Prompter* p = m_app.platform.prompter)
        p->ShowMessage(this, text, kBoxCaption, icon, PromptButtons::Ok);
}

void CRecordDownloadDlg::OnStartDownload() {
    // A finished or unfound download forgets its date, while the picker still shows one: that
    // date is the one the user means, not a reason to ask for a date.
    if (m_download.Date().empty() && !m_download.Running()) RefreshDownloadName();
    // Still empty here means that the refresh above did not get a date accepted, so there is
    // nothing to request.
    if (m_download.Date().empty()) {
        ShowBox(kNoDateText, PromptIcon::Warning);
        return;
    }
    // Where to keep it is asked once the record is here: a day without one asks nothing.
    EndDownload();
    m_download.Request();
    m_progress->setValue(0);
    // Has to follow EndDownload, which enables the button again.
    m_start->setEnabled(false);
    // The date is read from m_download and not from the picker, so the request and the proposed
    // file name belong to the same day.
    m_doc.SendText(
        ToServer::RequestCourseRecord(m_download.Year(), m_download.Month(), m_download.Day()));
}

// Resets just the collected text and the button. The state in m_download, the proposed name and
// the bar are left to the callers.
void CRecordDownloadDlg::EndDownload() {
    m_lines.clear();
    m_start->setEnabled(true);
}

void CRecordDownloadDlg::SaveRecord() {
    Prompter* prompter = m_app.platform.prompter;
    // The save dialog can stay open for long, and this dialog may be closed and deleted in the
    // meantime. After the call no member may be touched until this pointer has been checked.
    const QPointer<CRecordDownloadDlg> alive(this);
    // Without a prompter the name is empty, which is handled below just like a cancelled save
    // dialog.
    const QString chosen =
        prompter ? prompter->GetSaveFileName(this, QString(), m_path, kFilter) : QString();
    if (!alive) return;
    // Text, bar, button and name are all reset before the file is written or a box is shown, so
    // each way out of this method leaves the dialog ready for another download.
    const std::string lines = std::move(m_lines);
    // A moved-from string has unspecified content, so it is emptied explicitly.
    m_lines.clear();
    m_progress->setValue(0);
    m_start->setEnabled(true);
    const QString proposed = m_path;
    m_path.clear();
    // Cancelling discards the record: the text now lives in a local variable and ends with this
    // call.
    if (chosen.isEmpty()) return;
    QSaveFile file(chosen);
    // The order counts: a failed open or a short write stops the chain before CommitWhole. The
    // file is opened without the Text flag, so the CR LF pairs are written unchanged.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(lines.data(), static_cast<qint64>(lines.size())) ==
                             static_cast<qint64>(lines.size()) &&
                         CommitWhole(file);
    if (!written) {
        file.cancelWriting();
        // The record is still wanted: the name stays proposed for the next try.
        m_path = proposed;
        ShowBox(kCannotSaveText + chosen, PromptIcon::Warning);
        return;
    }
    ShowBox(kCompletedText.arg(chosen), PromptIcon::Warning);
}

void CRecordDownloadDlg::OnRecordPiece(const FromServer::CourseRecordPiece& piece) {
    using Kind = FromServer::CourseRecordPiece::Kind;
    if (piece.kind == Kind::LineCount) {
        // A record announced with 250 lines gives the bar the range 0 to 250. Steps other than the
        // two handled here change nothing in the dialog.
        switch (m_download.OnAnnouncement(piece.lineCount)) {
            case CourseDownload::Step::Announced:
                m_progress->setRange(0, m_download.Total());
                m_progress->setValue(0);
                return;
            case CourseDownload::Step::BadTotal:
                EndDownload();
                ShowBox(kBadLengthText, PromptIcon::Error);
                return;
            default:
                return;
        }
    }
    if (piece.kind == Kind::NotFound) {
        // Read before OnNotFound, because an unfound download forgets its date and the message
        // below still has to name it.
        const QDate day(m_download.Year(), m_download.Month(), m_download.Day());
        if (m_download.OnNotFound() != CourseDownload::Step::NotFound) return;
        EndDownload();
        m_path.clear();
        // The day named, so that a wrong pick in the calendar shows at once.
        ShowBox(kNotFoundText + QLatin1Char('\n') +
                    kNotFoundDayText.arg(kDayText.arg(day.year()).arg(day.month()).arg(day.day())),
                PromptIcon::Error);
        return;
    }
    // The step is taken before the text is stored, so a dropped line is not added and the lines
    // before it are discarded as well.
    const CourseDownload::Step step = m_download.OnLine();
    if (step == CourseDownload::Step::Dropped) {
        EndDownload();
        return;
    }
    m_lines.append(piece.line);
    m_lines += "\r\n";
    // Checked after the append, so the last line is part of what SaveRecord writes.
    if (step == CourseDownload::Step::Completed) {
        m_progress->setValue(m_progress->maximum());
        SaveRecord();
        return;
    }
    m_progress->setValue(m_download.Received());
}
