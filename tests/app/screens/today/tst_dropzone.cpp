/*
 * Tests the today screen's drop zone and its file button against simulated engines, the real
 * DesktopFileChooser and a live EngineRig engine. Drags are sent as enter, move and drop events
 * through dropOnZone. Choices go through the harness's recording chooser, whose requests list and
 * choose() stand for the dialog, or through the real Qt file dialog, reached with
 * FileDialogDriver. The checks cover that the first dropped URL decides and that a refusal stays
 * until the next success. They also cover the dialog's filter, title, start folder, parent,
 * modality and focus return, requests made while an answered dialog lingers, the static snapshot,
 * and how the live engine handles folders, missing files and repeated files.
 */
#include "TodayTesting.h"

#include "App/DesktopFileChooser.h"
#include "Engine/MockEngine.h"
#include "Model/ImportError.h"
#include "Screens/DropZoneModel.h"
#include "Theme/TLOColor.h"

#include "support/EngineRig.h"
#include "support/TempHome.h"
#include "support/screen/FileDialogDriver.h"
#include "support/screen/ScreenTestMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tavrine::test {

using namespace Qt::StringLiterals;

namespace {

// Expected messages, compared verbatim with the error item's text: `unsupported` for a refused
// extension, `unreadable` for a path the live engine cannot open.
const QString unsupported = u"Este tipo de arquivo não é aceito. Use um vídeo ou áudio."_s;
const QString unreadable = u"Não conseguimos abrir este arquivo."_s;

QUrl file(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

// Creates or truncates `path` and writes a short text body; true only if the open succeeds and
// some bytes are written. The content is not media; these tests depend only on the name and on the
// file being there.
bool writeFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("not really a video") > 0;
}

} // namespace

// The drop zone hands the first dropped file, or the one chosen in the file dialog, to the
// engine and shows the engine's refusal until the next success.
class TestDropZone : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_home = std::make_unique<TempHome>(); }
    void refusalShowsUntilTheNextSuccess();
    void onlyTheFirstOfSeveralFilesIsImported();
    void dragsWithoutLocationsAreNotTaken();
    void borderTurnsToTheAccentWhileADragHovers();
    void fileDialogOffersTheEightExtensionsInAnyCase_data();
    void fileDialogOffersTheEightExtensionsInAnyCase();
    void fileDialogCompletionImports();
    void fileDialogAsksInTheRecordingsFolder_data();
    void fileDialogAsksInTheRecordingsFolder();
    void fileDialogOpensOverTheWindowAndCancels();
    void keyboardOpenedDialogGivesTheRingBack_data();
    void keyboardOpenedDialogGivesTheRingBack();
    void requestRightAfterAnAnswerOpensADialog_data();
    void requestRightAfterAnAnswerOpensADialog();
    void staticSnapshotHasNoDropTargetAndNoDialog();
    void liveEngineRefusesAFolderAndKeepsOneRecordingPerFile();

private:
    std::unique_ptr<TempHome> m_home;
};

void TestDropZone::refusalShowsUntilTheNextSuccess()
{
    // A scenario with an existing history, so the count is compared against `before` rather than
    // zero.
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::sent);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    const qsizetype before = engine->recordings().size();
    QVERIFY(!harness.isShown(u"tlo.today.importError"_s));

    // The drag has URLs, so the enter is accepted, but the drop of a .txt is refused and the
    // engine's message appears.
    DropOutcome outcome = dropFiles(harness, {file(u"/tmp/notes.txt"_s)});
    QVERIFY(outcome.entered);
    QVERIFY(!outcome.taken);
    QVERIFY(harness.isShown(u"tlo.today.importError"_s));
    QCOMPARE(harness.text(u"tlo.today.importError"_s), unsupported);
    QCOMPARE(harness.item(u"tlo.today.importError"_s)->property("tone").toInt(),
             static_cast<int>(TLOStatusTone::attention));
    // Under the button.
    QTRY_VERIFY(harness.item(u"tlo.today.importError"_s)->y() > harness.item(u"tlo.today.chooseFile"_s)->y());
    QCOMPARE(engine->recordings().size(), before);
    // A non-empty return means the screenshot was written.
    QVERIFY(!harness.saveScreenshot(u"today-drop-refused"_s).isEmpty());

    // Hovering alone keeps the message.
    QMimeData hover;
    hover.setUrls({file(u"/tmp/talk.mp4"_s)});
    QQuickItem *zone = harness.item(u"tlo.today.dropZone"_s);
    const QPoint at = zone->mapToScene(QPointF(zone->width() / 2, zone->height() / 2)).toPoint();
    // Enter and leave with no drop: the earlier refusal must stay shown.
    QDragEnterEvent enter(at, Qt::CopyAction, &hover, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&harness.view(), &enter);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&harness.view(), &leave);
    QCOMPARE(harness.text(u"tlo.today.importError"_s), unsupported);

    // An upper-case extension is taken, and the success hides the earlier message.
    outcome = dropFiles(harness, {file(u"/tmp/talk.MP4"_s)});
    QVERIFY(outcome.taken);
    QVERIFY(!harness.isShown(u"tlo.today.importError"_s));
    QCOMPARE(engine->recordings().size(), before + 1);
    // The imported file is the latest recording: the card shows it at once.
    QCOMPARE(engine->recordings().first().fileURL, file(u"/tmp/talk.MP4"_s));
    // The card's message must equal what TodayPresentation gives for the newly imported first
    // recording.
    QCOMPARE(harness.text(u"tlo.today.message"_s),
             TodayPresentation::make(engine->recordings().first(), engine->isOnline(), engine->today()).message);
}

