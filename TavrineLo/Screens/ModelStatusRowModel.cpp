/*
 * Maps the engine's current model state onto one display element (badge, bar or message) plus
 * tone, text, bar value, bar label and busy flag. refresh recomputes all six fields from scratch
 * and runs on every modelChanged from the engine. It compares the result with the stored fields
 * and emits a single stateChanged only if at least one differs. download only asks the engine to
 * start; the modelChanged signals that follow carry its progress and outcome.
 */
#include "Screens/ModelStatusRowModel.h"

#include "Engine/TavrineEngine.h"
#include "Presentation/ModelGuidance.h"
#include "Presentation/TLOStatusTone.h"

namespace tavrine {

void ModelStatusRowModel::connectContext(AppContext &context)
{
    // Only modelChanged is connected; the base class decides when else refresh runs.
    connect(&context.engine(), &TavrineEngine::modelChanged, this, &ModelStatusRowModel::refresh);
}

void ModelStatusRowModel::download()
{
    if (!context())
        return;
    // Not awaited: the row follows the download through the engine's published model.
    (void)context()->engine().downloadModel();
}

void ModelStatusRowModel::refresh()
{
    // These defaults are what remains without a context: a neutral badge with empty text, no bar
    // value and not busy.
    Element element = Element::badge;
    TLOStatusTone tone = TLOStatusTone::neutral;
    QString text;
    QVariant barValue;
    QString barLabel;
    bool isBusy = false;
    if (context()) {
        std::visit(
            [&](const auto &state) {
                using S = std::decay_t<decltype(state)>;
                // Each branch is chosen at compile time for the state's variant alternative. Ready
                // and NotDownloaded keep the badge element and set only tone and text.
                if constexpr (std::is_same_v<S, ModelState::Ready>) {
                    tone = TLOStatusTone::success;
                    text = QStringLiteral("Pronto");
                } else if constexpr (std::is_same_v<S, ModelState::NotDownloaded>) {
                    tone = TLOStatusTone::attention;
                    text = QStringLiteral("Não baixado");
                } else if constexpr (std::is_same_v<S, ModelState::Downloading>) {
                    element = Element::bar;
                    // The download's progress becomes the bar value. Verifying leaves barValue as
                    // an invalid QVariant, which QML reads as undefined, so the bar is
                    // indeterminate.
                    barValue = state.progress;
                    barLabel = QStringLiteral("Baixando o reconhecimento de voz");
                    isBusy = true;
                } else if constexpr (std::is_same_v<S, ModelState::Verifying>) {
                    element = Element::bar;
                    barLabel = QStringLiteral("Conferindo o arquivo");
                    isBusy = true;
                } else if constexpr (std::is_same_v<S, ModelState::Failed>) {
                    element = Element::message;
                    tone = TLOStatusTone::attention;
                    // A failure shows as a message in the attention tone, with text from
                    // ModelGuidance for that failure.
                    text = ModelGuidance::message(state.failure);
                }
            },
            context()->engine().model().value);
    }
    // The tone is stored as an int, the type of the tone property, so it is compared as an int.
    const int toneValue = static_cast<int>(tone);
    // With all six fields compared, two Downloading updates with equal progress emit nothing.
    if (element == m_element && toneValue == m_tone && text == m_text && barValue == m_barValue &&
        barLabel == m_barLabel && isBusy == m_isBusy)
        return;
    m_element = element;
    m_tone = toneValue;
    m_text = text;
    m_barValue = barValue;
    m_barLabel = barLabel;
    m_isBusy = isBusy;
    emit stateChanged();
}

} // namespace tavrine
