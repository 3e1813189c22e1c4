#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// whisper.cpp and ggml are linked in statically from the build that scripts/setup makes, so the
// application runs the same code on every machine and never picks up a system copy: neither
// the application nor a program linking the core library may load them as shared libraries.
class LinkageTest : public QObject {
    Q_OBJECT

private slots:
    void noSharedSpeechLibrary_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("core library (this test)") << QCoreApplication::applicationFilePath();
        QTest::newRow("application") << qEnvironmentVariable("TAVRINE_BUILD_DIR") +
                                            QStringLiteral("/TavrineLo/TavrineLo");
    }

    void noSharedSpeechLibrary()
    {
        QFETCH(QString, program);
        if (!QFileInfo(program).isExecutable())
            QSKIP("not built in this configuration");
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {program});
        QVERIFY2(ldd.waitForFinished(30000), qPrintable(ldd.errorString()));
        QCOMPARE(ldd.exitCode(), 0);
        const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        // The listing is read at all: Qt is always there, as a shared library.
        QVERIFY2(libraries.contains(QStringLiteral("libQt6Core.so")), qPrintable(libraries));
        const QRegularExpression speech(QStringLiteral(R"(\blib(whisper|ggml)[\w-]*\.so)"));
        const QRegularExpressionMatch match = speech.match(libraries);
        QVERIFY2(!match.hasMatch(),
                 qPrintable(QStringLiteral("%1 loads %2:\n%3").arg(program, match.captured(0), libraries)));
    }
};

QTEST_GUILESS_MAIN(LinkageTest)
#include "tst_linkage.moc"
