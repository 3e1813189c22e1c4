/*
 * Each rule is a table-driven slot pair: the _data slot lists rows, and the test slot feeds each
 * row to one static call or one CallbackBox and compares. The core count is checked against fake
 * sysfs trees written into a temporary directory from FakeCpu rows, so the machine's own
 * processors never affect the result. For parameter fields the rule leaves alone, expected values
 * are read from whisper_full_default_params rather than written down.
 */
#include "Media/CallbackBox.h"
#include "Media/DecodingOptions.h"
#include "Media/PerformanceCores.h"
#include "Media/TranscriptAssembly.h"
#include "Media/WhisperTranscriber.h"

#include <QtTest>

#include <optional>

using namespace tavrine;

// One logical CPU of a fake sysfs tree.
struct FakeCpu {
    QString siblings;            // core_cpus_list; empty = no topology
    std::optional<int> capacity; // cpu_capacity
};
using FakeCpus = QList<FakeCpu>;
using CpuList = QList<int>;

// These declarations let DecodingOptions and FakeCpus serve as QTest column types.
Q_DECLARE_METATYPE(tavrine::DecodingOptions)
Q_DECLARE_METATYPE(FakeCpus)

// The transcriber's rules that need no model: progress forwarding, the join of segments, the
// library parameters chosen for decoding options, and the thread count.
class TestTranscriberRules : public QObject {
    Q_OBJECT

private slots:
    void forwardsOnlyRisingClampedProgress_data();
    void forwardsOnlyRisingClampedProgress();
    void joinsSegments_data();
    void joinsSegments();
    void parametersFollowDecodingOptions_data();
    void parametersFollowDecodingOptions();
    void countsFastPhysicalCores_data();
    void countsFastPhysicalCores();
    void fallsBackToHalfTheActiveProcessors_data();
    void fallsBackToHalfTheActiveProcessors();
};

using Percentages = QList<int>;
using Fractions = QList<double>;

void TestTranscriberRules::forwardsOnlyRisingClampedProgress_data()
{
    QTest::addColumn<Percentages>("reported");
    QTest::addColumn<Fractions>("forwarded");
    // The last 100 of each row is the transcriber's own final report after the library ends.
    QTest::newRow("repeats and falls dropped") << Percentages{0, 0, 5, 3, 10, 100, 100} << Fractions{0.0, 0.05, 0.1, 1.0};
    // 112 clamps to 1.0, so the final 100 is a repeat and is dropped.
    QTest::newRow("above 100 is 1") << Percentages{0, 46, 92, 112, 100} << Fractions{0.0, 0.46, 0.92, 1.0};
    // A negative first report clamps to 0 and, being the first value, is forwarded.
    QTest::newRow("negative is 0 first") << Percentages{-5, 100} << Fractions{0.0, 1.0};
    // Once 0 has been forwarded, -5 clamps to 0 again and is not higher, so nothing is sent.
    QTest::newRow("negative after 0 dropped") << Percentages{0, -5, 100} << Fractions{0.0, 1.0};
    QTest::newRow("only the final report") << Percentages{100} << Fractions{1.0};
}

void TestTranscriberRules::forwardsOnlyRisingClampedProgress()
{
    QFETCH(Percentages, reported);
    QFETCH(Fractions, forwarded);
    Fractions seen;
    // The lambda collects every fraction the box forwards. Comparing the whole list checks both
    // the values and that nothing extra was sent.
    CallbackBox box([&seen](double fraction) { seen.append(fraction); });
    for (int percent : reported)
        box.report(percent);
    QCOMPARE(seen, forwarded);
}

void TestTranscriberRules::joinsSegments_data()
{
    QTest::addColumn<QStringList>("segments");
    QTest::addColumn<QString>("text");
    // Segments are trimmed, empty results are dropped and the rest are joined with one space, so "
    // Olá " and "mundo" give "Olá mundo".
    QTest::newRow("blank and empty segments dropped")
        << QStringList{QStringLiteral(" Olá "), QString(), QStringLiteral("  "), QStringLiteral("mundo")}
        << QStringLiteral("Olá mundo");
    QTest::newRow("tabs trimmed") << QStringList{QStringLiteral("\tAmém\t"), QStringLiteral("\tIrmãos")}
                                  << QStringLiteral("Amém Irmãos");
    // Trimming touches only the ends of a segment, so a line break inside one stays.
    QTest::newRow("inner line break kept")
        << QStringList{QStringLiteral("um\ndois"), QStringLiteral(" três ")} << QStringLiteral("um\ndois três");
    QTest::newRow("nothing") << QStringList{} << QString();
    // The joined text is sanitised: composed, control characters dropped, ends trimmed.
    QTest::newRow("sanitised") << QStringList{QStringLiteral("Fe\u0301\u0007"), QStringLiteral("\n")}
                               << QStringLiteral("Fé");
}

