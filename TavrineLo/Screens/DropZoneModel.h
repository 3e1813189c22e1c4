#pragma once

#include "Context/ContextViewModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The drop zone's own logic: which of several dropped locations goes to the engine, the
// engine's refusal text, and which files the file dialog offers. Every file goes unchanged to
// the engine's importFile, which decides whether it is taken.
class DropZoneModel : public tavrine::ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The refusal text of the last import attempt; "" after a success or before any attempt.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    using ContextViewModel::ContextViewModel;

    [[nodiscard]] QString error() const { return m_error; }
    // The file dialog's filter: the supported extensions in any letter case, as glob patterns
    // with a set per letter ("*.[mM][pP]4"), since a desktop's own dialog may match patterns
    // case-sensitively.
    [[nodiscard]] static QStringList nameFilters();

    // "Escolher arquivo…": the file dialog over `window`, offering the supported files and
    // opening in the recordings folder, else the home folder; the file chosen goes to
    // importFile, a cancelled dialog changes nothing.
    Q_INVOKABLE void openFileChooser(QWindow *window);
    // One file for the engine: true when it was taken (the error is cleared), false with the
    // engine's refusal text as the error.
    Q_INVOKABLE bool importFile(const QUrl &file);
    // A drop: only the first location is imported; a drop with none is not taken and leaves
    // the error as it was. True when the drop was taken.
    Q_INVOKABLE bool importDropped(const QList<QUrl> &files);

    // "*.[mM][pP]4" for "mp4".
    [[nodiscard]] static QString anyCasePattern(const QString &extension);

signals:
    void errorChanged();

private:
    void setError(const QString &error);

    QString m_error;
};

} // namespace tavrine
