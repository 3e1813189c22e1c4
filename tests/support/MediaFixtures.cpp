/*
 * Builds test media with external tools the first time each file is asked for, then reuses it.
 * Each public function assembles a tool command line whose hash names the file; cached() runs the
 * tool only when that file is absent, under an exclusive flock on a per-file lock file, into a
 * process-specific temporary name that is renamed into place. fromFfmpeg() first makes speech()
 * when a recipe mentions "{speech}", so the speech WAV is built before, and shared by, the files
 * made from it. runTool() turns every failure into an error text that cached() logs.
 */
#include "support/MediaFixtures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QtGlobal>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <vector>
#include <sys/file.h>
#include <unistd.h>

namespace tavrine::test {

namespace {

// Part of the espeak-ng arguments, so editing it changes the speech file's hash and every name
// derived from it.
const char *const kSpeechText = "Bom dia, irmãos e irmãs. Hoje vamos falar sobre a esperança que não decepciona, "
                                "sobre a fé que move montanhas e sobre o amor ao próximo. "
                                "Abram a Bíblia no livro de Romanos, capítulo cinco, versículo cinco.";

// Video settings shared by the recipes: tiny picture, two frames a second, fastest encoder.
QStringList videoCodec()
{
    // Appended to every video recipe, so it enters each recipe's hash.
    return {QStringLiteral("-c:v"),      QStringLiteral("libx264"),  QStringLiteral("-preset"),
            QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
}

// A lavfi test pattern with no length of its own; each recipe bounds it with -t.
const QString kPicture = QStringLiteral("testsrc=size=64x36:rate=2");

// Makes `name` in the cache folder once. `make` writes the file at the path it is given and
// returns an empty string, or an error text. The work happens under a kernel lock (released by
// the kernel should the process die) into a temporary name that is renamed into place last.
QString cached(const QString &name, const std::function<QString(const QString &)> &make)
{
    const QDir dir(MediaFixtures::directory());
    // mkpath(".") creates the folder and its parents; failure gives an empty path like any other
    // failure.
    if (!dir.mkpath(QStringLiteral("."))) {
        qWarning("media fixture: cannot create %s", qPrintable(dir.path()));
        return {};
    }
    const QString finalPath = dir.absoluteFilePath(name);
    // Checked without the lock: the file only appears by the final rename, so if it exists it is
    // complete.
    if (QFileInfo::exists(finalPath))
        return finalPath;

    const QByteArray lockPath = QFile::encodeName(dir.absoluteFilePath(QStringLiteral(".lock-") + name));
    // One lock file per fixture name, so different fixtures can be built at once; O_CLOEXEC keeps
    // the descriptor out of the tool processes, and LOCK_EX blocks until another holder closes its
    // descriptor.
    const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        qWarning("media fixture: cannot lock %s", lockPath.constData());
        if (lock >= 0)
            ::close(lock);
        return {};
    }
    QString result;
    // Checked again under the lock, since the first check raced with other processes.
    if (QFileInfo::exists(finalPath)) {
        result = finalPath; // another process made it while this one waited for the lock
    } else {
        // The extension stays last: ffmpeg chooses the container by it.
        const QString temporary = dir.absoluteFilePath(
            QStringLiteral("partial-%1-%2").arg(QCoreApplication::applicationPid()).arg(name));
        // The maker writes only to the temporary name, so a crash leaves no file under the final
        // name.
        const QString error = make(temporary);
        if (!error.isEmpty()) {
            qWarning("media fixture %s: %s", qPrintable(name), qPrintable(error));
            // Failed output is deleted so a later run starts over instead of finding a partial
            // file.
            QFile::remove(temporary);
        } else if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(finalPath).constData()) != 0) {
            qWarning("media fixture %s: cannot rename into place", qPrintable(name));
            QFile::remove(temporary);
        } else {
            result = finalPath;
        }
    }
    ::close(lock);
    return result;
}