void TestTranscriberRules::joinsSegments()
{
    QFETCH(QStringList, segments);
    QFETCH(QString, text);
    QCOMPARE(TranscriptAssembly::join(segments), text);
}

void TestTranscriberRules::parametersFollowDecodingOptions_data()
{
    QTest::addColumn<DecodingOptions>("options");
    QTest::addColumn<int>("strategy");
    QTest::addColumn<int>("beamSize");
    QTest::addColumn<bool>("fallback");

    // The beam size is read from the library, so greedy rows expect whatever it sets by default
    // rather than a fixed number.
    const int defaultBeam = whisper_full_default_params(WHISPER_SAMPLING_GREEDY).beam_search.beam_size;
    QTest::newRow("production") << DecodingOptions::production << int(WHISPER_SAMPLING_GREEDY) << defaultBeam << true;
    QTest::newRow("no fallback, context kept")
        << DecodingOptions{1, false, false, false} << int(WHISPER_SAMPLING_GREEDY) << defaultBeam << false;
    // A beam size above 1 selects beam search and is passed through unchanged.
    QTest::newRow("beam of 5") << DecodingOptions{5, true, true, true} << int(WHISPER_SAMPLING_BEAM_SEARCH) << 5 << true;
    QTest::newRow("beam of 2") << DecodingOptions{2, false, true, false} << int(WHISPER_SAMPLING_BEAM_SEARCH) << 2
                               << true;
}

void TestTranscriberRules::parametersFollowDecodingOptions()
{
    QFETCH(DecodingOptions, options);
    QFETCH(int, strategy);
    QFETCH(int, beamSize);
    QFETCH(bool, fallback);

    const whisper_full_params p = WhisperTranscriber::parameters(options);
    // The defaults are taken for the expected strategy, so each field is compared with what the
    // library would give for that strategy unchanged.
    const whisper_full_params defaults = whisper_full_default_params(whisper_sampling_strategy(strategy));
    QCOMPARE(int(p.strategy), strategy);
    QCOMPARE(p.beam_search.beam_size, beamSize);
    QCOMPARE(p.no_context, options.noContext);
    QCOMPARE(p.carry_initial_prompt, options.carryInitialPrompt);
    // Fallback counts as on when temperature_inc keeps the library default and as off when it is
    // zero.
    QCOMPARE(p.temperature_inc, fallback ? defaults.temperature_inc : 0.0f);
    // This guards the rows: if the default increment were zero, on and off would look the same and
    // the check above would prove nothing.
    QVERIFY(defaults.temperature_inc > 0.0f);
    // Everything else keeps the library's default for the strategy.
    QCOMPARE(p.greedy.best_of, defaults.greedy.best_of);
    QCOMPARE(p.temperature, defaults.temperature);
    QCOMPARE(p.suppress_blank, defaults.suppress_blank);
}

