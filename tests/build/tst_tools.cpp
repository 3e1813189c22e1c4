/*
 * Starts each outside tool with a probing argument and requires that it starts within ten seconds
 * and exits normally with code 0 within thirty. Its standard output must contain the expected
 * text. ffmpeg and ffprobe are run from paths set at build time; espeak-ng is found by name.
 */
#include <QProcess>
#include <QTest>

// The outside programs the application (ffmpeg, ffprobe) and the media fixtures (espeak-ng with
// a Brazilian Portuguese voice) rely on start and answer.
class ToolsTest : public QObject {
    Q_OBJECT

private slots:
    void toolRuns_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expectedOutput");
        QTest::newRow("ffmpeg") << QStringLiteral(TAVRINE_FFMPEG) << QStringList{QStringLiteral("-version")}
                                << QByteArray("ffmpeg version");
        QTest::newRow("ffprobe") << QStringLiteral(TAVRINE_FFPROBE) << QStringList{QStringLiteral("-version")}
                                 << QByteArray("ffprobe version");
        // Listing the voices for pt-br prints that name only when such a voice is installed.
        QTest::newRow("espeak-ng pt-br") << QStringLiteral("espeak-ng") << QStringList{QStringLiteral("--voices=pt-br")}
                                         << QByteArray("pt-br");
    }

    void toolRuns()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expectedOutput);
        QProcess process;
        process.start(program, arguments);
        // A program that cannot be found fails here, and errorString says why.
        QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Only standard output is read; standard error is not merged into it.
        const QByteArray output = process.readAllStandardOutput();
        QVERIFY2(output.contains(expectedOutput), output.constData());
    }
};

QTEST_GUILESS_MAIN(ToolsTest)
#include "tst_tools.moc"
