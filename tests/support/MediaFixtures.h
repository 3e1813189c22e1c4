#pragma once

#include <QString>
#include <QStringList>

namespace tavrine::test {

// Media files for tests, made with the real ffmpeg (lavfi sources) and espeak-ng (Brazilian
// Portuguese speech) the first time a build tree asks for them, then reused from
// $TAVRINE_BUILD_DIR/fixtures (a per-user temporary folder when the variable is unset). Each file
// is written under a temporary name and renamed into place, under a lock, so test processes that
// run at the same time never see a half-made file. A file's name carries a hash of its recipe:
// changing a recipe makes a new file instead of reusing a stale one.
//
// Every function returns the file's absolute path, or an empty string (with a warning that holds
// the tool's error output) when it could not be made. Pictures are 64x36 at 2 frames per second
// so the files stay small; sound is mono.
class MediaFixtures {
public:
    // The folder the files are cached in.
    [[nodiscard]] static QString directory();

    // About 15 seconds of Portuguese speech as espeak-ng writes it (22.05 kHz mono WAV); the
    // sound of the other speech files, repeated.
    [[nodiscard]] static QString speech();

    // 61 s MP4 with H.264 video and one AAC track of repeated speech.
    [[nodiscard]] static QString video61sWithAudio();
    // 61 s MP4 with video only.
    [[nodiscard]] static QString video61sWithoutAudio();
    // 30 s MP4 with video and speech.
    [[nodiscard]] static QString video30s();
    // 61 s M4A (AAC, speech).
    [[nodiscard]] static QString audio61sM4a();
    // 61 s of speech as 16 kHz mono signed 16-bit PCM WAV: the form extracted audio has.
    [[nodiscard]] static QString speechWav16k();
    // 61 s MKV with two audio tracks: the first mono silence, the second a loud stereo tone marked
    // as the default track (a tool left to choose picks the second, so this tells "first track"
    // from "best track").
    [[nodiscard]] static QString videoTwoAudioTracks();
    // 64 KiB of fixed pseudo-random bytes named like a video (.mp4): no tool can read it.
    [[nodiscard]] static QString randomBytesVideo();

    // A file made by ffmpeg from `inputArguments` (everything between the global options and
    // the output path), cached like the others under `stem` + a recipe hash + "." + `extension`.
    // "{speech}" in an argument stands for the path of speech().
    [[nodiscard]] static QString fromFfmpeg(const QString &stem, const QString &extension,
                                            const QStringList &inputArguments);
};

} // namespace tavrine::test
