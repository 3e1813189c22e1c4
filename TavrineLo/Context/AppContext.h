#pragma once

#include "Model/LocalDay.h"
#include "Presentation/MainSection.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tavrine {

class Announcer;
class Clipboard;
class FileChooser;
class TavrineEngine;
class TitleNotifying;
class TitlePromptRouter;
class WindowOpener;

// What every view of the application is handed: the one engine, the one title-prompt router,
// the main window's selected section and the outside effects (announcements, the clipboard,
// file dialogs, windows, notifications, quitting). The application structure builds one for
// the whole run; a screen test builds one around the engine and the recording fakes it needs.
//
// QML receives it as the root item's `context` property and passes it on to every view model
// (`context: root.context`); view models reach the engine and the effects through it in C++.
// Nothing here is owned: everything handed in must outlive the context. Main thread only.
class AppContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application builds the one context.")
    // A MainSection value (MainSection.Today, .History, .Settings in QML).
    Q_PROPERTY(int section READ sectionValue WRITE setSectionValue NOTIFY sectionChanged)

public:
    struct Services {
        TavrineEngine *engine = nullptr;
        TitlePromptRouter *router = nullptr;
        Announcer *announcer = nullptr;
        Clipboard *clipboard = nullptr;
        FileChooser *fileChooser = nullptr;
        WindowOpener *windows = nullptr;
        TitleNotifying *notifier = nullptr;
        // Ends the application through its normal quit path (the live engine stops and saves).
        std::function<void()> quit;
        // A scripted interface run (scenario or gallery argument): no notification and no
        // permission request.
        bool isUITestRun = false;
    };

    // Every pointer of `services` must be set.
    explicit AppContext(Services services, QObject *parent = nullptr);
    ~AppContext() override;

    [[nodiscard]] TavrineEngine &engine() const { return *m_services.engine; }
    [[nodiscard]] TitlePromptRouter &router() const { return *m_services.router; }
    [[nodiscard]] Announcer &announcer() const { return *m_services.announcer; }
    [[nodiscard]] Clipboard &clipboard() const { return *m_services.clipboard; }
    [[nodiscard]] FileChooser &fileChooser() const { return *m_services.fileChooser; }
    [[nodiscard]] WindowOpener &windows() const { return *m_services.windows; }
    [[nodiscard]] TitleNotifying &notifier() const { return *m_services.notifier; }
    [[nodiscard]] bool isUITestRun() const { return m_services.isUITestRun; }

    // The main window's selected section; kept while the window is closed. Notifies only on a
    // change.
    [[nodiscard]] MainSection section() const { return m_section; }
    void setSection(MainSection section);

    // Ends the application through its normal quit path.
    Q_INVOKABLE void quit();
    // Opens the window with that identifier ("main", "title-prompt").
    Q_INVOKABLE void openWindow(const QString &identifier);
    // Announces the text to assistive technologies.
    Q_INVOKABLE void announce(const QString &text);

    // Compares the engine's day with the one last seen and notifies dayChanged when it moved.
    // Runs by itself shortly after each São Paulo midnight (and at least every 15 minutes, so
    // a machine woken from sleep catches up); public for tests.
    void checkDay();

signals:
    void sectionChanged();
    // The calendar day moved on. The live engine derives its day from its clock on each read
    // and never notifies, so views that show "Hoje" or "Ontem", or offer days, listen to this
    // besides the engine's own todayChanged.
    void dayChanged();

private:
    [[nodiscard]] int sectionValue() const { return static_cast<int>(m_section); }
    void setSectionValue(int value);

    void scheduleDayCheck();

    Services m_services;
    MainSection m_section = MainSection::today;
    LocalDay m_day;
    QTimer m_dayTimer;
};

} // namespace tavrine
