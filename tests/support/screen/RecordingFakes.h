#pragma once

#include "Context/Announcer.h"
#include "Context/Clipboard.h"
#include "Context/FileChooser.h"
#include "Context/TitleNotifying.h"
#include "Context/WindowOpener.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QWindow>

namespace tavrine::test {

// Outside effects that only record what the views asked of them.

class RecordingAnnouncer final : public Announcer {
public:
    void announce(const QString &text) override { announcements.append(text); }
    QStringList announcements;
};

class RecordingClipboard final : public Clipboard {
public:
    void copyPlainText(const QString &text) override
    {
        ++clears;
        text_ = text;
        copies.append(text);
    }
    // What the clipboard holds now, every text put there, and how many times it was cleared.
    QString text_;
    QStringList copies;
    int clears = 0;
};

// Records every dialog asked for; the test then answers the latest as the user would, or
// leaves it unanswered (a cancelled dialog calls nothing).
class RecordingFileChooser final : public FileChooser {
public:
    struct Request {
        FileChoice choice;
        QPointer<QWindow> window;
        QPointer<QObject> receiver;
        Chosen chosen;
    };

    void choose(const FileChoice &choice, QWindow *window, QObject *receiver, Chosen chosen) override
    {
        requests.append({choice, window, receiver, std::move(chosen)});
    }
    // The user chose `location` in the latest dialog: false when none was asked for or its
    // asker is gone (the real dialog closes with it).
    bool choose(const QUrl &location)
    {
        if (requests.isEmpty() || !requests.last().receiver)
            return false;
        requests.last().chosen(location);
        return true;
    }
    QList<Request> requests;
};

class RecordingWindowOpener final : public WindowOpener {
public:
    void openWindow(const QString &identifier) override { opened.append(identifier); }
    void dismissWindow(const QString &identifier) override { dismissed.append(identifier); }
    QStringList opened;
    QStringList dismissed;
};

class RecordingTitleNotifier final : public TitleNotifying {
public:
    void notify(const Recording &recording) override { notified.append(recording.id); }
    void clear(const QUuid &id) override { cleared.append(id); }
    void requestAuthorization() override { ++authorizationRequests; }
    QList<QUuid> notified;
    QList<QUuid> cleared;
    int authorizationRequests = 0;
};

} // namespace tavrine::test