void TestDropZone::onlyTheFirstOfSeveralFilesIsImported()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));

    // Three supported files, yet only a.mov becomes a recording.
    const DropOutcome outcome = dropFiles(harness, {file(u"/tmp/a.mov"_s), file(u"/tmp/b.mp4"_s), file(u"/tmp/c.wav"_s)});
    QVERIFY(outcome.taken);
    QCOMPARE(engine->recordings().size(), 1);
    QCOMPARE(engine->recordings().first().fileURL, file(u"/tmp/a.mov"_s));

    // The first decides, even when a later one would have been taken.
    const DropOutcome refused = dropFiles(harness, {file(u"/tmp/a.txt"_s), file(u"/tmp/b.mp4"_s)});
    // The refused first file decides even though b.mp4 would be taken, and the recording count
    // stays 1.
    QVERIFY(!refused.taken);
    QCOMPARE(engine->recordings().size(), 1);
    QCOMPARE(harness.text(u"tlo.today.importError"_s), unsupported);
}

void TestDropZone::dragsWithoutLocationsAreNotTaken()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));

    // Text with no URLs: the window does not accept the enter, so the zone is never targeted and,
    // with no drop taken, no error is shown.
    QMimeData text;
    text.setText(u"/tmp/talk.mp4"_s);
    const DropOutcome outcome = dropOnZone(harness, text);
    QVERIFY(!outcome.entered);
    QVERIFY(!outcome.targeted);
    QVERIFY(!outcome.taken);
    QVERIFY(engine->recordings().isEmpty());
    QVERIFY(!harness.isShown(u"tlo.today.importError"_s));

    // A drop with an empty list of locations, should one arrive: not taken, nothing shown.
    DropZoneModel model;
    // The model is driven directly, since no drag can deliver an empty URL list through the view.
    model.setContext(&harness.context());
    QVERIFY(!model.importDropped({}));
    QCOMPARE(model.error(), QString());
    QVERIFY(engine->recordings().isEmpty());
}

void TestDropZone::borderTurnsToTheAccentWhileADragHovers()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    QQuickItem *zone = harness.item(u"tlo.today.dropZone"_s);
    QObject *border = harness.find(u"tlo.today.dropBorder"_s);
    QObject *icon = harness.find(u"tlo.today.dropIcon"_s);
    // A default TLOColor gives the theme colours that the border and icon are compared with.
    const TLOColor colors;
    QCOMPARE(border->property("strokeColor").value<QColor>(), colors.border());
    QCOMPARE(icon->property("color").value<QColor>(), colors.textMuted());

    QMimeData mime;
    mime.setUrls({file(u"/tmp/talk.mp4"_s)});
    const QPoint at = zone->mapToScene(QPointF(zone->width() / 2, zone->height() / 2)).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The enter event alone marks the zone and the border as targeted and switches both colours to
    // the accent.
    QCoreApplication::sendEvent(&harness.view(), &enter);
    QVERIFY(zone->property("isTargeted").toBool());
    QVERIFY(border->property("isTargeted").toBool());
    QCOMPARE(border->property("strokeColor").value<QColor>(), colors.accent());
    QCOMPARE(icon->property("color").value<QColor>(), colors.accent());
    QVERIFY(!harness.saveScreenshot(u"today-drop-targeted"_s).isEmpty());

    QDragLeaveEvent leave;
    // Leaving restores the resting colours, and nothing was imported.
    QCoreApplication::sendEvent(&harness.view(), &leave);
    QVERIFY(!zone->property("isTargeted").toBool());
    QCOMPARE(border->property("strokeColor").value<QColor>(), colors.border());
    QCOMPARE(icon->property("color").value<QColor>(), colors.textMuted());
    QVERIFY(engine->recordings().isEmpty());
}

