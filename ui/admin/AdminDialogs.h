// The owner of the two modeless administration dialogs (the document keeps the pointers), the
// commands that open them and the modal settings dialog, and the answers they hear of.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <string>

#include "core/protocol/FromServer.h"

class CLectornDoc;
class QWidget;

class AdminDialogs : public QObject {
    Q_OBJECT
public:
    // `roomNumerals`: the rooms' names as the tabs show them, for the settings' room list.
    AdminDialogs(CLectornDoc& doc, const std::array<QString, 11>& roomNumerals,
                 QObject* parent = nullptr);
    // The dialogs end with their owner.
    ~AdminDialogs() override;

    // 32777: makes the download dialog the first time, proposes the picker's date unless a
    // download runs, and shows it. Administrators only.
    void OpenRecordDownload();
    // The student IP dialog that the next lists answer opens or refreshes puts `address` in its
    // temporary field (the user whose row the command came from); an origin that is no address
    // (the "-" of a list that hides them) offers nothing.
    void SuggestAddress(std::string address);
    // 32778: the modal settings dialog; after OK "[320]", "[319]" and "[318]" as far as each
    // was given or changed.
    void RunServerSettings(QWidget* parent);

private:
    void OnRecordPiece(const FromServer::CourseRecordPiece& piece);
    // Makes the IP dialog the first time; with both fields present refills and shows it.
    void OnBlockLists(const std::optional<FromServer::BlockLists>& lists);

    CLectornDoc& m_doc;
    const std::array<QString, 11>& m_roomNumerals;
    std::string m_suggestedAddress;  // GBK
};