// Runs a tool to completion with stdin on the null device, so it cannot wait on input; allows 30 s
// to start and 5 minutes to finish, killing it on timeout. Empty on success, else an error text.
QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(30000))
        return QStringLiteral("%1 did not start: %2").arg(program, process.errorString());
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("%1 did not finish").arg(program);
    }
    // A crash or a non-zero exit both count as failure; the text carries the exit code and the
    // tool's stderr.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QStringLiteral("%1 failed (%2): %3")
            .arg(program)
            .arg(process.exitCode())
            .arg(QString::fromUtf8(process.readAllStandardError()));
    }
    return {};
}

// Joining with NUL keeps ["ab","c"] and ["a","bc"] apart; the name uses the first 8 hex digits of
// the SHA-1.
QString recipeHash(const QStringList &recipe)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(recipe.join(QChar(0)).toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

} // namespace

QString MediaFixtures::directory()
{
    // With TAVRINE_BUILD_DIR set the cache is its "fixtures" subfolder; otherwise a temp folder
    // named with the user id, so users do not share files.
    const QString build = qEnvironmentVariable("TAVRINE_BUILD_DIR");
    if (!build.isEmpty())
        return QDir(build).absoluteFilePath(QStringLiteral("fixtures"));
    return QDir::temp().absoluteFilePath(QStringLiteral("tavrine-fixtures-%1").arg(::getuid()));
}

QString MediaFixtures::speech()
{
    // Only these arguments are hashed; the "-w path" prefix added below is left out because the
    // path changes with each temporary name.
    const QStringList arguments{QStringLiteral("-v"), QStringLiteral("pt-br"), QStringLiteral("-s"),
                                QStringLiteral("150"), QString::fromUtf8(kSpeechText)};
    const QString name = QStringLiteral("speech-%1.wav").arg(recipeHash(arguments));
    return cached(name, [&](const QString &path) {
        return runTool(QStringLiteral("espeak-ng"), QStringList{QStringLiteral("-w"), path} + arguments);
    });
}

QString MediaFixtures::fromFfmpeg(const QString &stem, const QString &extension, const QStringList &inputArguments)
{
    QStringList arguments = inputArguments;
    // Joining the arguments finds the placeholder in any of them; if speech() fails, nothing
    // derived from it is made.
    if (arguments.join(QChar(' ')).contains(QStringLiteral("{speech}"))) {
        const QString speechPath = speech();
        if (speechPath.isEmpty())
            return {};
        // The path is substituted before hashing, and that path carries speech's own recipe hash,
        // so a changed speech recipe also renames every derived file.
        arguments.replaceInStrings(QStringLiteral("{speech}"), speechPath);
    }
    const QString name = QStringLiteral("%1-%2.%3").arg(stem, recipeHash(arguments), extension);
    return cached(name, [&](const QString &path) {
        // -v error keeps stderr, and so the error text, to real errors; -y overwrites a leftover
        // temporary file; ffmpeg takes the output path as the last argument.
        return runTool(QStringLiteral(TAVRINE_FFMPEG), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                                   QStringLiteral("error"), QStringLiteral("-y")} +
                                                           arguments + QStringList{path});
    });
}

QString MediaFixtures::video61sWithAudio()
{
    // -stream_loop -1 repeats the speech input without end and -t 61 cuts the output at 61 s; the
    // maps take video from input 0 and audio from input 1.
    return fromFfmpeg(QStringLiteral("video-61s"), QStringLiteral("mp4"),
                      QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), kPicture,
                                  QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-i"),
                                  QStringLiteral("{speech}"), QStringLiteral("-t"), QStringLiteral("61"),
                                  QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                                  QStringLiteral("1:a")} +
                          videoCodec() +
                          QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-aac_coder"),
                                      QStringLiteral("fast"), QStringLiteral("-b:a"), QStringLiteral("24k"),
                                      QStringLiteral("-ac"), QStringLiteral("1")});
}

QString MediaFixtures::video61sWithoutAudio()
{
    // Only the picture input, so the file has no audio stream.
    return fromFfmpeg(QStringLiteral("video-61s-silent"), QStringLiteral("mp4"),
                      QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), kPicture,
                                  QStringLiteral("-t"), QStringLiteral("61")} +
                          videoCodec());
}