void TestDropZone::fileDialogOffersTheEightExtensionsInAnyCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("offered");

    // For each supported extension, a lower-case and an upper-case row. With only eight patterns,
    // as checked below, the upper-case and mixed-case rows can only match if each pattern itself
    // covers every letter case.
    for (const QString &extension : Recording::supportedExtensions()) {
        QTest::newRow(qPrintable(extension)) << u"talk."_s + extension << true;
        QTest::newRow(qPrintable(extension.toUpper())) << u"TALK."_s + extension.toUpper() << true;
    }
    QTest::newRow("mixed case") << u"talk.Mp4"_s << true;
    QTest::newRow("text") << u"talk.txt"_s << false;
    // The negative rows check that a pattern must match the whole name: an extension inside the
    // name, a bare "mp4", a longer extension and a near neighbour are all left out.
    QTest::newRow("extension inside the name") << u"talk.mp4.txt"_s << false;
    QTest::newRow("no dot") << u"mp4"_s << false;
    QTest::newRow("longer extension") << u"talk.mp44"_s << false;
    QTest::newRow("m4b") << u"talk.m4b"_s << false;
}

void TestDropZone::fileDialogOffersTheEightExtensionsInAnyCase()
{
    QFETCH(QString, name);
    QFETCH(bool, offered);

    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    QVERIFY(harness.click(u"tlo.today.chooseFile"_s));
    QCOMPARE(harness.fileChooser.requests.size(), 1);
    const FileChoice choice = harness.fileChooser.requests.first().choice;
    QCOMPARE(choice.kind, FileChoice::Kind::file);
    // The request must carry the harness view as its window, so the dialog opens over the screen
    // that asked.
    QCOMPARE(harness.fileChooser.requests.first().window.data(), static_cast<QWindow *>(&harness.view()));
    const QStringList filters = choice.nameFilters;
    QCOMPARE(filters.size(), 1);
    // "Label (pattern pattern …)", as the dialogs read a filter.
    static const QRegularExpression filterShape(u"^[^()]+ \\(([^()]+)\\)$"_s);
    const QRegularExpressionMatch match = filterShape.match(filters.first());
    QVERIFY2(match.hasMatch(), qPrintable(filters.first()));
    const QStringList patterns = match.captured(1).split(u' ');
    QCOMPARE(patterns.size(), 8);

    // Matched the way a case-sensitive dialog matches.
    bool matched = false;
    for (const QString &pattern : patterns) {
        // wildcardToRegularExpression anchors the pattern to the whole name, and the expression is
        // case-sensitive, as the dialog would be.
        const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(pattern));
        // Once set, `matched` stays true: any one pattern suffices.
        matched = matched || glob.match(name).hasMatch();
    }
    QCOMPARE(matched, offered);
}

void TestDropZone::fileDialogCompletionImports()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString pdf = files.filePath(u"notes.pdf"_s);
    const QString audio = files.filePath(u"talk.m4a"_s);
    // Real files on disk, so the chosen URLs point at existing paths.
    QVERIFY(writeFile(pdf));
    QVERIFY(writeFile(audio));

    // Clicks the button, then answers the pending request with `chosen`; the && skips the answer
    // if the click fails.
    const auto complete = [&](const QUrl &chosen) {
        return harness.click(u"tlo.today.chooseFile"_s) && harness.fileChooser.choose(chosen);
    };
    // A pdf is refused with the unsupported message and adds nothing.
    QVERIFY(complete(file(pdf)));
    QCOMPARE(harness.text(u"tlo.today.importError"_s), unsupported);
    QVERIFY(engine->recordings().isEmpty());

    // The m4a is imported and clears the earlier refusal.
    QVERIFY(complete(file(audio)));
    QVERIFY(!harness.isShown(u"tlo.today.importError"_s));
    QCOMPARE(engine->recordings().size(), 1);
    QCOMPARE(engine->recordings().first().fileURL, file(audio));

    // Cancelling (a dialog that answers nothing) does nothing.
    QVERIFY(harness.click(u"tlo.today.chooseFile"_s));
    // Three requests in all: two answered above and this one left without an answer.
    QCOMPARE(harness.fileChooser.requests.size(), 3);
    QCOMPARE(engine->recordings().size(), 1);
    QVERIFY(!harness.isShown(u"tlo.today.importError"_s));
}

