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

struct Record {
    QtMsgType type;
    QString category;
    QString message;
};

std::vector<Record> g_records;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_records.push_back({type, QString::fromLatin1(context.category), message});
}

// Copies the built-in faces whose base names are listed into `dir`.
void copyFaces(const QTemporaryDir &dir, const QStringList &names)
{
    for (const QString &name : names) {
        const QString target = dir.filePath(name + QStringLiteral(".ttf"));
        QVERIFY(QFile::copy(FontRegistry::bundledDirectory() + u'/' + name + QStringLiteral(".ttf"), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
}

std::vector<Record> fontRecords()
{
    std::vector<Record> found;
    for (const Record &record : g_records) {
        if (record.category == QLatin1String(lcFonts().categoryName()))
            found.push_back(record);
    }
    return found;
}

} // namespace

class TestFonts : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void allPresentRegisterQuietly();
    void facesResolveByTheirReportedFamilies_data();
    void facesResolveByTheirReportedFamilies();
    void secondCallIsQuiet();
    void failuresAreListedInOneRecord_data();
    void failuresAreListedInOneRecord();

private:
    QtMessageHandler m_previous = nullptr;
};

void TestFonts::init()
{
    g_records.clear();
    m_previous = qInstallMessageHandler(recordMessage);
}

void TestFonts::cleanup()
{
    qInstallMessageHandler(m_previous);
}

// Runs first: nothing has been registered in this process yet.
void TestFonts::allPresentRegisterQuietly()
{
    QCOMPARE(FontRegistry::registerBundledFonts(), QStringList());
    QVERIFY(fontRecords().empty());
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
    QCOMPARE(FontRegistry::family(QLatin1String(baseName.toLatin1())), family);
}

void TestFonts::secondCallIsQuiet()
{
    QCOMPARE(FontRegistry::registerBundledFonts(), QStringList());
    QCOMPARE(FontRegistry::registerBundledFonts(), QStringList());
    QVERIFY(fontRecords().empty());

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

    QTest::newRow("two missing")
        << QStringList{QStringLiteral("Poppins-Bold"), QStringLiteral("Prata-Regular"),
                       QStringLiteral("Poppins-SemiBold")}
        << QStringList()
        << QStringList{QStringLiteral("Poppins-Regular"), QStringLiteral("Poppins-Medium")};
    QTest::newRow("one damaged, one missing")
        << QStringList{QStringLiteral("Prata-Regular"), QStringLiteral("Poppins-Regular"),
                       QStringLiteral("Poppins-Medium")}
        << QStringList{QStringLiteral("Poppins-Bold")}
        << QStringList{QStringLiteral("Poppins-SemiBold"), QStringLiteral("Poppins-Bold")};
    QTest::newRow("empty folder")
        << QStringList() << QStringList()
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
        file.write("this is not a font file, although its name says so");
    }

    QCOMPARE(FontRegistry::registerBundledFonts(dir.path()), expected);
    auto records = fontRecords();
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(records.front().type, QtCriticalMsg);
    QCOMPARE(records.front().message, QStringLiteral("Fontes não registradas: ") + expected.join(QStringLiteral(", ")));

    // Calling again reports the same failures again, once; what did register stays quiet.
    g_records.clear();
    QCOMPARE(FontRegistry::registerBundledFonts(dir.path()), expected);
    QCOMPARE(fontRecords().size(), std::size_t(1));
}

} // namespace tavrine::test

QTEST_MAIN(tavrine::test::TestFonts)
#include "tst_fonts.moc"