void TestTranscriberRules::countsFastPhysicalCores_data()
{
    QTest::addColumn<FakeCpus>("cpus");
    QTest::addColumn<QString>("hybridList"); // /sys/devices/cpu_core/cpus; empty = none
    QTest::addColumn<CpuList>("allowed");
    QTest::addColumn<int>("cores"); // -1 = cannot be told

    // Eight CPUs, each its own core with capacity 1024, so every allowed CPU counts.
    const FakeCpus eightPlain = [] {
        FakeCpus cpus;
        for (int i = 0; i < 8; ++i)
            cpus.append({QString::number(i), 1024});
        return cpus;
    }();
    // Four cores with two threads each: cpu i and i+4 share a core.
    const FakeCpus fourWithSmt = [] {
        FakeCpus cpus;
        for (int i = 0; i < 8; ++i)
            cpus.append({QStringLiteral("%1,%2").arg(i % 4).arg(i % 4 + 4), std::nullopt});
        return cpus;
    }();
    // Hybrid Intel: four performance cores with two threads (0-7), eight efficient cores (8-15).
    const FakeCpus hybrid = [] {
        FakeCpus cpus;
        for (int i = 0; i < 8; ++i)
            cpus.append({QStringLiteral("%1-%2").arg(i / 2 * 2).arg(i / 2 * 2 + 1), std::nullopt});
        for (int i = 8; i < 16; ++i)
            cpus.append({QString::number(i), std::nullopt});
        return cpus;
    }();
    // big.LITTLE: four big cores (capacity 1024), four little ones (capacity 446).
    const FakeCpus bigLittle = [] {
        FakeCpus cpus;
        for (int i = 0; i < 8; ++i)
            cpus.append({QString::number(i), i < 4 ? 1024 : 446});
        return cpus;
    }();
    FakeCpus oneWithoutTopology = eightPlain;
    // CPU 5 gets no core_cpus_list, so the tree lacks topology for one allowed CPU.
    oneWithoutTopology[5].siblings.clear();

    const CpuList all8{0, 1, 2, 3, 4, 5, 6, 7};
    const CpuList all16{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    QTest::newRow("eight plain cores") << eightPlain << QString() << all8 << 8;
    // Plain cores count one per allowed CPU, so an affinity of three CPUs gives 3.
    QTest::newRow("affinity of three") << eightPlain << QString() << CpuList{1, 2, 6} << 3;
    QTest::newRow("SMT siblings count once") << fourWithSmt << QString() << all8 << 4;
    // CPUs 1 and 5 share a core, so the two allowed threads make one core.
    QTest::newRow("affinity on two siblings") << fourWithSmt << QString() << CpuList{1, 5} << 1;
    // With all sixteen allowed, only the CPUs in cpu_core/cpus count, and their eight threads pair
    // into four cores.
    QTest::newRow("hybrid: performance cores") << hybrid << QStringLiteral("0-7") << all16 << 4;
    // With no performance CPU allowed, the three efficient CPUs are counted instead.
    QTest::newRow("hybrid: affinity on efficient cores") << hybrid << QStringLiteral("0-7") << CpuList{8, 9, 10} << 3;
    // Only cores with the highest capacity count: the four at 1024 are taken and the four at 446
    // are not.
    QTest::newRow("big cores by capacity") << bigLittle << QString() << all8 << 4;
    // When only little CPUs are allowed, those are counted, giving 2.
    QTest::newRow("little cores only") << bigLittle << QString() << CpuList{5, 6} << 2;
    // One allowed CPU without topology makes the whole count unknown, instead of a count of the
    // others.
    QTest::newRow("topology missing") << oneWithoutTopology << QString() << all8 << -1;
    // An empty affinity list gives no count at all rather than 0.
    QTest::newRow("nothing allowed") << eightPlain << QString() << CpuList{} << -1;
}

void TestTranscriberRules::countsFastPhysicalCores()
{
    QFETCH(FakeCpus, cpus);
    QFETCH(QString, hybridList);
    QFETCH(CpuList, allowed);
    QFETCH(int, cores);

    // Every row builds a fresh tree, so no file from an earlier row is seen by the next.
    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    auto writeFile = [&sys](const QString &relative, const QString &text) {
        const QString path = sys.filePath(relative);
        // Parent directories are made first, since QFile does not create them when opening for
        // writing.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each file ends in a newline, as sysfs files do, so the reader must cope with it.
        file.write(text.toLatin1() + '\n');
    };
    for (int i = 0; i < cpus.size(); ++i) {
        const QString cpu = QStringLiteral("system/cpu/cpu%1/").arg(i);
        // A file is written only when the row gives its data, so an empty siblings string or a
        // missing capacity leaves the file absent rather than empty.
        if (!cpus[i].siblings.isEmpty())
            writeFile(cpu + QStringLiteral("topology/core_cpus_list"), cpus[i].siblings);
        if (cpus[i].capacity)
            writeFile(cpu + QStringLiteral("cpu_capacity"), QString::number(*cpus[i].capacity));
    }
    if (!hybridList.isEmpty())
        writeFile(QStringLiteral("cpu_core/cpus"), hybridList);

    // The temporary directory is passed as the root, with system/cpu and cpu_core beneath it, the
    // layout the column comment gives for /sys/devices.
    const std::optional<int> counted = PerformanceCores::fastPhysicalCores(sys.path(), allowed);
    // value_or(-1) lets the rows with no count be written as -1 in the table.
    QCOMPARE(counted.value_or(-1), cores);
}

void TestTranscriberRules::fallsBackToHalfTheActiveProcessors_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("threads");
    QTest::newRow("8") << 8 << 4;
    // Half of the active processors, rounded down: 5 gives 2 and 3 gives 1.
    QTest::newRow("5") << 5 << 2;
    QTest::newRow("4") << 4 << 2;
    QTest::newRow("3") << 3 << 1;
    // A single processor still gives one thread, not zero.
    QTest::newRow("1") << 1 << 1;
}

void TestTranscriberRules::fallsBackToHalfTheActiveProcessors()
{
    QFETCH(int, active);
    QFETCH(int, threads);
    QCOMPARE(PerformanceCores::fromActiveProcessors(active), threads);
}

QTEST_GUILESS_MAIN(TestTranscriberRules)
#include "tst_rules.moc"
