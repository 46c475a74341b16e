// Handlers of the login answers: keep-alive probe, login confirmed, refused, logged in elsewhere,
// client too old.
#include "net/CLectornDoc.h"

void CLectornDoc::OnKeepAliveProbe(const ProtocolMessage&) {}

void CLectornDoc::OnUserOnline(const ProtocolMessage& m) {
    const auto name = m.Brace();
    if (!name || !m.Paren() || !m.Angle()) return;
    if (*name != m_userName) {
        OnOtherUserOnline(m);
        return;
    }
    // The own login confirmed.
}

void CLectornDoc::OnLoginConfirmed(const ProtocolMessage&) {}

void CLectornDoc::OnLoggedInElsewhere(const ProtocolMessage&) {}

void CLectornDoc::OnLoginRefused(const ProtocolMessage&) {}

void CLectornDoc::OnClientTooOld(const ProtocolMessage&) {}
