#include "support/screen/ScreenHarness.h"

#include "Engine/MockEngine.h"
#include "Engine/TavrineEngine.h"
#include "Theme/DarkPalette.h"

#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

namespace tavrine::test {

namespace {

void collect(QObject *object, const QString &name, QList<QObject *> &found)
{
    if (object->objectName() == name)
        found.append(object);
    for (QObject *child : object->children())
        collect(child, name, found);
    // Items parented only visually (a Repeater's delegates, a Loader's item) are not always
    // QObject children of what holds them.
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems()) {
            if (child->parent() != object)
                collect(child, name, found);
        }
    }
}

} // namespace

ScreenHarness::ScreenHarness(TavrineEngine &engine, bool isUITestRun) : m_engine(engine)
{
    m_context = std::make_unique<AppContext>(AppContext::Services{
        .engine = &engine,
        .router = &m_router,
        .announcer = &announcer,
        .clipboard = &clipboard,
        .windows = &windows,
        .notifier = &notifier,
        .quit = [this] { ++quitRequests; },
        .isUITestRun = isUITestRun,
    });
    m_qmlEngine = std::make_unique<QQmlEngine>();
    m_qmlEngine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_view = std::make_unique<QQuickView>(m_qmlEngine.get(), nullptr);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    applyDarkPalette(*m_view);
}

ScreenHarness::~ScreenHarness()
{
    // The items go before the engine that built them and the context they read.
    m_view.reset();
    m_qmlEngine.reset();
}

std::unique_ptr<MockEngine> ScreenHarness::simulatedEngine(MockScenario scenario, std::optional<LocalDay> today,
                                                           std::chrono::milliseconds stepDelay)
{
    return std::make_unique<MockEngine>(scenario, today.value_or(LocalDay::fromDate(QDateTime::currentDateTime())),
                                        stepDelay);
}

bool ScreenHarness::load(const QUrl &source, const QVariantMap &properties, QSize size)
{
    QVariantMap initial = properties;
    initial.insert(QStringLiteral("context"), QVariant::fromValue<QObject *>(m_context.get()));
    m_view->setInitialProperties(initial);
    m_view->setSource(source);
    if (m_view->status() != QQuickView::Ready || !m_view->rootObject()) {
        qWarning().noquote() << "cannot load" << source.toString() << QDebug::toString(m_view->errors());
        return false;
    }
    QQuickItem *rootItem = m_view->rootObject();
    if (size.isEmpty())
        size = QSize(qMax(1, qCeil(rootItem->implicitWidth())), qMax(1, qCeil(rootItem->implicitHeight())));
    m_view->resize(size);
    m_view->show();
    return QTest::qWaitForWindowExposed(m_view.get());
}

bool ScreenHarness::load(const QString &module, const QString &file, const QVariantMap &properties, QSize size)
{
    QString path = module;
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
    QList<QObject *> found;
    if (QQuickItem *rootItem = m_view->rootObject())
        collect(rootItem, objectName, found);
    // Open popups live in the window's overlay, outside the root item.
    if (QQuickItem *content = m_view->contentItem()) {
        for (QQuickItem *child : content->childItems()) {
            if (child != m_view->rootObject())
                collect(child, objectName, found);
        }
    }
    // One object can be reached along two roads; keep the first.
    QList<QObject *> unique;
    for (QObject *object : found) {
        if (!unique.contains(object))
            unique.append(object);
    }
    return unique;
}

QObject *ScreenHarness::find(const QString &objectName) const
{
    const QList<QObject *> found = findAll(objectName);
    return found.isEmpty() ? nullptr : found.first();
}

QQuickItem *ScreenHarness::item(const QString &objectName) const
{
    return qobject_cast<QQuickItem *>(find(objectName));
}

bool ScreenHarness::isShown(const QString &objectName) const
{
    for (QObject *object : findAll(objectName)) {
        auto *shown = qobject_cast<QQuickItem *>(object);
        if (shown && shown->isVisible() && shown->window())
            return true;
    }
    return false;
}

QString ScreenHarness::text(const QString &objectName) const
{
    QObject *object = find(objectName);
    return object ? object->property("text").toString() : QString();
}

bool ScreenHarness::click(const QString &objectName)
{
    QQuickItem *target = nullptr;
    for (QObject *object : findAll(objectName)) {
        auto *candidate = qobject_cast<QQuickItem *>(object);
        if (candidate && candidate->isVisible()) {
            target = candidate;
            break;
        }
    }
    if (!target)
        return false;
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

bool ScreenHarness::focus(const QString &objectName)
{
    QQuickItem *target = item(objectName);
    if (!target)
        return false;
    target->forceActiveFocus(Qt::OtherFocusReason);
    return target->hasActiveFocus();
}

void ScreenHarness::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_view.get(), key, modifiers);
}

void ScreenHarness::typeText(const QString &text)
{
    // Character by character, as a keyboard would type them (accents included).
    for (const QChar c : text) {
        const int key = c.isLetterOrNumber() ? c.toUpper().unicode() : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(m_view.get(), &press);
        QCoreApplication::sendEvent(m_view.get(), &release);
    }
}

QImage ScreenHarness::grab()
{
    return m_view->grabWindow();
}

QString ScreenHarness::saveScreenshot(const QString &name)
{
    QString folder = qEnvironmentVariable("TAVRINE_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        const QString build = qEnvironmentVariable("TAVRINE_BUILD_DIR");
        folder = build.isEmpty() ? QDir::currentPath() : build + QStringLiteral("/screenshots");
    }
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!grab().save(path))
        qWarning().noquote() << "cannot save" << path;
    return path;
}

} // namespace tavrine::test
