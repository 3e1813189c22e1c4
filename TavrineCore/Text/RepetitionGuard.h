#pragma once

#include <QList>
#include <QString>

namespace tavrine {

// Undoes the speech recogniser's decoding loops: a phrase of 5 to 40 words written 4 or more
// times in a row is kept once. Words are compared by their letters, marks and digits,
// lower-cased, so copies that differ only in case or punctuation still count as copies.
namespace RepetitionGuard {

inline constexpr int minimumWords = 5;
inline constexpr int minimumRepeats = 4;
inline constexpr int maximumWords = 40;

// One collapsed run: the phrase's words joined by single spaces, and how many copies there
// were.
struct Collapse {
    QString phrase;
    int times = 0;

    bool operator==(const Collapse &) const = default;
};

struct Collapsed {
    QString text;
    QList<Collapse> collapsed; // in text order

    bool operator==(const Collapsed &) const = default;
};

// The first copy of each run survives with its own writing and inner separators, followed by
// the separator that followed the run's last copy. Text without loops comes back unchanged.
[[nodiscard]] Collapsed collapse(const QString &text);

} // namespace RepetitionGuard

} // namespace tavrine
