/*
 * Loads the test page at ACCESSIBLE_PAGE into a fresh window before each test and destroys it
 * afterwards, so every counter and flag the page exposes starts from its initial value. Each test
 * finds a control by objectName, takes its QAccessibleInterface, and drives it only through the
 * action interface. It then reads the effect back from properties of the page's root object.
 * tree() rebuilds the window's accessible tree on every call, so membership checks see the current
 * visibility. initTestCase must register the bundled fonts without failure before any page is
 * loaded.
 */
#include "Theme/FontRegistry.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TavrineThemePlugin)
Q_IMPORT_QML_PLUGIN(TavrineComponentsPlugin)

using namespace tavrine;

namespace tavrine::test {

namespace {

// A null object gives a null interface, so a failed find() reaches the caller's QVERIFY instead of
// being queried.
QAccessibleInterface *accessibleOf(QObject *object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

// Every element of the accessible tree under `root`, depth first.
void collect(QAccessibleInterface *root, QList<QAccessibleInterface *> &into)
{
    // Adds children before their own descendants and leaves the root itself out. A null child is
    // skipped together with everything below it.
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *child = root->child(i)) {
            into << child;
            collect(child, into);
        }
    }
}

} // namespace

// The components as assistive technology drives them (a screen reader, UI automation): every
// interactive one acts on its accessible action exactly as on a click, and what is not shown
// is no part of the accessible tree. The actions go through QAccessible's action interface,
// the way the platform bridge (AT-SPI) calls them.
class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first view exists.
    void initTestCase();
    // Runs before every test function and before each data row, so each row gets its own page.
    void init();
    // Destroying the view discards the page, so effects from one row or test never carry into the
    // next.
    void cleanup() { m_view.reset(); }

    void actionActsAsAClick_data();
    void actionActsAsAClick();
    void switchActionSaysItCameFromTheUser();
    void disabledButtonIgnoresThePress();
    void hiddenControlsStayOutOfTheTree();
    void sheetButtonClosesTheSheet();
    void coveredControlsIgnoreTheirActions_data();
    void coveredControlsIgnoreTheirActions();
    void dayChosenThroughTheListKeepsTheCaret();

private:
    // findChild searches all QObject descendants of the root recursively and returns the first
    // match, or null when no object has that name.
    [[nodiscard]] QObject *find(const QString &objectName) const
    {
        return m_view->rootObject()->findChild<QObject *>(objectName);
    }
    // A name the root does not declare yields an invalid QVariant, which then fails every
    // comparison against a real value.
    [[nodiscard]] QVariant pageValue(const char *name) const { return m_view->rootObject()->property(name); }
    [[nodiscard]] QList<QAccessibleInterface *> tree() const
    {
        QList<QAccessibleInterface *> all;
        // Starts at the window's interface, so only what the window exposes counts as being in the
        // tree.
        collect(QAccessible::queryAccessibleInterface(m_view.get()), all);
        return all;
    }

    // Created in init() and reset in cleanup(); find() and pageValue() assume it holds a loaded
    // page.
    std::unique_ptr<QQuickView> m_view;
};

void TestAccessibility::initTestCase()
{
    // An empty list means that every bundled face registered.
    QCOMPARE(FontRegistry::registerBundledFonts(), QStringList());
}

void TestAccessibility::init()
{
    m_view = std::make_unique<QQuickView>();
    // Lets the page import the Tavrine QML modules that the imported plugins place in the resource
    // system.
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_view->setSource(QUrl::fromLocalFile(QStringLiteral(ACCESSIBLE_PAGE)));
    // On a load failure, prints the QML errors as the failure message.
    QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(QDebug::toString(m_view->errors())));
    m_view->show();
    // The window must be active so that keyboard focus checks, such as hasActiveFocus in the later
    // tests, can succeed.
    m_view->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
}

