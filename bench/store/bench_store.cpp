// Loading and saving a history of 10,000 recordings against the floor of each: the load against
// reading the same file and parsing its bytes with QJsonDocument, the save against writing the
// same document with QJsonDocument and the same atomic write. The goal is at most 2. The
// figures are ratios of medians, so they hold on a noisy machine; the store's share on top is
// validating, building the records, sorting, pruning and its stored form.

#include "Model/RecordJson.h"
#include "Store/AtomicFile.h"
#include "Store/RecordingStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

using namespace tavrine;

namespace {

constexpr int kRecordings = 10000;
constexpr int kRuns = 11;

// None of them terminal, so a save keeps all 10,000.
QList<Recording> makeHistory()
{
    const QDateTime base(QDate(2025, 3, 9), QTime(12, 0), Qt::UTC);
    QList<Recording> list;
    list.reserve(kRecordings);
    for (int i = 0; i < kRecordings; ++i) {
        const QDateTime detected = base.addSecs(qint64(i) * 137);
        Recording r{QUuid::createUuid(),
                    QUuid::createUuid(),
                    QUrl::fromLocalFile(QStringLiteral("/home/u/Vídeos/%1 09-00-00.mkv").arg(i)),
                    detected,
                    detected.addSecs(-3600),
                    LocalDay::fromDate(detected),
                    1834.5 + i,
                    TitleState::Provided{QStringLiteral("O SEMEADOR SAIU A SEMEAR %1").arg(i)},
                    TranscriptionState::Done{},
                    SubmissionState::Waiting{}};
        switch (i % 4) {
        case 0:
            r.title = TitleState::Pending{};
            break;
        case 1:
            r.submission = SubmissionState::Retrying{detected.addSecs(30), RetryReason::offline};
            break;
        case 2:
            r.submission = SubmissionState::NeedsAttention{
                AttentionReason::Rejected{{422, QStringLiteral("title_does_not_fit"), QStringLiteral("Curto demais")}}};
            break;
        default:
            r.transcription = TranscriptionState::Transcribing{0.42};
            break;
        }
        list.append(std::move(r));
    }
    return list;
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + qsizetype(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The medians of the store's work and of its floor, run in turns so that any drift of a busy
// machine falls on both.
std::pair<double, double> pairedMediansMs(const std::function<void()> &store, const std::function<void()> &floor)
{
    std::vector<double> storeTimes, floorTimes;
    for (int run = 0; run < kRuns; ++run) {
        floorTimes.push_back(elapsedMs(floor));
        storeTimes.push_back(elapsedMs(store));
    }
    return {median(storeTimes), median(floorTimes)};
}

void report(const char *name, double storeMs, double rawMs)
{
    std::printf("# %s, medians of %d runs in ms %.1f and %.1f\n", name, kRuns, storeMs, rawMs);
    std::printf("%s: %.2f\n", name, storeMs / std::max(rawMs, 1e-6));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    RecordingStore store{AppPaths(dir.path())};
    const QList<Recording> history = makeHistory();
    const auto first = store.saveRecordings(history);
    if (!first.ok() || first.value().size() != kRecordings) {
        std::fprintf(stderr, "the history was not saved whole\n");
        return 1;
    }
    const QString file = store.paths().recordingsFile();
    QByteArray bytes;
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        bytes = f.readAll();
    }
    std::printf("# %d recordings, %lld bytes\n", kRecordings, static_cast<long long>(bytes.size()));

    qsizetype sink = 0;
    const auto [load, rawLoad] = pairedMediansMs([&] { sink += store.loadRecordings().size(); },
                                                 [&] {
                                                     QFile f(file);
                                                     if (f.open(QIODevice::ReadOnly))
                                                         sink += QJsonDocument::fromJson(f.readAll()).array().size();
                                                 });
    report("history load 10000 / read and QJsonDocument parse (goal 2)", load, rawLoad);

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const auto [save, rawSave] = pairedMediansMs([&] { sink += store.saveRecordings(history).ok(); },
                                                 [&] { sink += writeFileAtomically(file, document.toJson()).ok(); });
    report("history save 10000 / QJsonDocument write and atomic write (goal 2)", save, rawSave);

    return sink > 0 ? 0 : 1;
}
