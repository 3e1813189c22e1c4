#pragma once

#include <QString>
#include <QStringList>

namespace tavrine {

// Removes the Portuguese subtitle-credit lines ("Legendas pela comunidade …", "Legendas por
// Ana Souza.") that the speech recogniser invents over silence.
namespace SubtitleCreditFilter {

struct Cleaned {
    QString text;
    // The exact texts cut out: the matches of the last expression first, those of the first
    // expression last, each group in text order.
    QStringList removed;

    bool operator==(const Cleaned &) const = default;
};

// When nothing matches, the input comes back unchanged. Otherwise runs of plain spaces left by
// the cuts are folded into one and the text is trimmed.
[[nodiscard]] Cleaned clean(const QString &text);

} // namespace SubtitleCreditFilter

} // namespace tavrine