void TestDropZone::fileDialogAsksInTheRecordingsFolder_data()
{
    QTest::addColumn<bool>("folderChosen");
    QTest::addColumn<bool>("folderThere");
    QTest::newRow("recordings folder chosen") << true << true;
    // Never the folder the application was started from.
    QTest::newRow("none chosen: the home folder") << false << false;
    QTest::newRow("chosen folder gone: the home folder") << true << false;
}

void TestDropZone::fileDialogAsksInTheRecordingsFolder()
{
    QFETCH(bool, folderChosen);
    QFETCH(bool, folderThere);
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    // A folder under the home path, created or removed below according to the row.
    const QUrl recordings = QUrl::fromLocalFile(QDir::homePath() + u"/Gravações"_s);
    QDir folder(recordings.toLocalFile());
    // removeRecursively also returns true when the folder is already missing, so the "gone" rows
    // pass on a clean home.
    QVERIFY(folderThere ? folder.mkpath(u"."_s) : folder.removeRecursively());
    engine->updateSettings([&](EngineSettings &settings) {
        settings.recordingsFolder = folderChosen ? std::optional<QUrl>(recordings) : std::nullopt;
    });
    ScreenHarness harness(*engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    QVERIFY(harness.click(u"tlo.today.chooseFile"_s));
    QCOMPARE(harness.fileChooser.requests.size(), 1);
    const FileChoice choice = harness.fileChooser.requests.first().choice;
    QCOMPARE(choice.title, u"Escolher um vídeo ou áudio"_s);
    // The chosen folder is used only while it exists; with none chosen, or a chosen one that is
    // gone, the dialog starts at the home path.
    QCOMPARE(choice.startFolder, folderThere ? recordings : QUrl::fromLocalFile(QDir::homePath()));
}

void TestDropZone::fileDialogOpensOverTheWindowAndCancels()
{
    // The application's own chooser, shown for real: Qt's widget dialog on the test platform.
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    DesktopFileChooser chooser;
    // The harness is given the real chooser, so the click opens an actual QFileDialog instead of
    // recording a request.
    ScreenHarness harness(*engine, false, &chooser);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    QTemporaryDir files;
    QVERIFY(files.isValid());
    // Three supported names in different cases, plus a text file and a name with a supported
    // extension inside it; only the first three may be listed.
    for (const QString &name : {u"talk.mp4"_s, u"TALK2.MOV"_s, u"culto.Mkv"_s, u"notes.txt"_s, u"talk.mp4.pdf"_s})
        QVERIFY(writeFile(files.filePath(name)));
    engine->updateSettings(
        [&](EngineSettings &settings) { settings.recordingsFolder = QUrl::fromLocalFile(files.path()); });

    QVERIFY(harness.click(u"tlo.today.chooseFile"_s));
    FileDialogDriver dialog;
    QVERIFY(dialog.dialog());
    QVERIFY(QTest::qWaitForWindowExposed(dialog.dialog()));
    // Transient for the harness view and window-modal: the dialog stands over that window and
    // blocks only it.
    QCOMPARE(dialog.dialog()->windowHandle()->transientParent(), static_cast<QWindow *>(&harness.view()));
    QCOMPARE(dialog.dialog()->windowModality(), Qt::WindowModal);
    QCOMPARE(QGuiApplication::modalWindow(), dialog.dialog()->windowHandle());
    QCOMPARE(dialog.dialog()->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog.dialog()->windowTitle(), u"Escolher um vídeo ou áudio"_s);
    // The Brazilian Portuguese of Qt's own texts.
    QCOMPARE(dialog.cancelButton()->text(), u"Cancelar"_s);

    // It opens in the recordings folder, listing only the supported files, in any letter case.
    QCOMPARE(dialog.dialog()->directory().canonicalPath(), QDir(files.path()).canonicalPath());
    // Retried because the dialog fills its list after it is shown.
    QTRY_COMPARE(dialog.listedNames(), (QStringList{u"TALK2.MOV"_s, u"culto.Mkv"_s, u"talk.mp4"_s}));
    QVERIFY(dialog.showsFileTypes());
    dialog.saveScreenshot(u"today-file-dialog"_s);

    // Escape chooses nothing.
    QVERIFY(dialog.pressEscape());
    // Escape closes the dialog with no choice, so no import and no message.
    QVERIFY(engine->recordings().isEmpty());
    QVERIFY(!harness.isShown(u"tlo.today.importError"_s));

    // A dialog whose screen goes away closes with it.
    QVERIFY(harness.click(u"tlo.today.chooseFile"_s));
    FileDialogDriver second;
    QVERIFY(second.dialog());
    // Clearing the view's source destroys the screen's items; the second dialog must close with
    // them.
    harness.view().setSource(QUrl());
    QVERIFY(second.waitUntilGone());
    QVERIFY(engine->recordings().isEmpty());
}

void TestDropZone::keyboardOpenedDialogGivesTheRingBack_data()
{
    QTest::addColumn<QString>("ending");
    // The three ways the dialog can end, each followed by the same check that focus comes back.
    QTest::newRow("Escape") << u"escape"_s;
    QTest::newRow("Cancelar") << u"cancel"_s;
    QTest::newRow("a file chosen") << u"choose"_s;
}

void TestDropZone::keyboardOpenedDialogGivesTheRingBack()
{
    QFETCH(QString, ending);
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    DesktopFileChooser chooser;
    ScreenHarness harness(*engine, false, &chooser);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));
    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString audio = files.filePath(u"talk.m4a"_s);
    QVERIFY(writeFile(audio));
    engine->updateSettings(
        [&](EngineSettings &settings) { settings.recordingsFolder = QUrl::fromLocalFile(files.path()); });

    // "Escolher arquivo…" reached with Tab and pressed with Space.
    QQuickItem *opener = harness.item(u"tlo.today.chooseFile"_s);
    QVERIFY(opener);
    // TabFocusReason makes the button show its ring, as keyboard navigation would.
    opener->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(opener->property("visualFocus").toBool());
    // Space on the focused button opens the dialog.
    harness.pressKey(Qt::Key_Space);
    FileDialogDriver dialog;
    QVERIFY(dialog.dialog());
    // The dialog takes the keyboard; the window's ring goes.
    QVERIFY(QTest::qWaitForWindowActive(dialog.dialog()));
    // While the dialog has the keyboard, the button's ring must go.
    QTRY_VERIFY(!opener->property("visualFocus").toBool());

    if (ending == u"escape"_s) {
        QVERIFY(dialog.pressEscape());
    } else if (ending == u"cancel"_s) {
        QVERIFY(dialog.clickCancel());
    } else {
        QTRY_COMPARE(dialog.listedNames(), QStringList{u"talk.m4a"_s});
        // Typed, as selectFile() leaves the name field alone while it has the focus.
        auto *name = dialog.dialog()->findChild<QLineEdit *>(u"fileNameEdit"_s);
        QVERIFY(name);
        name->setText(u"talk.m4a"_s);
        // Accepts with the typed name, then waits for the dialog to be deleted before checking the
        // import.
        QVERIFY(QMetaObject::invokeMethod(dialog.dialog(), "accept"));
        QVERIFY(dialog.waitUntilGone());
        QCOMPARE(engine->recordings().size(), 1);
    }
    // The window manager hands the keyboard back to the window the dialog stood over, and
    // the button that opened the dialog has the focus and its ring again.
    harness.view().requestActivate();
    // Once the view is active again, the opener must regain both the active focus and its ring.
    QVERIFY(QTest::qWaitForWindowActive(&harness.view()));
    QTRY_VERIFY(opener->hasActiveFocus());
    QTRY_VERIFY(opener->property("visualFocus").toBool());
}

