/*
 * Builds the application's context over the given engine, with the harness's recording fakes as
 * its outside effects, then a QML engine importing from qrc and a view that loads a root item with
 * that context set. The AppContext holds pointers into the harness, so copying is deleted. Every
 * lookup and input method builds a fresh WindowDriver over the view and hands the work to it;
 * `find` and `text` also count hidden objects.
 */
#include "support/screen/ScreenHarness.h"

#include "support/screen/WindowDriver.h"

#include "Engine/MockEngine.h"
#include "Engine/TavrineEngine.h"
#include "Theme/DarkPalette.h"

#include <QDateTime>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

namespace tavrine::test {

ScreenHarness::ScreenHarness(TavrineEngine &engine, bool isUITestRun, FileChooser *fileChooser) : m_engine(engine)
{
    // A null `fileChooser` falls back to the recording fake. A quit request only bumps
    // `quitRequests`.
    m_context = std::make_unique<AppContext>(AppContext::Services{
        .engine = &engine,
        .router = &m_router,
        .announcer = &announcer,
        .clipboard = &clipboard,
        .fileChooser = fileChooser ? fileChooser : &this->fileChooser,
        .windows = &windows,
        .notifier = &notifier,
        .quit = [this] { ++quitRequests; },
        .isUITestRun = isUITestRun,
    });
    m_qmlEngine = std::make_unique<QQmlEngine>();
    // `load(module, file)` builds its URLs under this same qrc root.
    m_qmlEngine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_view = std::make_unique<QQuickView>(m_qmlEngine.get(), nullptr);
    // The root item follows the window's size, which `load` sets after reading the root's implicit
    // size.
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    applyDarkPalette(*m_view);
}

ScreenHarness::~ScreenHarness()
{
    // The items go before the engine that built them and the context they read.
    m_view.reset();
    // The members then go in reverse order of declaration, so the context outlives both.
    m_qmlEngine.reset();
}

std::unique_ptr<MockEngine> ScreenHarness::simulatedEngine(MockScenario scenario, std::optional<LocalDay> today,
                                                           std::chrono::milliseconds stepDelay)
{
    // Without `today`, the current local date-time is passed to LocalDay::fromDate.
    return std::make_unique<MockEngine>(scenario, today.value_or(LocalDay::fromDate(QDateTime::currentDateTime())),
                                        stepDelay);
}

bool ScreenHarness::load(const QUrl &source, const QVariantMap &properties, QSize size)
{
    QVariantMap initial = properties;
    // Inserted after the caller's properties, so it replaces any "context" key they gave.
    initial.insert(QStringLiteral("context"), QVariant::fromValue<QObject *>(m_context.get()));
    m_view->setInitialProperties(initial);
    m_view->setSource(source);
    if (m_view->status() != QQuickView::Ready || !m_view->rootObject()) {
        qWarning().noquote() << "cannot load" << source.toString() << QDebug::toString(m_view->errors());
        return false;
    }
    QQuickItem *rootItem = m_view->rootObject();
    // QSize::isEmpty is true when either side is zero, so (800, 0) is replaced as a whole. An
    // implicit size of 320.4 × 0 becomes 321 × 1.
    if (size.isEmpty())
        size = QSize(qMax(1, qCeil(rootItem->implicitWidth())), qMax(1, qCeil(rootItem->implicitHeight())));
    m_view->resize(size);
    m_view->show();
    // Fails when the window is not exposed within QTest's default timeout.
    return QTest::qWaitForWindowExposed(m_view.get());
}

bool ScreenHarness::load(const QString &module, const QString &file, const QVariantMap &properties, QSize size)
{
    QString path = module;
    // For example, "Tavrine.Screens" and "TodayView" give
    // qrc:/qt/qml/Tavrine/Screens/TodayView.qml.
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    return load(QUrl(QStringLiteral("qrc:/qt/qml/%1/%2.qml").arg(path, file)), properties, size);
}

QQuickItem *ScreenHarness::root() const
{
    return m_view->rootObject();
}

QQmlEngine &ScreenHarness::qmlEngine() const
{
    return *m_qmlEngine;
}

QList<QObject *> ScreenHarness::findAll(const QString &objectName) const
{
    return WindowDriver(m_view.get()).findAll(objectName);
}

QObject *ScreenHarness::find(const QString &objectName) const
{
    const QList<QObject *> found = findAll(objectName);
    // The first object in tree order, hidden or not, unlike WindowDriver::shownItem.
    return found.isEmpty() ? nullptr : found.first();
}

QQuickItem *ScreenHarness::item(const QString &objectName) const
{
    return qobject_cast<QQuickItem *>(find(objectName));
}

bool ScreenHarness::isShown(const QString &objectName) const
{
    return WindowDriver(m_view.get()).isShown(objectName);
}

QString ScreenHarness::text(const QString &objectName) const
{
    QObject *object = find(objectName);
    // Reads through `find`, so a hidden object's text is returned too.
    return object ? object->property("text").toString() : QString();
}

bool ScreenHarness::click(const QString &objectName)
{
    return WindowDriver(m_view.get()).click(objectName);
}

bool ScreenHarness::focus(const QString &objectName)
{
    QQuickItem *target = item(objectName);
    if (!target)
        return false;
    target->forceActiveFocus(Qt::OtherFocusReason);
    // False when the item could not take focus, for instance when the window is not active.
    return target->hasActiveFocus();
}

void ScreenHarness::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    WindowDriver(m_view.get()).pressKey(key, modifiers);
}

void ScreenHarness::typeText(const QString &text)
{
    WindowDriver(m_view.get()).typeText(text);
}

QImage ScreenHarness::grab()
{
    // Grabs without waiting for a new frame, unlike saveScreenshot.
    return m_view->grabWindow();
}

QString ScreenHarness::saveScreenshot(const QString &name)
{
    return WindowDriver(m_view.get()).saveScreenshot(name);
}

} // namespace tavrine::test
