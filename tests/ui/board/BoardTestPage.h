// A minimal room page for the board tests: canvas, standard controls and interaction wired as a
// real page wires them, with the sent texts and the page-side host calls recorded.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/board/BoardPanel.h"
#include "ui/board/BoardInteraction.h"
#include "ui/board/CBoardWidget.h"

// Records what a recording room's target receives.
class RecordingTarget : public SharedBoardTarget {
public:
    void PlaceStone(const std::string& code) override { calls.push_back("stone " + code); }
    void PutMark(const std::string& record) override { calls.push_back("mark " + record); }
    void Navigate(BoardButton button, int jumpTo) override {
        calls.push_back("nav " + std::to_string(static_cast<int>(button)) + " " +
                        std::to_string(jumpTo));
    }
    void LoadGame(const std::string& load) override { calls.push_back("load " + load); }
    std::vector<std::string> calls;
};

class BoardTestPage : public QWidget, public CanvasBoardHost {
public:
    explicit BoardTestPage(BoardPageKind kind, int room = 0)
        : panel(*this),
          serverTarget(
              room, [this] { return userName; },
              [this](std::string text) { sent.push_back(std::move(text)); }) {
        resize(1000, 700);
        canvas = new CBoardWidget(panel, this);
        SetCanvas(canvas);
        controls = BoardControls::Create(this, kind == BoardPageKind::Classroom);
        SharedBoardTarget* target = nullptr;
        if (kind == BoardPageKind::Classroom) target = &serverTarget;
        if (kind == BoardPageKind::RecordingRoom) target = &recordingTarget;
        interaction = std::make_unique<BoardInteraction>(
            panel, kind, [this] { return actor; }, target);
        interaction->Attach(canvas, controls);
        // A column of controls clear of the board and the indicator.
        int y = 80;
        QWidget* const all[] = {
            controls.sound,    controls.numbers,     controls.forbidden, controls.bitmap,
            controls.analysis, controls.moveControl, controls.first,     controls.back,
            controls.forward,  controls.last,        controls.jump,      controls.jumpField,
            controls.refresh,  controls.open,        controls.save,      controls.clear};
        for (QWidget* w : all) {
            if (w) w->setGeometry(900, y, 95, 24);
            y += 26;
        }
        if (kind == BoardPageKind::Classroom) canvas->SetWatermark(BoardWatermark::ForRoom(room));
    }

    // What the page's own layout code would find when it runs.
    void resizeEvent(QResizeEvent*) override { cellAtResize = panel.CellSize(); }

    bool MoveSoundEnabled() const override { return true; }
    void PlayBoardSound(BoardSound sound) override { sounds.push_back(sound); }
    void AppendChatPiece(const ChatPiece& piece) override { chat.push_back(piece); }
    void RefreshControls() override { interaction->ApplyButtonStates(); }
    void ShowJumpNumber(int number) override { interaction->ShowJumpNumber(number); }

    // Stores moves on the active list as the dispatcher would ("0HH1IH...").
    void Play(const std::string& codes) {
        for (std::size_t i = 0; i + 3 <= codes.size(); i += 3) panel.AddMove(codes.substr(i, 3));
    }

    int cellAtResize = -1;
    BoardActor actor;
    std::string userName = "lee";
    BoardPanel panel;
    CBoardWidget* canvas = nullptr;
    BoardControls controls;
    ServerBoardTarget serverTarget;
    RecordingTarget recordingTarget;
    std::unique_ptr<BoardInteraction> interaction;
    std::vector<std::string> sent;
    std::vector<BoardSound> sounds;
    std::vector<ChatPiece> chat;
};
