// A client's document and main window (view, tab control, lobby) with the seams' doubles and a
// ScriptedServer on 127.0.0.1; the base of the suites that drive real pages.
#pragma once

#include <gmock/gmock.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/CLectornView.h"
#include "app/CMainFrame.h"
#include "app/CRoomTabCtrl.h"
#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestPlatform.h"

class ClientWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_app.platform = m_platform.Get();
        m_app.appFolder = m_folder.path() + QLatin1Char('/');
        m_doc = std::make_unique<CLectornDoc>(m_app);
        m_frame = std::make_unique<CMainFrame>(*m_doc, m_app);
        m_frame->show();
    }
    void TearDown() override {
        m_app.runModal = nullptr;
        m_frame.reset();
        m_doc.reset();
    }

    // The scripted server's address as the "Server" setting spells it.
    QString ServerText() const {
        return ScriptedServer::Host() + QLatin1Char(':') + QString::number(m_server.Port());
    }
    CLectornView& View() { return m_frame->View(); }
    CRoomTabCtrl& Tabs() { return View().TabCtrl(); }
    std::string LastText() const {
        const auto texts = m_server.Texts();
        return texts.empty() ? std::string() : texts.back();
    }

    QTemporaryDir m_folder;
    TestPlatform m_platform;
    AppState m_app;
    ScriptedServer m_server;
    std::unique_ptr<CLectornDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};
