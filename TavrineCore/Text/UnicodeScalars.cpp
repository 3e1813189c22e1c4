/*
 * Walks UTF-16 text one code point at a time, with next() reading forward and previous() backward,
 * and builds counting, conversion and trimming helpers on those two readers. Both readers take a
 * surrogate pair as one code point and any unpaired surrogate unit as a code point of its own, so
 * counts and conversions never drop a unit.
 */
#include "Text/UnicodeScalars.h"

#include <unicode/uchar.h>

namespace tavrine::unicode {

namespace {

// Reads the code point starting at index i and advances i past it.
char32_t next(QStringView text, qsizetype &i)
{
    // Precondition: i < text.size(). A high surrogate at the end or before a unit that is not a
    // low surrogate is returned alone, consuming one unit.
    const char16_t unit = text[i++].unicode();
    if (QChar::isHighSurrogate(unit) && i < text.size() && QChar::isLowSurrogate(text[i].unicode())) {
        return QChar::surrogateToUcs4(unit, text[i++].unicode());
    }
    return unit;
}

// Reads the code point ending just before index end and moves end to its start.
char32_t previous(QStringView text, qsizetype &end)
{
    // Precondition: end > 0. Mirrors next(), pairing a low surrogate only with a high surrogate
    // right before it.
    const char16_t unit = text[--end].unicode();
    if (QChar::isLowSurrogate(unit) && end > 0 && QChar::isHighSurrogate(text[end - 1].unicode())) {
        return QChar::surrogateToUcs4(text[--end].unicode(), unit);
    }
    return unit;
}

} // namespace

qsizetype scalarCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++count)
        next(text, i);
    return count;
}

std::u32string toScalars(QStringView text)
{
    std::u32string scalars;
    // Code points never outnumber UTF-16 units, so this reserve is an upper bound.
    scalars.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size();)
        scalars.push_back(next(text, i));
    return scalars;
}

QString fromScalars(std::u32string_view scalars)
{
    QString text;
    text.reserve(static_cast<qsizetype>(scalars.size()));
    for (const char32_t c : scalars) {
        // A lone surrogate scalar is below 0x10000 and takes the single-unit branch, so
        // toScalars() then fromScalars() gives back the same units.
        if (QChar::requiresSurrogates(c)) {
            text.append(QChar(QChar::highSurrogate(c)));
            text.append(QChar(QChar::lowSurrogate(c)));
        } else {
            text.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return text;
}

QString withoutUnpairedSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping the low half keeps the next step from seeing it as a lone low surrogate.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

bool isWhiteSpace(char32_t c)
{
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool isWhiteSpaceOrNewline(char32_t c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_Z_MASK) != 0;
}

QString trimmedWhiteSpaceAndNewlines(QStringView text)
{
    qsizetype begin = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (!isWhiteSpaceOrNewline(next(text, i)))
            break;
        begin = i;
    }
    qsizetype end = text.size();
    // Stopping at begin keeps the two scans from crossing; an all-blank text leaves begin at its
    // size and comes out empty.
    for (qsizetype i = end; i > begin;) {
        if (!isWhiteSpaceOrNewline(previous(text, i)))
            break;
        end = i;
    }
    return text.sliced(begin, end - begin).toString();
}

} // namespace tavrine::unicode
