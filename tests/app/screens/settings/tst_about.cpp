/*
 * Tests About's helpers and the about card that shows them. version and ffmpegLicenseName are
 * checked as pure functions on table rows. licenses, text and resource are checked against a
 * temporary folder of .txt files written by write. The calls with no folder argument are then
 * checked against what the build gathered, and the FFmpeg licence name is compared with what an
 * installed ffmpeg reports. Last, SettingsView is loaded to check the order of the rows, each
 * licence sheet's title and text, both ways of closing the sheet, and reaching the card by
 * scrolling.
 */
#include "Screens/About.h"

#include "TavrineBuildInfo.h"

#include "support/TempHome.h"
#include "support/TestEngine.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// Registering the optional as a metatype lets it serve as a QTest data column and as a QFETCH
// type.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace tavrine::test {

namespace {

// %1 takes the licence name. The FFmpeg text is expected to be this notice, then the build
// description, a blank line, and the licence file.
const QString notice = QStringLiteral("O Tavrine Lo usa o FFmpeg sem modificações, sob a licença %1.\n"
                                      "Código-fonte: https://ffmpeg.org/download.html#get-sources\n"
                                      "Versão e opções de compilação deste app:\n");

// The wording of a GPL 2-or-later build. It is used both as a data row and as the content of the
// FFmpeg-BUILD-LICENSE file.
const QString gplStatement = QStringLiteral("ffmpeg is free software; you can redistribute it and/or modify\n"
                                            "it under the terms of the GNU General Public License as published by\n"
                                            "the Free Software Foundation; either version 2 of the License, or\n"
                                            "(at your option) any later version.\n\n"
                                            "ffmpeg is distributed in the hope that it will be useful,\n"
                                            "but WITHOUT ANY WARRANTY; without even the implied warranty of\n"
                                            "MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the\n"
                                            "GNU General Public License for more details.\n");

// Writes folder/name.txt. On failure, QVERIFY returns only from this helper: the test is marked
// failed, but the caller goes on.
void write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder + "/" + name + ".txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes are written unchanged, so the rows with invalid UTF-8 reach About as they are. The
    // file closes when it is destroyed.
    file.write(bytes);
}

// Looks the name up in the build's default list. An unknown name yields a default-constructed
// License.
About::License item(const QString &name)
{
    for (const About::License &license : About::licenses())
        if (license.name == name)
            return license;
    return {};
}

} // namespace

// The version line, the component list, the licence texts the build gathered, and the sheet.
class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_home = std::make_unique<TempHome>(); }
    void version_data();
    void version();
    void ffmpegLicenseName_data();
    void ffmpegLicenseName();
    void licenseTexts();
    void unreadableTexts_data();
    void unreadableTexts();
    void gatheredTexts();
    void aboutSectionAndSheet();

private:
    std::unique_ptr<TempHome> m_home;
};

void TestAbout::version_data()
{
    QTest::addColumn<std::optional<QString>>("shortVersion");
    QTest::addColumn<std::optional<QString>>("build");
    QTest::addColumn<QString>("expected");

    QTest::newRow("both") << std::optional<QString>("1.0.0") << std::optional<QString>("7") << "1.0.0 (7)";
    // A missing or empty part prints as "?". For example, "1.0.0" with no build number gives
    // "1.0.0 (?)", the same result as an empty build number.
    QTest::newRow("no build") << std::optional<QString>("1.0.0") << std::optional<QString>() << "1.0.0 (?)";
    QTest::newRow("empty build") << std::optional<QString>("1.0.0") << std::optional<QString>("") << "1.0.0 (?)";
    QTest::newRow("neither") << std::optional<QString>() << std::optional<QString>() << "? (?)";
}

void TestAbout::version()
{
    QFETCH(std::optional<QString>, shortVersion);
    QFETCH(std::optional<QString>, build);
    QFETCH(QString, expected);
    QCOMPARE(About::version(shortVersion, build), expected);
    // Checked on every row, independent of the row's data: the build constants joined in the same
    // "version (number)" shape.
    QCOMPARE(About::applicationVersion(),
             QString::fromUtf8(build::version) + " (" + QString::fromUtf8(build::buildNumber) + ")");
}

