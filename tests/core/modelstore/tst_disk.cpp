// The model store on a real, nearly full volume: a 1 MiB tmpfs mounted for the test (skipped
// where mounting is not allowed).

#include "ModelStoreTesting.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

using namespace tavrine;
using namespace tavrine::test;

namespace {

// A tmpfs of `size` mounted on a fresh temporary folder for the object's lifetime.
class TinyVolume {
public:
    // The mount needs privileges that many build hosts lack, so a failure is not fatal here: the
    // strerror text for errno is kept, and each test asks isMounted() and skips when it is false.
    explicit TinyVolume(const char *size)
    {
        // For the "1m" used below, this gives "size=1m,mode=0700": a 1 MiB tmpfs that only the
        // owner can enter.
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        if (::mount("tavrine-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV | MS_NOEXEC, options.constData()) == 0)
            m_mounted = true;
        else
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    // Only a volume this object mounted is unmounted. MNT_DETACH detaches it even if a file is
    // still open. The QTemporaryDir member is destroyed after this body, so it then removes a
    // folder that is no longer a mount point.
    ~TinyVolume()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time when destroyed.
    TinyVolume(const TinyVolume &) = delete;
    TinyVolume &operator=(const TinyVolume &) = delete;

    [[nodiscard]] bool isMounted() const { return m_mounted; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};

} // namespace

class TestDisk : public QObject {
    Q_OBJECT

private slots:
    void tooLittleSpaceRefusesBeforeAnyRequest();
    void fullDiskDuringTransferKeepsWhatFits();
};

// The real query reports about 1 MiB free, which is less than the served model needs. The store
// must refuse before it sends any report, opens any connection or creates a partial file.
void TestDisk::tooLittleSpaceRefusesBeforeAnyRequest()
{
    TinyVolume volume("1m");
    if (!volume.isMounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: ") + volume.error()));
    ServedModel served;
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    ModelStore::Configuration configuration;
    configuration.tls = TestCertificate::shared().trustingConfiguration();
    // The real free-space query.
    ModelStore store(served.model, volume.path() + QStringLiteral("/models/"), configuration);

    const Run run = download(store);
    QCOMPARE(run.outcome, QStringLiteral("insufficientDisk"));
    QVERIFY(run.reports.isEmpty());
    QCOMPARE(served.server.connectionCount(), 0);
    QVERIFY(!QFileInfo::exists(store.partialFile()));
}

// With the check skipped, writes fail once the tmpfs fills. The run must end as "network" after
// downloading reports only, with nothing installed and no marker written.
void TestDisk::fullDiskDuringTransferKeepsWhatFits()
{
    TinyVolume volume("1m");
    if (!volume.isMounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: ") + volume.error()));
    ServedModel served; // three times the volume
    QVERIFY2(served.isValid(), qPrintable(served.error()));
    ModelStore::Configuration configuration;
    configuration.tls = TestCertificate::shared().trustingConfiguration();
    // A free-space query that cannot tell lets the download go ahead into the full disk.
    ModelStore store(served.model, volume.path() + QStringLiteral("/models/"), configuration,
                     [](const QString &) { return std::optional<qint64>(); });

    const Run run = download(store);
    QCOMPARE(run.outcome, QStringLiteral("network"));
    QCOMPARE(foldedKinds(run.reports), QStringList{QStringLiteral("downloading")});
    const QByteArray kept = readFile(store.partialFile());
    QVERIFY(kept.size() > 0);
    // The kept prefix cannot be larger than the 1 MiB volume that holds it.
    QVERIFY(kept.size() <= 1024 * 1024);
    // Whatever reached the disk must be the model's own leading bytes, so a later call can resume
    // from it.
    QCOMPARE(kept, served.bytes.left(kept.size()));
    QVERIFY(!QFileInfo::exists(store.fileURL()));
    QVERIFY(!QFileInfo::exists(store.markerFile()));
}

QTEST_GUILESS_MAIN(TestDisk)
#include "tst_disk.moc"