void TestDropZone::requestRightAfterAnAnswerOpensADialog_data()
{
    QTest::addColumn<bool>("fromTheAnswer");
    // A request while the answered dialog is still there, waiting to be deleted.
    QTest::newRow("cancelled, then asked at once") << false;
    QTest::newRow("chosen, asked again by the answer itself") << true;
}

void TestDropZone::requestRightAfterAnAnswerOpensADialog()
{
    QFETCH(bool, fromTheAnswer);
    DesktopFileChooser chooser;
    // `asker` is the context object for the answers; the chooser is used with no harness and no
    // parent window.
    QObject asker;
    FileChoice choice;
    choice.kind = FileChoice::Kind::folder;
    choice.startFolder = QUrl::fromLocalFile(QDir::homePath());
    QPointer<QFileDialog> second;
    // Makes a new request and records whichever dialog the chooser reports as open afterwards.
    const auto askAgain = [&] {
        chooser.choose(choice, nullptr, &asker, [](const QUrl &) {});
        second = chooser.openDialog();
    };
    // The first request; in the "from the answer" row its answer makes the new request from inside
    // the callback.
    chooser.choose(choice, nullptr, &asker, [&](const QUrl &) {
        if (fromTheAnswer)
            askAgain();
    });
    const QPointer<QFileDialog> first = chooser.openDialog();
    QVERIFY(first);
    if (fromTheAnswer) {
        // Accepting runs the answer callback, which asks again while the first dialog still
        // exists.
        QVERIFY(QMetaObject::invokeMethod(first, "accept"));
    } else {
        first->reject();
        // The request comes straight after the reject, before the first dialog has gone.
        askAgain();
    }
    // The first dialog still exists, yet the new request got a separate, visible dialog rather
    // than reusing it.
    QVERIFY(first);
    QVERIFY(second);
    QVERIFY(second != first);
    QVERIFY(second->isVisible());
    // Spins the event loop until the first dialog is deleted; the chooser must still report the
    // second one as open.
    QVERIFY(QTest::qWaitFor([&] { return first.isNull(); }));
    QCOMPARE(chooser.openDialog(), second.data());
}