void TestAbout::ffmpegLicenseName_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<std::optional<QString>>("expected");

    // Builds a statement in ffmpeg's wording. With later set, it adds the "or later" clause, which
    // is what turns "GPL 2" into "GPL 2 ou posterior". With later unset, gnu("General Public
    // License", "2", false) ends at "of the License." and names "GPL 2".
    const auto gnu = [](const QString &which, const QString &version, bool later) {
        return "ffmpeg is free software; you can redistribute it and/or modify\nit under the terms of the GNU " +
               which + " as published by\nthe Free Software Foundation; either version " + version + " of the License" +
               (later ? ", or\n(at your option) any later version.\n" : ".\n");
    };
    QTest::newRow("GPL 2 or later (Debian)") << gplStatement << std::optional<QString>("GPL 2 ou posterior");
    QTest::newRow("GPL 3 or later") << gnu("General Public License", "3", true)
                                    << std::optional<QString>("GPL 3 ou posterior");
    QTest::newRow("LGPL 2.1 or later") << gnu("Lesser General Public License", "2.1", true)
                                       << std::optional<QString>("LGPL 2.1 ou posterior");
    QTest::newRow("LGPL 3 or later") << gnu("Lesser General Public License", "3", true)
                                     << std::optional<QString>("LGPL 3 ou posterior");
    QTest::newRow("GPL 2 only") << gnu("General Public License", "2", false) << std::optional<QString>("GPL 2");
    // A build with nonfree parts, like an empty statement, yields no licence name at all.
    QTest::newRow("non-free parts") << QString("This version of ffmpeg has nonfree parts compiled in.\n"
                                               "Therefore it is not legally redistributable.\n")
                                    << std::optional<QString>();
    QTest::newRow("empty") << QString() << std::optional<QString>();
}

void TestAbout::ffmpegLicenseName()
{
    QFETCH(QString, statement);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(About::ffmpegLicenseName(statement), expected);
}

void TestAbout::licenseTexts()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // Only four files are written; the whisper and Poppins licence files are absent on purpose.
    write(folder, "LICENSE-FFmpeg", "FFmpeg copyright\n");
    write(folder, "FFmpeg-VERSION", "ffmpeg version 5.1\nconfiguration: --enable-gpl");
    write(folder, "FFmpeg-BUILD-LICENSE", gplStatement.toUtf8());
    write(folder, "OFL-Prata", "Prata: SIL Open Font License ção\n");

    const QList<About::License> licenses = About::licenses(folder);
    QStringList names;
    for (const About::License &license : licenses)
        names.append(license.name);
    // The list is in fixed order and has all four entries, whether or not their files exist.
    QCOMPARE(names, QStringList({"whisper.cpp", "FFmpeg", "Prata", "Poppins"}));
    QCOMPARE(licenses.at(0), (About::License{"whisper.cpp", "MIT", QString("LICENSE-whisper")}));
    // The FFmpeg licence name comes from the FFmpeg-BUILD-LICENSE statement: gplStatement gives
    // "GPL 2 ou posterior".
    QCOMPARE(licenses.at(1), (About::License{"FFmpeg", "GPL 2 ou posterior", QString("LICENSE-FFmpeg")}));
    QCOMPARE(licenses.at(3), (About::License{"Poppins", "SIL OFL 1.1", QString("OFL-Poppins")}));

    // The notice, the build description, two line feeds, the licence.
    QCOMPARE(About::text(licenses.at(1), folder),
             notice.arg("GPL 2 ou posterior") +
                 "ffmpeg version 5.1\nconfiguration: --enable-gpl\n\nFFmpeg copyright\n");
    // For a plain entry the text is only the file's content, read as UTF-8.
    QCOMPARE(About::text(licenses.at(2), folder), QString("Prata: SIL Open Font License ção\n"));
    // No licence file: empty, whatever else is there.
    QCOMPARE(About::text(licenses.at(3), folder), QString());
    // An entry with no file name also gives empty text.
    QCOMPARE(About::text({"Something", "MIT", std::nullopt}, folder), QString());

    // Without the build description, the notice and the licence remain; without the build's
    // statement, FFmpeg's own licence is named.
    QFile::remove(folder + "/FFmpeg-VERSION.txt");
    QFile::remove(folder + "/FFmpeg-BUILD-LICENSE.txt");
    // The old list still says "GPL 2 ou posterior" for FFmpeg, yet the next expected text names
    // LGPL. This shows that text derives the name from the folder, not from the License it is
    // given. The missing version file leaves only the "\n\n" separator.
    QCOMPARE(About::licenses(folder).at(1).license, QString("LGPL 2.1 ou posterior"));
    QCOMPARE(About::text(licenses.at(1), folder), notice.arg("LGPL 2.1 ou posterior") + "\n\nFFmpeg copyright\n");
}

