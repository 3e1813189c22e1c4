import QtQuick
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 500
    height: 400

    Component {
        id: listComponent
        TLOStepList { width: 400 }
    }

    TestCase {
        name: "TLOStepList"
        when: windowShown

        // Some items keep colours in 8 bits per channel: compare at that precision.
        function compareColors(actual, expected, message) {
            const same = Math.abs(actual.r - expected.r) <= 1 / 255 && Math.abs(actual.g - expected.g) <= 1 / 255
                && Math.abs(actual.b - expected.b) <= 1 / 255 && Math.abs(actual.a - expected.a) <= 1 / 255
            verify(same, message + ": " + actual + " != " + expected)
        }

        function rowOf(list, index) { return findChild(list, "stepRows").itemAt(index) }

        function test_row_data() {
            return [
                { tag: "current with a fraction",
                  step: TLOSteps.make("Transcrevendo", TLOStepState.Current, 0.42, false),
                  indicator: "currentIndicator", semibold: true, muted: false, percent: "42%", bar: "determinate",
                  label: "Transcrevendo, em andamento, 42%" },
                { tag: "current and busy",
                  step: TLOSteps.make("Transcrevendo", TLOStepState.Current, null, true),
                  indicator: "currentIndicator", semibold: true, muted: false, percent: "", bar: "indeterminate",
                  label: "Transcrevendo, em andamento" },
                { tag: "current, neither",
                  step: TLOSteps.make("Enviando", TLOStepState.Current, null, false),
                  indicator: "currentIndicator", semibold: true, muted: false, percent: "", bar: "",
                  label: "Enviando, em andamento" },
                { tag: "done with a fraction",
                  step: TLOSteps.make("Gravação encontrada", TLOStepState.Done, 0.5, false),
                  indicator: "doneIndicator", semibold: false, muted: false, percent: "", bar: "",
                  label: "Gravação encontrada, concluído" },
                { tag: "failed with a fraction",
                  step: TLOSteps.make("Transcrevendo", TLOStepState.Failed, 0.3, true),
                  indicator: "failedIndicator", semibold: false, muted: false, percent: "", bar: "",
                  label: "Transcrevendo, precisa de atenção" },
                { tag: "pending",
                  step: TLOSteps.make("Recebido pelo servidor", TLOStepState.Pending, null, false),
                  indicator: "pendingIndicator", semibold: false, muted: true, percent: "", bar: "",
                  label: "Recebido pelo servidor, aguardando" },
            ]
        }

        function test_row(data) {
            const list = createTemporaryObject(listComponent, root, { steps: [data.step] })
            const row = rowOf(list, 0)
            verify(row)

            for (const name of ["doneIndicator", "currentIndicator", "pendingIndicator", "failedIndicator"])
                compare(findChild(row, name).visible, name === data.indicator, name)

            const title = findChild(row, "stepTitle")
            compare(title.text, data.step.title)
            compare(title.font.family,
                    TLOFont.body(14, data.semibold ? TLOFont.SemiBold : TLOFont.Regular).family)
            compareColors(title.color, data.muted ? TLOColor.textMuted : TLOColor.text, "title colour")

            const percent = findChild(row, "stepPercent")
            compare(percent.visible, data.percent !== "")
            if (data.percent !== "") {
                compare(percent.text, data.percent)
                compareColors(percent.color, TLOColor.accent, "percentage colour")
            }

            const bar = findChild(row, "stepBar")
            compare(bar.visible, data.bar !== "")
            if (data.bar !== "") {
                compare(bar.indeterminate, data.bar === "indeterminate")
                verify(bar.width <= 240)
                verify(bar.Accessible.ignored)
                if (data.bar === "determinate")
                    fuzzyCompare(findChild(bar, "fill").width, bar.width * data.step.progress, 0.001)
            }

            compare(row.Accessible.role, Accessible.StaticText)
            compare(row.Accessible.name, data.label)
        }

        function test_rowsFollowTheListOrder() {
            const list = createTemporaryObject(listComponent, root, { steps: [
                TLOSteps.make("Gravação encontrada", TLOStepState.Done, null, false),
                TLOSteps.make("Transcrevendo", TLOStepState.Current, 0.45, false),
                TLOSteps.make("Enviando", TLOStepState.Pending, null, false),
            ] })
            compare(findChild(list, "stepRows").count, 3)
            let lastY = -1
            for (let i = 0; i < 3; ++i) {
                const row = rowOf(list, i)
                verify(row.y > lastY)
                if (i > 0)
                    compare(row.y - (rowOf(list, i - 1).y + rowOf(list, i - 1).height), 12)
                lastY = row.y
            }
            compare(findChild(rowOf(list, 2), "stepTitle").text, "Enviando")
        }

        function test_percentageKeepsItsWidth() {
            const list = createTemporaryObject(listComponent, root, { steps: [
                TLOSteps.make("Transcrevendo", TLOStepState.Current, 0.11, false) ] })
            const percent = findChild(rowOf(list, 0), "stepPercent")
            const narrowDigits = percent.width
            list.steps = [ TLOSteps.make("Transcrevendo", TLOStepState.Current, 0.88, false) ]
            compare(findChild(rowOf(list, 0), "stepPercent").width, narrowDigits)
        }

        function test_emptyListStillNamesItsGroup() {
            const list = createTemporaryObject(listComponent, root, { steps: [], groupLabel: "Etapas da gravação" })
            compare(findChild(list, "stepRows").count, 0)
            compare(list.implicitHeight, 0)
            compare(list.Accessible.role, Accessible.Grouping)
            compare(list.Accessible.name, "Etapas da gravação")
        }

        // View models hand the list a QVariantList of TLOStep values built in C++ (cppSteps,
        // set by the test's setup); the rows read them as the values made in QML.
        function test_stepsFromCpp() {
            const list = createTemporaryObject(listComponent, root, { steps: cppSteps })
            compare(findChild(list, "stepRows").count, 3)
            const current = rowOf(list, 1)
            compare(findChild(current, "stepTitle").text, "Transcrevendo")
            verify(findChild(current, "currentIndicator").visible)
            compare(findChild(current, "stepPercent").text, "45%")
            compare(current.Accessible.name, "Transcrevendo, em andamento, 45%")
            verify(findChild(rowOf(list, 0), "doneIndicator").visible)
            const busy = rowOf(list, 2)
            verify(findChild(busy, "failedIndicator").visible)
            verify(!findChild(busy, "stepBar").visible)
            compare(busy.Accessible.name, "Enviando, precisa de atenção")
        }

        function test_defaultGroupLabel() {
            const list = createTemporaryObject(listComponent, root)
            compare(list.Accessible.name, "Etapas")
        }
    }
}
