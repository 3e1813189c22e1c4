/*
 * Sends a file location to the engine's importFile, either from a drop (first location only) or
 * from the context's file chooser. The engine's refusal text is kept as the error, and setError
 * signals only when the text really changes. The chooser's filter is built from Recording's
 * supported extensions, each made letter-case-free by anyCasePattern.
 */
#include "Screens/DropZoneModel.h"

#include "Context/FileChooser.h"
#include "Engine/TavrineEngine.h"
#include "Model/ImportError.h"
#include "Model/Recording.h"

namespace tavrine {

QStringList DropZoneModel::nameFilters()
{
    QStringList patterns;
    for (const QString &extension : Recording::supportedExtensions())
        patterns.append(anyCasePattern(extension));
    // For the extensions "mp4" and "wav", this gives the single filter "Vídeo ou áudio
    // (*.[mM][pP]4 *.[wW][aA][vV])".
    return {QStringLiteral("Vídeo ou áudio (%1)").arg(patterns.join(QLatin1Char(' ')))};
}

QString DropZoneModel::anyCasePattern(const QString &extension)
{
    QString pattern = QStringLiteral("*.");
    for (const QChar c : extension) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        // A character whose lower and upper forms are equal, such as a digit, goes in unchanged:
        // the "4" of "mp4" stays "4".
        if (lower == upper)
            pattern.append(c);
        else
            pattern.append(QLatin1Char('[') + lower + upper + QLatin1Char(']'));
    }
    return pattern;
}

void DropZoneModel::openFileChooser(QWindow *window)
{
    if (!context())
        return;
    FileChoice choice;
    choice.kind = FileChoice::Kind::file;
    choice.title = QStringLiteral("Escolher um vídeo ou áudio");
    choice.startFolder = chooserStartFolder(context()->engine().settings());
    choice.nameFilters = nameFilters();
    // The callback runs only once a file is chosen and goes through importFile, so that path sets
    // the error too.
    context()->fileChooser().choose(choice, window, this, [this](const QUrl &file) { importFile(file); });
}

bool DropZoneModel::importFile(const QUrl &file)
{
    if (!context())
        return false;
    const Result<QUuid, ImportError> result = context()->engine().importFile(file);
    if (!result) {
        setError(tavrine::message(result.error()));
        return false;
    }
    // A success clears any earlier refusal text.
    setError(QString());
    return true;
}

bool DropZoneModel::importDropped(const QList<QUrl> &files)
{
    if (files.isEmpty())
        return false;
    return importFile(files.first());
}

void DropZoneModel::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

} // namespace tavrine
