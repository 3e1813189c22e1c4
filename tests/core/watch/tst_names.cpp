#include "Model/StoredJson.h"
#include "Support/NativeName.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tavrine;

namespace {

const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");

// What goes wrong with a file name in a folder of recordings, or nothing: the name as text and
// back, and the whole path through a file URL, the history's stored form of it, and back.
QString lossOf(const QByteArray &name)
{
    if (nativename::encode(nativename::decode(name)) != name)
        return QStringLiteral("as text");
    const QByteArray path = QStringLiteral("/srv/gravações/").toUtf8() + name;
    const QUrl url = nativename::fileUrl(nativename::decode(path));
    if (nativename::encode(nativename::localPath(url)) != path)
        return QStringLiteral("through a file URL");
    const auto stored = storedjson::readFileUrl(storedjson::writeFileUrl(url), {});
    if (!stored.ok() || nativename::encode(nativename::localPath(stored.value())) != path)
        return QStringLiteral("in the history");
    return {};
}

// A name of up to ten pieces, each one of: a character of ASCII, a byte that cannot start
// UTF-8 (0x80 to 0xFF), a byte-order mark, a valid UTF-8 character of two to four bytes, such
// a character cut short. Neither "/" nor a zero byte: a file name holds neither.
QByteArray randomName(QRandomGenerator &random)
{
    QByteArray name;
    const int pieces = random.bounded(11);
    for (int i = 0; i < pieces; ++i) {
        switch (random.bounded(5)) {
        case 0: {
            char c = char(random.bounded(1, 0x80));
            name += c == '/' ? 'x' : c;
            break;
        }
        case 1:
            name += char(random.bounded(0x80, 0x100));
            break;
        case 2:
            name += bom;
            break;
        default: {
            char32_t code = 0;
            do
                code = char32_t(random.bounded(0x80, 0x110000));
            while (code >= 0xD800 && code <= 0xDFFF);
            QByteArray character = QString::fromUcs4(&code, 1).toUtf8();
            if (random.bounded(2) == 0)
                character.chop(1);
            name += character;
            break;
        }
        }
    }
    return name;
}

} // namespace

// File names are bytes: every one must come back from the watcher's text and URL forms as it
// was, or the file it names is lost.
class NamesTest : public QObject {
    Q_OBJECT

private slots:
    void bytesComeBackExactly_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("byte-order mark at the start") << bom + QByteArrayLiteral("culto.mp4");
        QTest::newRow("byte-order mark alone") << bom;
        QTest::newRow("byte-order mark after a byte that is not UTF-8") << QByteArrayLiteral("\xFF") + bom;
        QTest::newRow("two marks after a stray continuation byte")
            << QByteArrayLiteral("a\x80") + bom + bom + QByteArrayLiteral(".mkv");
        QTest::newRow("byte-order mark inside") << QByteArrayLiteral("culto") + bom + QByteArrayLiteral(".mp4");
        QTest::newRow("mark cut short") << QByteArrayLiteral("\xEF\xBB") + QByteArrayLiteral("x.mp4");
        QTest::newRow("encoded surrogate") << QByteArrayLiteral("\xED\xA0\x80.mp4");
        QTest::newRow("noncharacters") << QByteArrayLiteral("\xEF\xBF\xBE\xF3\x8F\xBF\xBF\xF4\x8F\xBF\xBF\xEF\xB7\x90");
        QTest::newRow("accents and bytes FF FE") << QByteArrayLiteral("Grava\xC3\xA7\xC3\xA3o \xFF\xFE.mov");
    }

    void bytesComeBackExactly()
    {
        QFETCH(QByteArray, name);
        QCOMPARE(lossOf(name), QString());
    }

    void randomBytesComeBackExactly()
    {
        QRandomGenerator random(36); // the same names on every run
        for (int i = 0; i < 200'000; ++i) {
            const QByteArray name = randomName(random);
            const QString loss = lossOf(name);
            if (!loss.isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 lost %2").arg(QString::fromLatin1(name.toHex(' ')), loss)));
        }
    }
};

QTEST_GUILESS_MAIN(NamesTest)
#include "tst_names.moc"