void TestDropZone::staticSnapshotHasNoDropTargetAndNoDialog()
{
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    ScreenHarness harness(*engine);
    TLOEnvironment *env = environment(harness);
    QVERIFY(env);
    // Set on the environment singleton before loading, so the screen is built without the drop
    // area.
    env->setStaticSnapshot(true);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));

    QVERIFY(!harness.find(u"tlo.today.dropArea"_s));
    const DropOutcome outcome = dropFiles(harness, {file(u"/tmp/talk.mp4"_s)});
    // With no drop area the window refuses the enter, so nothing is targeted or taken.
    QVERIFY(!outcome.entered);
    QVERIFY(!outcome.targeted);
    QVERIFY(!outcome.taken);
    QVERIFY(!harness.find(u"tlo.today.dropBorder"_s)->property("isTargeted").toBool());
    QVERIFY(engine->recordings().isEmpty());

    // The button stays, and opens nothing.
    QVERIFY(harness.click(u"tlo.today.chooseFile"_s));
    // The click still succeeds, but no request reaches the chooser.
    QVERIFY(harness.fileChooser.requests.isEmpty());
    QVERIFY(engine->recordings().isEmpty());
}

void TestDropZone::liveEngineRefusesAFolderAndKeepsOneRecordingPerFile()
{
    EngineRig rig;
    // The worker is held before it extracts, so the imported file stays unfinished.
    rig.extractor->gate.close();
    LiveEngine &engine = rig.open();
    QTemporaryDir files;
    QVERIFY(files.isValid());

    ScreenHarness harness(engine);
    QVERIFY(harness.load(screens, todayView, {}, todaySize));

    // A folder named like a video.
    QVERIFY(QDir(files.path()).mkdir(u"x.mp4"_s));
    DropOutcome outcome = dropFiles(harness, {file(files.filePath(u"x.mp4"_s))});
    QVERIFY(!outcome.taken);
    QCOMPARE(harness.text(u"tlo.today.importError"_s), unreadable);
    // A file that is not there.
    outcome = dropFiles(harness, {file(files.filePath(u"gone.mov"_s))});
    QVERIFY(!outcome.taken);
    QCOMPARE(harness.text(u"tlo.today.importError"_s), unreadable);
    QVERIFY(engine.recordings().isEmpty());

    const QString talk = files.filePath(u"talk.mp4"_s);
    QVERIFY(writeFile(talk));
    outcome = dropFiles(harness, {file(talk)});
    QVERIFY(outcome.taken);
    QVERIFY(!harness.isShown(u"tlo.today.importError"_s));
    QCOMPARE(engine.recordings().size(), 1);
    const QUuid id = engine.recordings().first().id;
    // With extraction held, the recording is still in a non-terminal stage, which the repeated
    // drop below relies on.
    QVERIFY(!engine.recordings().first().stage().isTerminal());

    // The same unfinished file again: its recording stands for it, no second one, no message.
    outcome = dropFiles(harness, {file(talk)});
    QVERIFY(outcome.taken);
    QVERIFY(!harness.isShown(u"tlo.today.importError"_s));
    QCOMPARE(engine.recordings().size(), 1);
    QCOMPARE(engine.recordings().first().id, id);

    // Opened at the end so the held extraction can go on.
    rig.extractor->gate.open();
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestDropZone)
#include "tst_dropzone.moc"
