/*
 * Checks FontRegistry::registerBundledFonts against RecordingSink, which keeps every log record in
 * memory. The function returns the base names of the faces that failed to register and writes at
 * most one Error record per call that names them all. Slots run in declaration order: the first
 * test relies on nothing having been registered yet, and the later ones register the same faces
 * again. Failure cases copy chosen faces into a temporary folder and may overwrite some with text,
 * then compare the returned list and the single record's message.
 */
#include "Theme/FontRegistry.h"
#include "Theme/Typography.h"

#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using namespace tavrine;

namespace tavrine::test {

namespace {

// Stands in for the system journal.
class RecordingSink final : public SystemLogSink {
public:
    struct Record {
        SystemLogLevel level;
        QString message;
    };
    // Appends records in call order, so records.front() is the first message written.
    void write(SystemLogLevel level, const QString &message) override { records.push_back({level, message}); }
    std::vector<Record> records;
};

// Copies the built-in faces whose base names are listed into `dir`.
void copyFaces(const QTemporaryDir &dir, const QStringList &names)
{
    // A failed copy records a failure and returns from this helper, not from the calling test.
    for (const QString &name : names) {
        const QString target = dir.filePath(name + QStringLiteral(".ttf"));
        QVERIFY(QFile::copy(FontRegistry::bundledDirectory() + u'/' + name + QStringLiteral(".ttf"), target));
        // Gives the copy owner read and write rights, whatever rights the source file had.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
}

} // namespace

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void allPresentRegisterQuietly();
    void facesResolveByTheirReportedFamilies_data();
    void facesResolveByTheirReportedFamilies();
    void secondCallIsQuiet();
    void failuresAreListedInOneRecord_data();
    void failuresAreListedInOneRecord();
};

// Runs first: nothing has been registered in this process yet.
void TestFonts::allPresentRegisterQuietly()
{
    RecordingSink journal;
    // Passes an explicit folder and sink; success means an empty list and no record at all.
    QCOMPARE(FontRegistry::registerBundledFonts(FontRegistry::bundledDirectory(), &journal), QStringList());
    QVERIFY(journal.records.empty());
}

void TestFonts::facesResolveByTheirReportedFamilies_data()
{
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("family");

    // These files name Medium and SemiBold as families of their own.
    QTest::newRow("Prata") << QStringLiteral("Prata-Regular") << QStringLiteral("Prata");
    QTest::newRow("regular") << QStringLiteral("Poppins-Regular") << QStringLiteral("Poppins");
    QTest::newRow("medium") << QStringLiteral("Poppins-Medium") << QStringLiteral("Poppins Medium");
    QTest::newRow("semibold") << QStringLiteral("Poppins-SemiBold") << QStringLiteral("Poppins SemiBold");
    QTest::newRow("bold") << QStringLiteral("Poppins-Bold") << QStringLiteral("Poppins");
}

void TestFonts::facesResolveByTheirReportedFamilies()
{
    QFETCH(QString, baseName);
    QFETCH(QString, family);
    // The QByteArray from toLatin1() lives until the end of the statement, which covers the call
    // to family().
    QCOMPARE(FontRegistry::family(QLatin1String(baseName.toLatin1())), family);
}

void TestFonts::secondCallIsQuiet()
{
    RecordingSink journal;
    QCOMPARE(FontRegistry::registerBundledFonts(FontRegistry::bundledDirectory(), &journal), QStringList());
    // Registering faces that are already registered is no failure: the list stays empty and
    // nothing is logged.
    QCOMPARE(FontRegistry::registerBundledFonts(FontRegistry::bundledDirectory(), &journal), QStringList());
    QVERIFY(journal.records.empty());

    // The fonts the views ask for land on the registered faces, not on a fallback.
    QCOMPARE(QFontInfo(titleFont(28)).family(), QStringLiteral("Prata"));
    QCOMPARE(QFontInfo(bodyFont(14, PoppinsWeight::regular)).family(), QStringLiteral("Poppins"));
    QCOMPARE(QFontInfo(bodyFont(14, PoppinsWeight::medium)).family(), QStringLiteral("Poppins Medium"));
    QCOMPARE(QFontInfo(bodyFont(14, PoppinsWeight::semibold)).family(), QStringLiteral("Poppins SemiBold"));
}

void TestFonts::failuresAreListedInOneRecord_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("damaged");
    QTest::addColumn<QStringList>("expected");

    // The expected list follows the registry's own order of faces (Prata-Regular, Poppins-Regular,
    // Medium, SemiBold, Bold); here it holds the two faces not copied.
    QTest::newRow("two missing") << QStringList{QStringLiteral("Poppins-Bold"), QStringLiteral("Prata-Regular"),
                                                QStringLiteral("Poppins-SemiBold")}
                                 << QStringList()
                                 << QStringList{QStringLiteral("Poppins-Regular"), QStringLiteral("Poppins-Medium")};
    // The damaged Bold file exists but cannot load, and SemiBold is absent; the expected list is
    // SemiBold then Bold, in registry order rather than grouped by kind of failure.
    QTest::newRow("one damaged, one missing")
        << QStringList{QStringLiteral("Prata-Regular"), QStringLiteral("Poppins-Regular"),
                       QStringLiteral("Poppins-Medium")}
        << QStringList{QStringLiteral("Poppins-Bold")}
        << QStringList{QStringLiteral("Poppins-SemiBold"), QStringLiteral("Poppins-Bold")};
    // No files at all, so all five faces fail, in registry order.
    QTest::newRow("empty folder") << QStringList() << QStringList()
                                  << QStringList{QStringLiteral("Prata-Regular"), QStringLiteral("Poppins-Regular"),
                                                 QStringLiteral("Poppins-Medium"), QStringLiteral("Poppins-SemiBold"),
                                                 QStringLiteral("Poppins-Bold")};
}

void TestFonts::failuresAreListedInOneRecord()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, damaged);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    copyFaces(dir, present);
    for (const QString &name : damaged) {
        QFile file(dir.filePath(name + QStringLiteral(".ttf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file keeps its .ttf name but holds text, so it is found and then fails to load.
        file.write("this is not a font file, although its name says so");
    }

    RecordingSink journal;
    QCOMPARE(FontRegistry::registerBundledFonts(dir.path(), &journal), expected);
    // All failures share one record, whatever their number.
    QCOMPARE(journal.records.size(), std::size_t(1));
    QCOMPARE(journal.records.front().level, SystemLogLevel::Error);
    // For "two missing", the message is the prefix followed by "Poppins-Regular, Poppins-Medium".
    QCOMPARE(journal.records.front().message,
             QStringLiteral("Fontes não registradas: ") + expected.join(QStringLiteral(", ")));

    // Calling again reports the same failures again, in one record; what did register is not
    // counted twice.
    journal.records.clear();
    // A repeated call returns the same list and writes one record again.
    QCOMPARE(FontRegistry::registerBundledFonts(dir.path(), &journal), expected);
    QCOMPARE(journal.records.size(), std::size_t(1));
}

} // namespace tavrine::test

QTEST_MAIN(tavrine::test::TestFonts)
#include "tst_fonts.moc"