void TestAccessibility::actionActsAsAClick_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    // The page's value that shows the effect, after one action and after a second one.
    QTest::addColumn<QByteArray>("effect");
    // The expected value of `effect` after the first doAction and after the second.
    QTest::addColumn<QVariant>("afterOne");
    QTest::addColumn<QVariant>("afterTwo");

    // The standard action names a platform bridge asks for; one row tests each name a control
    // offers.
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    QTest::newRow("button") << "button" << int(QAccessible::Button) << "Gerar capas" << press
                            << QByteArray("buttonClicks") << QVariant(1) << QVariant(2);
    // The section stays 1 after the second press, because pressing the row that is already
    // selected leaves the section unchanged.
    QTest::newRow("sidebar row") << "historyRow" << int(QAccessible::Button) << "Histórico" << press
                                 << QByteArray("section") << QVariant(1) << QVariant(1);
    // The switch flips on either action name: true after one call and back to false after two.
    QTest::newRow("switch, toggled") << "switch" << int(QAccessible::CheckBox) << "Abrir ao iniciar a sessão" << toggle
                                     << QByteArray("switchChecked") << QVariant(true) << QVariant(false);
    QTest::newRow("switch, pressed") << "switch" << int(QAccessible::CheckBox) << "Abrir ao iniciar a sessão" << press
                                     << QByteArray("switchChecked") << QVariant(true) << QVariant(false);
    QTest::newRow("disclosure group") << "disclosureHeader" << int(QAccessible::Button) << "Avançado" << press
                                      << QByteArray("advancedExpanded") << QVariant(true) << QVariant(false);
    // A press opens the list, a second one closes it with nothing chosen, as clicks do.
    QTest::newRow("day picker") << "picker" << int(QAccessible::ComboBox) << "Data da tavrine" << press
                                << QByteArray("dayListOpen") << QVariant(true) << QVariant(false);
}

void TestAccessibility::actionActsAsAClick()
{
    QFETCH(QString, objectName);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, action);
    QFETCH(QByteArray, effect);
    QFETCH(QVariant, afterOne);
    QFETCH(QVariant, afterTwo);

    QAccessibleInterface *element = accessibleOf(find(objectName));
    QVERIFY(element);
    // Being in the tree means assistive technology can reach the element, not merely that it has
    // an interface.
    QVERIFY(tree().contains(element));
    QCOMPARE(int(element->role()), role);
    QCOMPARE(element->text(QAccessible::Name), name);
    QVERIFY(element->state().focusable);
    QVERIFY(!element->state().invisible);
    QAccessibleActionInterface *actions = element->actionInterface();
    QVERIFY(actions);
    // On failure, prints the action names the element does offer, separated by commas.
    QVERIFY2(actions->actionNames().contains(action), qPrintable(actions->actionNames().join(u',')));

    // QTRY_COMPARE polls until the page reflects the action or the default timeout runs out, so an
    // effect applied later in the event loop still passes.
    actions->doAction(action);
    QTRY_COMPARE(pageValue(effect), afterOne);
    actions->doAction(action);
    QTRY_COMPARE(pageValue(effect), afterTwo);
    // The section row stays selected, and says so.
    if (objectName == QLatin1String("historyRow"))
        QVERIFY(element->state().selected);
    // Nothing else was set off on the way.
    QCOMPARE(pageValue("disabledClicks").toInt(), 0);
    // Opening and closing the day picker by presses must not count as choosing a day, and no press
    // may reach the disabled button.
    QCOMPARE(pageValue("dayActivations").toInt(), 0);
}

