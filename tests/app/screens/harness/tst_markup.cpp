#include "Presentation/MainSection.h"

#include "support/RecordingFixtures.h"
#include "support/TempHome.h"
#include "support/TestEngine.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

#include <QQuickItem>

namespace tavrine::test {

namespace {

// A file name and a title that would be drawn bold if any view read them as markup. A file
// name cannot hold a slash, so its tag stays unclosed, which rich text draws bold all the same.
const QString markupFile = QStringLiteral("<b>x<b>.mp4");
const QString markupTitle = QStringLiteral("<B>X</B>");

// Every text item in the window that shows `literal`: each must draw plain text, and unless
// the view may leave it out, at least one must be there.
void expectShownLiterally(const ScreenHarness &harness, const QString &literal, bool mustBeShown = true)
{
    int shown = 0;
    QList<QObject *> pending{harness.root()};
    while (!pending.isEmpty()) {
        QObject *object = pending.takeFirst();
        pending += object->children();
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems()) {
                if (child->parent() != object)
                    pending += child;
            }
        }
        const QMetaObject *meta = object->metaObject();
        if (meta->indexOfProperty("text") < 0 || meta->indexOfProperty("textFormat") < 0)
            continue;
        const QString text = object->property("text").toString();
        if (!text.contains(literal))
            continue;
        ++shown;
        QVERIFY2(object->property("textFormat").toInt() == Qt::PlainText,
                 qPrintable(QStringLiteral("%1 (%2) reads \"%3\" as markup")
                                .arg(object->objectName(), QString::fromLatin1(meta->className()), text)));
    }
    QVERIFY2(shown > 0 || !mustBeShown, qPrintable(literal + QStringLiteral(" is not shown")));
}

} // namespace

// Names and titles come from outside (a file on disk, what the user typed): every view shows
// them as they are, never as markup.
class TestMarkup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void todayAndHistoryAndPrompt();
    void transcriptSheet();

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<TestEngine> m_engine;
    QUuid m_sent;
};

void TestMarkup::initTestCase()
{
    m_home = std::make_unique<TempHome>();
    const LocalDay today = LocalDay::fromDate(QDateTime::currentDateTime());
    m_engine = std::make_unique<TestEngine>(today);
    m_engine->setModel(ModelState::Ready{});
    m_engine->updateSettings([](EngineSettings &s) { s.recordingsFolder = QUrl::fromLocalFile(QDir::homePath()); });

    Recording waiting = recording(TitleState::Pending{}, TranscriptionState::Done{}, SubmissionState::Waiting{}, today);
    waiting.fileURL = QUrl::fromLocalFile(QDir::homePath() + QLatin1Char('/') + markupFile);
    Recording sent = recording(TitleState::Provided{markupTitle}, TranscriptionState::Done{},
                               SubmissionState::Sent{SubmissionResult::new_}, today);
    sent.fileURL = QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/outro.mp4"));
    m_sent = sent.id;
    m_engine->transcripts.insert(sent.id, QStringLiteral("<i>texto</i>"));
    // Newest first: the sent one is the today screen's recording and the history's first row.
    m_engine->setRecordings({sent, waiting});
}

void TestMarkup::todayAndHistoryAndPrompt()
{
    {
        ScreenHarness harness(*m_engine);
        QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("TodayView"), {}, QSize(900, 700)));
        expectShownLiterally(harness, markupTitle);
    }
    {
        ScreenHarness harness(*m_engine);
        harness.context().setSection(MainSection::history);
        QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("RootView"), {}, QSize(900, 700)));
        expectShownLiterally(harness, markupFile);
        expectShownLiterally(harness, markupTitle);
    }
    {
        ScreenHarness harness(*m_engine);
        // The prompt describes the recording by its day and length; whatever it shows of the
        // file or a title must be plain text too.
        QVERIFY(harness.load(QStringLiteral("Tavrine.TitlePrompt"), QStringLiteral("TitlePromptWindow")));
        expectShownLiterally(harness, markupFile, false);
        expectShownLiterally(harness, markupTitle, false);
    }
}

void TestMarkup::transcriptSheet()
{
    ScreenHarness harness(*m_engine);
    harness.context().setSection(MainSection::history);
    QVERIFY(harness.load(QStringLiteral("Tavrine.Screens"), QStringLiteral("RootView"), {}, QSize(900, 700)));
    QVERIFY(harness.click(QStringLiteral("tlo.history.open")));
    QTRY_COMPARE(harness.text(QStringLiteral("tlo.transcript.text")), QStringLiteral("<i>texto</i>"));
    QCOMPARE(harness.find(QStringLiteral("tlo.transcript.text"))->property("textFormat").toInt(), int(Qt::PlainText));
    QCOMPARE(harness.text(QStringLiteral("tlo.transcript.title")), markupTitle);
    QCOMPARE(harness.find(QStringLiteral("tlo.transcript.title"))->property("textFormat").toInt(), int(Qt::PlainText));
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestMarkup)
#include "tst_markup.moc"
