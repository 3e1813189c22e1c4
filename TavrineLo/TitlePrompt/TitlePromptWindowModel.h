#pragma once

#include "Context/ContextViewModel.h"
#include "TitlePrompt/TitlePromptModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// What the title-prompt window shows: the form's model for the recording the router names, or
// nothing when no recording waits for its title. The model is kept while the same recording
// is shown and replaced by a fresh one when another recording takes its place; the window
// builds a new form for each model. Follows the engine and the router; carries the form's
// commands, which end the form when they succeed. Main thread only.
class TitlePromptWindowModel : public tavrine::ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Null when no recording is to be shown.
    Q_PROPERTY(tavrine::TitlePromptModel *model READ model NOTIFY modelChanged)

public:
    using ContextViewModel::ContextViewModel;
    ~TitlePromptWindowModel() override;

    [[nodiscard]] TitlePromptModel *model() const { return m_model; }

    // The confirm button: the model's confirm; when the engine accepts, the form is done.
    Q_INVOKABLE void confirm();
    // "Não é tavrine": the recording is ignored and the form is done.
    Q_INVOKABLE void notTavrine();
    // The form is finished: the router's target is cleared, and the window closes when no
    // recording waits for its title any more (otherwise the next one is shown).
    Q_INVOKABLE void done();

signals:
    void modelChanged();

private:
    // Coalesces the engine's and the router's signals into one refresh after the current
    // event, so a form is never replaced while its own button handler is still running.
    void scheduleRefresh();
    void connectContext(AppContext &context) override;
    // At once on a new context: the window's first frame shows the form.
    void refresh() override;

    QPointer<TitlePromptModel> m_model;
    bool m_refreshScheduled = false;
    // The shown form has finished: a second press that arrives before the next form is shown
    // (a double click, Return pressed twice) must not act on the finished recording again.
    bool m_finished = false;
};

} // namespace tavrine