void TestAccessibility::switchActionSaysItCameFromTheUser()
{
    // A switch owned elsewhere hands the new value on from `toggled`: the action must say
    // so, as a click does, once per flip.
    QAccessibleInterface *element = accessibleOf(find(QStringLiteral("switch")));
    // Fresh page, so the switch starts unchecked and both counters start at 0.
    QVERIFY(element->state().checkable);
    QVERIFY(!element->state().checked);
    element->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // One accessible toggle raises both toggled and clicked exactly once, as a click would.
    QCOMPARE(pageValue("switchToggles").toInt(), 1);
    QCOMPARE(pageValue("switchClicks").toInt(), 1);
    QVERIFY(element->state().checked);

    auto *item = qobject_cast<QQuickItem *>(find(QStringLiteral("switch")));
    // Clicks 10 px in from the switch's left edge, halfway down; for a 24 px tall item, that is
    // item point (10, 12) mapped into the scene.
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, item->mapToScene(QPointF(10, item->height() / 2)).toPoint());
    QCOMPARE(pageValue("switchToggles").toInt(), 2);
    QCOMPARE(pageValue("switchClicks").toInt(), 2);
    // The real click is counted the same way, so both counters read 2 and the switch is unchecked
    // again.
    QVERIFY(!element->state().checked);
}

void TestAccessibility::disabledButtonIgnoresThePress()
{
    QAccessibleInterface *element = accessibleOf(find(QStringLiteral("disabledButton")));
    QVERIFY(element);
    // The disabled button's press must leave its click counter at 0.
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(pageValue("disabledClicks").toInt(), 0);

    auto *toggle = find(QStringLiteral("switch"));
    // Disabling at run time must also block the action, and not just a button that was disabled
    // from the start.
    toggle->setProperty("enabled", false);
    accessibleOf(toggle)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(pageValue("switchChecked").toBool(), false);
    // No toggle was raised, and the switch kept its initial unchecked value.
    QCOMPARE(pageValue("switchToggles").toInt(), 0);
}

void TestAccessibility::hiddenControlsStayOutOfTheTree()
{
    QObject *hidden = find(QStringLiteral("hiddenButton"));
    // The hidden button already has an interface, so the later absence from the tree comes from
    // its not being shown.
    QAccessibleInterface *element = accessibleOf(hidden);
    QVERIFY(element);
    // Every element of the tree can be read: shown, and a button always has a name.
    for (QAccessibleInterface *each : tree()) {
        QVERIFY2(!each->state().invisible, qPrintable(each->object()->objectName()));
        // Any element whose role is Button must have a non-empty name; the objectName identifies
        // the offender on failure.
        QVERIFY2(each->role() != QAccessible::Button || !each->text(QAccessible::Name).isEmpty(),
                 qPrintable(each->object()->objectName()));
    }
    QVERIFY(!tree().contains(element));
    // The sheet's button is not there while the sheet is closed.
    QVERIFY(!tree().contains(accessibleOf(find(QStringLiteral("sheetClose")))));

    // Shown, it joins the tree and acts.
    hidden->setProperty("text", QStringLiteral("Tentar de novo"));
    // The text is set before the button is shown, so its accessible name is the new text as soon
    // as it joins the tree.
    hidden->setProperty("visible", true);
    QVERIFY(tree().contains(element));
    QCOMPARE(element->text(QAccessible::Name), QStringLiteral("Tentar de novo"));
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The hidden button's press raises the page's buttonClicks counter from 0 to 1.
    QCOMPARE(pageValue("buttonClicks").toInt(), 1);
}

void TestAccessibility::sheetButtonClosesTheSheet()
{
    // The sheet is reached through a root property; invokeMethod returns false if the object has
    // no invokable open().
    QObject *sheet = pageValue("sheet").value<QObject *>();
    QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
    // Polls until the sheet reports itself opened, so its button is looked for only once the sheet
    // is open.
    QTRY_VERIFY(sheet->property("opened").toBool());
    QAccessibleInterface *close = accessibleOf(find(QStringLiteral("sheetClose")));
    QVERIFY(close);
    QVERIFY(tree().contains(close));
    QCOMPARE(close->text(QAccessible::Name), QStringLiteral("Fechar"));
    close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The page's own sheetOpen flag must drop, which shows that the press took the same path as a
    // click.
    QTRY_VERIFY(!pageValue("sheetOpen").toBool());
}