void TestAbout::unreadableTexts_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<bool>("readable");

    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("not UTF-8") << QByteArray("Copyright \xff\xfe 2020\n") << false;
    QTest::newRow("cut UTF-8 sequence") << QByteArray("Licen\xc3") << false;
    QTest::newRow("UTF-8") << QByteArray("Licen\xc3\xa7"
                                         "a\n")
                           << true;
}

void TestAbout::unreadableTexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);

    QTemporaryDir dir;
    write(dir.path(), "FFmpeg-VERSION", "ffmpeg version 5.1");
    // An empty row writes no files, so "missing" tests absence, not an empty file.
    if (!bytes.isEmpty()) {
        write(dir.path(), "LICENSE-FFmpeg", bytes);
        write(dir.path(), "LICENSE-whisper", bytes);
    }
    // resource is engaged only when the file both exists and reads as valid UTF-8 in these rows.
    const auto read = About::resource("LICENSE-whisper", dir.path());
    QCOMPARE(read.has_value(), readable);
    const QString whisper = About::text(About::licenses(dir.path()).at(0), dir.path());
    // FFmpeg-VERSION exists in every row, yet an unreadable licence still empties the whole FFmpeg
    // text.
    const QString ffmpeg = About::text(About::licenses(dir.path()).at(1), dir.path());
    if (readable) {
        QCOMPARE(whisper, QString::fromUtf8(bytes));
        // The licence comes after the blank-line separator, at the very end.
        QVERIFY(ffmpeg.endsWith("\n\n" + QString::fromUtf8(bytes)));
    } else {
        // An empty sheet, notice included.
        QCOMPARE(whisper, QString());
        QCOMPARE(ffmpeg, QString());
    }
}

void TestAbout::gatheredTexts()
{
    // What this build gathered from the whisper.cpp source tree and the installed packages.
    for (const About::License &license : About::licenses())
        QVERIFY2(!About::text(license).trimmed().isEmpty(), qPrintable(license.name));
    // whisper.cpp's own licence, which covers ggml.
    const QString whisper = About::text(item("whisper.cpp"));
    QVERIFY(whisper.startsWith("MIT License"));
    QVERIFY(whisper.contains("The ggml authors"));
    QVERIFY(About::text(item("Prata")).contains("SIL Open Font License"));
    QVERIFY(About::text(item("Poppins")).contains("SIL Open Font License"));

    const auto version = About::resource("FFmpeg-VERSION");
    QVERIFY(version && version->startsWith("ffmpeg version "));
    const QString ffmpeg = About::text(item("FFmpeg"));
    // The same layout as in licenseTexts, now with the real files: the notice with the named
    // licence, the version text, then a blank line.
    QVERIFY(ffmpeg.startsWith(notice.arg(item("FFmpeg").license) + *version + "\n\n"));
    QVERIFY(ffmpeg.contains("FFmpeg"));

    // The licence named is the one the installed ffmpeg states for its build.
    const QString program = QStandardPaths::findExecutable("ffmpeg");
    // QSKIP marks the test skipped here; the checks above have already run.
    if (program.isEmpty())
        QSKIP("no ffmpeg on the PATH to compare with");
    QProcess process;
    // -L prints ffmpeg's licence statement to stdout, and -hide_banner keeps the banner out of it.
    process.start(program, {"-hide_banner", "-L"});
    QVERIFY(process.waitForFinished(30000));
    const auto stated = About::ffmpegLicenseName(QString::fromUtf8(process.readAllStandardOutput()));
    QVERIFY(stated);
    // The name gathered at build time must match what the installed ffmpeg states.
    QCOMPARE(item("FFmpeg").license, *stated);
}

