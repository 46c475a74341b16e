// Student IP management: the server's temporary and permanent address blocks, and the requests
// that add or lift one. The lists change only when the server sends them again (or a lift
// succeeds); a block names a dotted address or a range ending in ".*", nothing else.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "core/protocol/FromServer.h"

class CLectornDoc;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CIpBlockDlg : public QDialog {
    Q_OBJECT
public:
    static const QString kCaption;
    static const QString kNotBlockedText;
    static const QString kBadAddressText;

    enum Side { kTemporary = 0, kPermanent = 1 };

    // Modeless and without a parent; the document keeps the one pointer and this clears it.
    explicit CIpBlockDlg(CLectornDoc& doc);
    ~CIpBlockDlg() override;

    // One answer of the server: a list given is replaced, a list not given keeps its rows.
    void FillLists(const FromServer::BlockLists& lists);
    // The entries of one side in the order shown (GBK).
    std::vector<std::string> Entries(Side side) const;

    // The address of the user the dialog was opened for: in the temporary field, ready to block.
    void SuggestAddress(const QString& address);

    // The user's actions on one side.
    void OnItemClicked(Side side);
    void OnAddressEdited(Side side);
    void OnBlock(Side side);
    void OnLift(Side side);

    QListWidget* List(Side side) const { return m_sides[side].list; }
    QLineEdit* AddressEdit(Side side) const { return m_sides[side].edit; }
    QPushButton* BlockButton(Side side) const { return m_sides[side].block; }
    QPushButton* LiftButton(Side side) const { return m_sides[side].lift; }
    QPushButton* OkButton() const { return m_ok; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Controls {
        QListWidget* list = nullptr;
        QLineEdit* edit = nullptr;
        QPushButton* block = nullptr;
        QPushButton* lift = nullptr;
    };
    bool MayAct() const;
    void SetButtons(Side side, bool enabled);

    CLectornDoc& m_doc;
    std::array<Controls, 2> m_sides;
    QPushButton* m_ok = nullptr;
};