void TestAccessibility::coveredControlsIgnoreTheirActions_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("effect");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");

    const QString press = QAccessibleActionInterface::pressAction();
    // On a fresh page, `before` is each control's initial state and `after` is the state after one
    // successful action.
    QTest::newRow("button") << "button" << press << QByteArray("buttonClicks") << QVariant(0) << QVariant(1);
    QTest::newRow("sidebar row") << "historyRow" << press << QByteArray("section") << QVariant(0) << QVariant(1);
    QTest::newRow("switch, toggled") << "switch" << QAccessibleActionInterface::toggleAction()
                                     << QByteArray("switchChecked") << QVariant(false) << QVariant(true);
    QTest::newRow("switch, pressed") << "switch" << press << QByteArray("switchChecked") << QVariant(false)
                                     << QVariant(true);
    QTest::newRow("disclosure group") << "disclosureHeader" << press << QByteArray("advancedExpanded")
                                      << QVariant(false) << QVariant(true);
    QTest::newRow("day picker") << "picker" << press << QByteArray("dayListOpen") << QVariant(false)
                                << QVariant(true);
}

void TestAccessibility::coveredControlsIgnoreTheirActions()
{
    QFETCH(QString, objectName);
    QFETCH(QString, action);
    QFETCH(QByteArray, effect);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);

    // A click cannot reach what the sheet covers; neither can a screen reader.
    QObject *sheet = pageValue("sheet").value<QObject *>();
    QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
    QTRY_VERIFY(sheet->property("opened").toBool());
    QAccessibleInterface *element = accessibleOf(find(objectName));
    QVERIFY(element);
    // With the sheet open, the action must leave the effect at its initial value and must not
    // close the sheet.
    element->actionInterface()->doAction(action);
    QCOMPARE(pageValue(effect), before);
    QVERIFY(pageValue("sheetOpen").toBool());
    // Nor can it move the keyboard focus there.
    const QString setFocus = QAccessibleActionInterface::setFocusAction();
    // The setFocus action is still offered, but using it must not give the covered item active
    // focus.
    QVERIFY(element->actionInterface()->actionNames().contains(setFocus));
    element->actionInterface()->doAction(setFocus);
    QTRY_VERIFY(!qobject_cast<QQuickItem *>(find(objectName))->hasActiveFocus());

    // The sheet's own button still acts; with the sheet gone, the control acts again.
    accessibleOf(find(QStringLiteral("sheetClose")))->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!pageValue("sheetOpen").toBool());
    // The same action now succeeds, which shows that only the sheet's cover blocked it before.
    element->actionInterface()->doAction(action);
    QTRY_COMPARE(pageValue(effect), after);
}

void TestAccessibility::dayChosenThroughTheListKeepsTheCaret()
{
    auto *field = pageValue("field").value<QQuickItem *>();
    // The field takes focus before the list opens, so the final check shows that focus came back
    // to it.
    field->forceActiveFocus();
    QObject *picker = find(QStringLiteral("picker"));
    accessibleOf(picker)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(pageValue("dayListOpen").toBool());

    // The open list's entries are in the tree and are chosen by a press.
    QList<QAccessibleInterface *> entries;
    // Entries are gathered in depth-first tree order, so at(1) is the second entry found in the
    // tree.
    for (QAccessibleInterface *each : tree()) {
        if (each->object() && each->object()->objectName() == QLatin1String("pickerEntry"))
            entries << each;
    }
    // The open list exposes exactly three entries.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(1)->text(QAccessible::Name), QStringLiteral("Ontem"));
    entries.at(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!pageValue("dayListOpen").toBool());
    // Choosing entry 1 sets dayIndex to 1 and counts as exactly one activation.
    QCOMPARE(pageValue("dayIndex").toInt(), 1);
    QCOMPARE(pageValue("dayActivations").toInt(), 1);
    // After the list closes, keyboard focus returns to the field that held it.
    QTRY_VERIFY(field->hasActiveFocus());
}

} // namespace tavrine::test

// Runs the private slots in declaration order, with init() and cleanup() around each test
// function.
QTEST_MAIN(tavrine::test::TestAccessibility)
#include "tst_accessibility.moc"