QString MediaFixtures::video30s()
{
    // Same recipe as video61sWithAudio() apart from the 30 s length, so it hashes to a different
    // file.
    return fromFfmpeg(QStringLiteral("video-30s"), QStringLiteral("mp4"),
                      QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), kPicture,
                                  QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-i"),
                                  QStringLiteral("{speech}"), QStringLiteral("-t"), QStringLiteral("30"),
                                  QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                                  QStringLiteral("1:a")} +
                          videoCodec() +
                          QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-aac_coder"),
                                      QStringLiteral("fast"), QStringLiteral("-b:a"), QStringLiteral("24k"),
                                      QStringLiteral("-ac"), QStringLiteral("1")});
}

QString MediaFixtures::audio61sM4a()
{
    // No picture input: audio only, looped speech cut at 61 s.
    return fromFfmpeg(QStringLiteral("audio-61s"), QStringLiteral("m4a"),
                      {QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-i"),
                       QStringLiteral("{speech}"), QStringLiteral("-t"), QStringLiteral("61"), QStringLiteral("-c:a"),
                       QStringLiteral("aac"), QStringLiteral("-aac_coder"), QStringLiteral("fast"),
                       QStringLiteral("-b:a"), QStringLiteral("24k"), QStringLiteral("-ac"), QStringLiteral("1")});
}

QString MediaFixtures::speechWav16k()
{
    // -bitexact keeps the output bytes the same across runs of the same ffmpeg.
    return fromFfmpeg(QStringLiteral("speech-61s-16k"), QStringLiteral("wav"),
                      {QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-i"),
                       QStringLiteral("{speech}"), QStringLiteral("-t"), QStringLiteral("61"), QStringLiteral("-ac"),
                       QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-c:a"),
                       QStringLiteral("pcm_s16le"), QStringLiteral("-bitexact")});
}

QString MediaFixtures::videoTwoAudioTracks()
{
    // Disposition 0 clears the default flag from the silent first track and "default" sets it on
    // the tone track.
    return fromFfmpeg(QStringLiteral("video-61s-two-tracks"), QStringLiteral("mkv"),
                      QStringList{QStringLiteral("-f"),
                                  QStringLiteral("lavfi"),
                                  QStringLiteral("-i"),
                                  kPicture,
                                  QStringLiteral("-f"),
                                  QStringLiteral("lavfi"),
                                  QStringLiteral("-i"),
                                  QStringLiteral("anullsrc=r=16000:cl=mono"),
                                  QStringLiteral("-f"),
                                  QStringLiteral("lavfi"),
                                  QStringLiteral("-i"),
                                  QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):s=16000"),
                                  QStringLiteral("-t"),
                                  QStringLiteral("61"),
                                  QStringLiteral("-map"),
                                  QStringLiteral("0:v"),
                                  QStringLiteral("-map"),
                                  QStringLiteral("1:a"),
                                  QStringLiteral("-map"),
                                  QStringLiteral("2:a"),
                                  QStringLiteral("-disposition:a:0"),
                                  QStringLiteral("0"),
                                  QStringLiteral("-disposition:a:1"),
                                  QStringLiteral("default")} +
                          videoCodec() +
                          QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-aac_coder"),
                                      QStringLiteral("fast"), QStringLiteral("-b:a"), QStringLiteral("48k")});
}

// Named with a fixed "v1" instead of a recipe hash; the fixed seed gives the same bytes every run:
// 16384 words of 4 bytes, 65536 bytes in all.
QString MediaFixtures::randomBytesVideo()
{
    return cached(QStringLiteral("random-bytes-v1.mp4"), [](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return file.errorString();
        QRandomGenerator generator(0x7a11e);
        std::vector<quint32> words(16 * 1024);
        generator.fillRange(words.data(), qsizetype(words.size()));
        const QByteArray bytes(reinterpret_cast<const char *>(words.data()), qsizetype(words.size() * sizeof(quint32)));
        // A short write counts as failure too.
        if (file.write(bytes) != bytes.size())
            return file.errorString();
        return QString();
    });
}

} // namespace tavrine::test
