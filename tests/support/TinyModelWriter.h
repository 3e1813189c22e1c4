#pragma once

#include <QString>
#include <QtGlobal>

namespace tavrine::test {

// The dimensions of a speech model file. The defaults make a model of about 2 MB that the
// library loads and runs in well under a second; largeV3Turbo() has the production model's
// shapes (about 570 MB) for benchmarks.
struct ModelShape {
    // Type of the large weight matrices. The convolution kernels are f16 except in an f32 file.
    enum class FileType : qint32 { F32 = 0, F16 = 1, Q5_0 = 8 };

    qint32 vocabulary = 51866;
    qint32 audioContext = 1500;
    qint32 state = 32;
    qint32 heads = 1;
    qint32 audioLayers = 1;
    qint32 textContext = 64;
    qint32 textLayers = 1;
    qint32 mels = 128;
    FileType fileType = FileType::Q5_0;

    [[nodiscard]] static ModelShape tiny() { return {}; }
    [[nodiscard]] static ModelShape largeV3Turbo();
};

// Ways to damage a written file, for tests of the code that must refuse it.
enum class ModelDamage {
    None,
    BadMagic,        // the first four bytes are wrong
    CutInHeader,     // the file ends 20 bytes in, inside the hyper-parameters
    UnknownFileType, // the header names file type 99
    CutInData,       // the last 100 bytes of the last tensor are missing
};

// Writes whisper model files in the legacy ggml format with random weights. Such a model
// recognises nothing; it serves tests and benchmarks of the code that drives the library.
// The vocabulary holds every single byte (so any UTF-8 prompt can be tokenised, and the
// " " token the library needs is there) followed by filler words.
class TinyModelWriter {
public:
    // Writes the file atomically (a reader never sees half a model). The same seed gives the
    // same bytes. On failure returns false and puts the reason in *error when given.
    static bool write(const QString &path, const ModelShape &shape = ModelShape::tiny(),
                      ModelDamage damage = ModelDamage::None, quint64 seed = 1, QString *error = nullptr);

    // A path for a model file in the build tree ($TAVRINE_BUILD_DIR/test-models, or the
    // system's temporary folder when the variable is unset); the folder is created.
    [[nodiscard]] static QString pathInBuildTree(const QString &fileName);
};

} // namespace tavrine::test