void TestAbout::aboutSectionAndSheet()
{
    // The LocalDay optional is dereferenced, so the date given must be valid.
    TestEngine engine(*LocalDay::fromComponents(2026, 3, 2));
    ScreenHarness harness(engine);
    // The 1800-high window lets the rows be checked in place. The later 900x620 load needs
    // scrolling to reach them.
    QVERIFY(harness.load("Tavrine.Screens", "SettingsView", {}, QSize(760, 1800)));

    QCOMPARE(harness.text("tlo.about.version"), "Versão " + About::applicationVersion());
    const QStringList names{"whisper.cpp", "FFmpeg", "Prata", "Poppins"};
    // Starting at -1 lets the first row pass. Each later row must sit strictly lower, which fixes
    // the order on screen.
    qreal previousY = -1;
    for (const QString &name : names) {
        QQuickItem *row = harness.item("tlo.about.row." + name);
        QVERIFY2(row && row->isVisible(), qPrintable(name));
        const qreal y = row->mapToScene(QPointF()).y();
        QVERIFY2(y > previousY, qPrintable(name));
        previousY = y;
        // A row's text is the name, an em dash, and the licence name About gives.
        QCOMPARE(harness.text("tlo.about.rowText." + name), name + " — " + item(name).license);
        QVERIFY(harness.isShown("tlo.about.showLicense." + name));
    }

    for (const QString &name : names) {
        // Each sheet must show that entry's name and exactly its text.
        QVERIFY(harness.click("tlo.about.showLicense." + name));
        QTRY_VERIFY(harness.isShown("tlo.license.text"));
        QCOMPARE(harness.text("tlo.license.title"), name);
        QCOMPARE(harness.text("tlo.license.text"), About::text(item(name)));
        // Escape closes the sheet, as "Fechar" does.
        if (name == "Prata")
            QVERIFY(harness.click("tlo.license.close"));
        else
            harness.pressKey(Qt::Key_Escape);
        // The sheet must be gone before the next one opens.
        QTRY_VERIFY(!harness.isShown("tlo.license.text"));
    }

    // In a window of the main window's size, scrolled down to the about card.
    QVERIFY(harness.load("Tavrine.Screens", "SettingsView", {}, QSize(900, 620)));
    QQuickItem *scroll = harness.item("tlo.settings.scroll");
    QTRY_VERIFY(scroll->property("contentHeight").toReal() > scroll->height());
    // Setting contentY to contentHeight minus height scrolls to the bottom. For example, content
    // 1500 high in a 620 view gives 880.
    QVERIFY(scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height()));
    // Waits until the FFmpeg button lies within the visible height before clicking it.
    QTRY_VERIFY(harness.item("tlo.about.showLicense.FFmpeg")->mapToScene(QPointF()).y() < scroll->height());
    QVERIFY(harness.click("tlo.about.showLicense.FFmpeg"));
    // The opened property confirms the sheet is fully open before the screenshot is taken.
    QTRY_COMPARE(harness.find("tlo.license")->property("opened").toBool(), true);
    harness.saveScreenshot("settings-license-ffmpeg");
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestAbout)
#include "tst_about.moc"
