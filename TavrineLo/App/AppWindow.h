#pragma once

#include <QQuickView>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

namespace tavrine {

// One of the application's windows, known by its identifier ("main", "title-prompt"). Its
// content is built afresh each time the window opens and released when it closes, so a
// window that opens again starts from the engine's state of that moment.
class AppWindow : public QQuickView {
    Q_OBJECT

public:
    // What the window shows, decided at each opening.
    struct Content {
        QUrl source;            // the root item's QML file
        QVariantMap properties; // set on the root item as it is created
        QSize minimumSize;      // the window's smallest size; empty for none
    };

    enum class Sizing {
        // The user sizes the window, down to the content's minimum; it first opens at the
        // content's implicit size and keeps its size between openings.
        resizable,
        // The window takes its content's size and the user cannot resize it; it is centred
        // on the screen when it first opens.
        followsContent,
    };

    AppWindow(QString identifier, const QString &title, Sizing sizing, std::function<Content()> content,
              QQmlEngine *engine);
    ~AppWindow() override;

    [[nodiscard]] const QString &identifier() const { return m_identifier; }

    // Builds the content and shows the window when it is not open; brings it to the front
    // (and back from minimised) either way.
    void open();
    // Closes the window; its content is released.
    void dismiss();
    // Open and not minimised.
    [[nodiscard]] bool isShown() const;

signals:
    // Ctrl+, was pressed in the window.
    void settingsRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void releaseContent();
    void fitToContent();

    QString m_identifier;
    Sizing m_sizing;
    std::function<Content()> m_content;
    bool m_hasOpened = false;
};

} // namespace tavrine
