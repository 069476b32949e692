#pragma once

// The view inside the assistant window: a toolbar with the chosen provider
// and model and the thread's actions, the transcript as bubbles, and the
// composer. It keeps no conversation of its own: it shows and drives the
// session, and opens "AI Settings" over itself.
//
// Rows are added and removed as the transcript changes, never rebuilt as a
// whole (see AIChatList), and the list scrolls to the newest line only when
// the number of lines changes.

#include "assistant/settings/AISettingsSheet.h"

#include <QPointer>
#include <QWidget>

class AIChatList;
class AIPromptField;
class AISession;
class ElidedLabel;
class QMPlainButton;
class QPropertyAnimation;
class SymbolLabel;
class QPushButton;

class AIChatWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 340;
    static constexpr int minimumHeight = 400;

    AIChatWindow(AISession& session, AISettings& settings, AISettingsSheetState::Service service,
                 QWidget* parent = nullptr);

    // The settings sheet while it is shown.
    AISettingsSheet* settingsSheet() const { return m_sheet; }
    // Opens "AI Settings" over the window.
    void showSettings();

private:
    QWidget* buildToolbar();
    QWidget* buildMessageList();
    QWidget* buildComposer();

    // Re-reads the provider and model line.
    void refreshStatusLabel();
    void refreshState();
    void scrollToNewest();
    void animateScrollToEnd();
    bool hasSomethingToSend() const;

    AISession& m_session;
    AISettings& m_settings;
    AISettingsSheetState::Service m_service;
    QPointer<AISettingsSheet> m_sheet;

    ElidedLabel* m_statusLabel = nullptr;
    QPushButton* m_newThread = nullptr;
    QPushButton* m_cancel = nullptr;
    AIChatList* m_list = nullptr;
    AIPromptField* m_prompt = nullptr;
    QMPlainButton* m_send = nullptr;
    SymbolLabel* m_sendSymbol = nullptr;
    // Set from a change of the line count until the scroll to the newest line ends.
    bool m_followNewest = false;
    QPointer<QPropertyAnimation> m_scrollAnimation;
};
