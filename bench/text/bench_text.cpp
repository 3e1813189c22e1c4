// Transcript clean-up (sanitiser, subtitle-credit filter, repetition guard) on a long
// transcript full of decoding loops. Prints the time per character at 120,000 characters and
// at twice that, and the ratio of the two run times, which stays near 2 while the clean-up is
// linear.

#include "Text/RepetitionGuard.h"
#include "Text/SubtitleCreditFilter.h"
#include "Text/TranscriptText.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace tavrine;
using namespace Qt::Literals::StringLiterals;

namespace {

// A transcript of `length` UTF-16 units: ordinary sentences, loops of 5 to 12 words written
// 4 to 30 times, near-loops of three copies, subtitle credits, CR LF line ends and stray
// controls. The same seed gives the same text, so both sizes have the same mix.
QString transcript(qsizetype length)
{
    static const QStringList words = {
        u"Deus"_s,   u"é"_s,     u"fiel"_s,      u"irmãos"_s,  u"a"_s,         u"graça"_s,
        u"de"_s,     u"Jesus"_s, u"nos"_s,       u"alcança"_s, u"hoje"_s,      u"palavra"_s,
        u"fala"_s,   u"sobre"_s, u"paciência"_s, u"e"_s,       u"esperança"_s, u"no"_s,
        u"Senhor"_s, u"amém,"_s, u"vamos"_s,     u"orar"_s,    u"pela"_s,      u"família"_s,
        u"que"_s,    u"está"_s,  u"aqui."_s,     u"Glória"_s,  u"aleluia!"_s,  u"coração"_s,
    };
    QRandomGenerator random(20240607);
    auto phrase = [&](int count) {
        QStringList picked;
        for (int i = 0; i < count; ++i)
            picked.append(words[random.bounded(int(words.size()))]);
        return picked.join(u' ');
    };

    QString text;
    text.reserve(length + 4096);
    while (text.size() < length) {
        const int kind = random.bounded(10);
        if (kind < 5) {
            text += phrase(8 + random.bounded(20)) + u".\r\n"_s;
        } else if (kind < 8) {
            const QString loop = phrase(5 + random.bounded(8));
            const int times = 4 + random.bounded(27);
            for (int i = 0; i < times; ++i)
                text += loop + u' ';
        } else if (kind < 9) {
            const QString loop = phrase(5 + random.bounded(30));
            text += loop + u' ' + loop + u' ' + loop + u" e "_s;
        } else {
            text += u"Legendas pela comunidade Amara.org \u0007Legendas por Ana Souza. "_s;
        }
    }
    text.truncate(length);
    return text;
}

qint64 cleanUpNanoseconds(const QString &raw)
{
    QElapsedTimer timer;
    timer.start();
    const QString sanitized = TranscriptText::sanitize(raw);
    const SubtitleCreditFilter::Cleaned filtered = SubtitleCreditFilter::clean(sanitized);
    const RepetitionGuard::Collapsed guarded = RepetitionGuard::collapse(filtered.text);
    const qint64 elapsed = timer.nsecsElapsed();
    if (guarded.collapsed.isEmpty() || filtered.removed.isEmpty())
        std::fprintf(stderr, "the benchmark text lost its loops or credits\n");
    return elapsed;
}

// The fastest of several runs is the one least disturbed by other work on a shared machine;
// the two sizes take turns so that a busy spell does not fall on one of them only.
struct Fastest {
    qint64 single = std::numeric_limits<qint64>::max();
    qint64 twice = std::numeric_limits<qint64>::max();
};

template <typename F>
Fastest fastest(F run, const QString &single, const QString &twice, int rounds = 25)
{
    Fastest best;
    for (int i = 0; i < rounds; ++i) {
        best.single = std::min(best.single, run(single));
        best.twice = std::min(best.twice, run(twice));
    }
    return best;
}

} // namespace

int main()
{
    constexpr qsizetype size = 120000;
    const QString single = transcript(size);
    const QString twice = transcript(2 * size);

    const Fastest cleanUp = fastest(cleanUpNanoseconds, single, twice);
    const qint64 cleanSingle = cleanUp.single;
    const qint64 cleanTwice = cleanUp.twice;

    std::printf("text cleanup ns per character, 120000 characters: %.1f\n", double(cleanSingle) / double(size));
    std::printf("text cleanup ns per character, 240000 characters: %.1f\n", double(cleanTwice) / double(2 * size));
    std::printf("text cleanup time, 240000 against 120000 characters (linear = 2): %.2f\n",
                double(cleanTwice) / double(cleanSingle));
    return 0;
}
