import QtQuick
import QtQuick.Layouts
import QtTest
import Tavrine.Theme
import Tavrine.Components

Item {
    id: root
    width: 500
    height: 400

    Component {
        id: narrowRow
        RowLayout {
            width: 60
            spacing: 0
            property alias badge: badge
            TLOStatusBadge {
                id: badge
                tone: TLOStatusTone.Working
                text: "Transcrevendo a gravação de domingo à noite"
            }
            Item { Layout.fillWidth: true }
        }
    }
    Component {
        id: badgeComponent
        TLOStatusBadge {}
    }
    Component {
        id: messageComponent
        TLOMessage { width: 300 }
    }
    Component {
        id: cardComponent
        TLOCard {
            width: 400
            property alias inner: inner
            Rectangle { id: inner; implicitWidth: 50; implicitHeight: 30; Layout.fillWidth: true }
        }
    }

    TestCase {
        name: "CardMessageBadge"
        when: windowShown

        // Some items keep colours in 8 bits per channel: compare at that precision.
        function compareColors(actual, expected, message) {
            const same = Math.abs(actual.r - expected.r) <= 1 / 255 && Math.abs(actual.g - expected.g) <= 1 / 255
                && Math.abs(actual.b - expected.b) <= 1 / 255 && Math.abs(actual.a - expected.a) <= 1 / 255
            verify(same, message + ": " + actual + " != " + expected)
        }

        function test_badgeIsNeverCompressed() {
            const row = createTemporaryObject(narrowRow, root)
            const badge = row.badge
            const label = findChild(badge, "badgeText")
            verify(badge.width > row.width, "wider than its narrow container")
            compare(badge.width, badge.implicitWidth)
            compare(badge.implicitWidth, label.implicitWidth + 11 + 6 + 20)
            compare(label.width, label.implicitWidth)
            compare(label.lineCount, 1)
            verify(!label.truncated)
        }

        function test_badgeColours_data() {
            return [
                { tag: "neutral", tone: TLOStatusTone.Neutral, background: TLOColor.surface, stroke: TLOColor.border,
                  icon: TLOColor.textMuted, text: TLOColor.text, symbol: "circle" },
                { tag: "working", tone: TLOStatusTone.Working, background: TLOColor.surface,
                  stroke: TLOColor.accentDeep, icon: TLOColor.accent, text: TLOColor.text,
                  symbol: "arrow.triangle.2.circlepath" },
                { tag: "success", tone: TLOStatusTone.Success, background: TLOColor.accent, stroke: null,
                  icon: TLOColor.onAccent, text: TLOColor.onAccent, symbol: "checkmark.circle.fill" },
                { tag: "attention", tone: TLOStatusTone.Attention, background: TLOColor.danger, stroke: null,
                  icon: TLOColor.text, text: TLOColor.text, symbol: "exclamationmark.triangle.fill" },
            ]
        }

        function test_badgeColours(data) {
            const badge = createTemporaryObject(badgeComponent, root, { tone: data.tone, text: "Recebido" })
            const capsule = findChild(badge, "badgeCapsule")
            compareColors(capsule.color, data.background, "capsule")
            compare(capsule.radius, capsule.height / 2)
            if (data.stroke === null)
                compare(capsule.border.color.a, 0, "no outline")
            else
                compareColors(capsule.border.color, data.stroke, "outline")
            compareColors(findChild(badge, "badgeIcon").color, data.icon, "icon")
            compare(findChild(badge, "badgeIcon").name, data.symbol)
            compareColors(findChild(badge, "badgeText").color, data.text, "text")
            compare(badge.Accessible.name, "Recebido")
            compare(badge.Accessible.role, Accessible.StaticText)
        }

        function test_messageBorders_data() {
            return [
                { tag: "neutral", tone: TLOStatusTone.Neutral, border: TLOColor.border, icon: TLOColor.textMuted },
                { tag: "working", tone: TLOStatusTone.Working, border: TLOColor.border, icon: TLOColor.accent },
                { tag: "success", tone: TLOStatusTone.Success, border: TLOColor.border, icon: TLOColor.accent },
                { tag: "attention", tone: TLOStatusTone.Attention, border: TLOColor.danger, icon: TLOColor.danger },
            ]
        }

        function test_messageBorders(data) {
            const message = createTemporaryObject(messageComponent, root, { tone: data.tone, text: "Pronto." })
            const frame = findChild(message, "messageFrame")
            compareColors(frame.border.color, data.border, "border")
            compare(frame.border.width, 1)
            compareColors(frame.color, TLOColor.bg, "fill")
            compareColors(findChild(message, "messageIcon").color, data.icon, "icon")
        }

        function test_longMessageWrapsWithTheIconOnTheFirstLine() {
            const brief = createTemporaryObject(messageComponent, root, { text: "Pronto." })
            const lengthy = createTemporaryObject(messageComponent, root, {
                text: "O servidor recusou o envio porque o título já foi usado em outra gravação do mesmo dia. "
                    + "Confira o título e envie de novo." })
            verify(lengthy.implicitHeight > brief.implicitHeight * 2 - 24, "several lines tall")
            compare(lengthy.width, 300, "the width offered, not the text's")
            const icon = findChild(lengthy, "messageIcon")
            const briefIcon = findChild(brief, "messageIcon")
            compare(icon.y, briefIcon.y, "level with the first line however many lines follow")
            verify(icon.y >= 12 && icon.y + icon.height <= brief.height - 12)
        }

        function test_emptyMessageKeepsItsFrame() {
            const message = createTemporaryObject(messageComponent, root, { text: "" })
            verify(message.implicitHeight >= 24 + 15)
            verify(findChild(message, "messageIcon").visible)
            verify(findChild(message, "messageFrame").visible)
        }

        function test_messageIsReadAsItsText() {
            const message = createTemporaryObject(messageComponent, root,
                { tone: TLOStatusTone.Attention, text: "<b>Falhou</b> & parou" })
            compare(message.Accessible.name, "<b>Falhou</b> & parou")
            compare(message.Accessible.role, Accessible.StaticText)
            compare(message.objectName, "tlo.message")
            verify(findChild(message, "messageIcon").Accessible.ignored)
        }

        function test_cardFramesItsContent() {
            const card = createTemporaryObject(cardComponent, root)
            compare(card.implicitHeight, 30 + 48)
            const origin = card.inner.mapToItem(card, 0, 0)
            compare(origin.x, 24)
            compare(origin.y, 24)
            compare(card.inner.width, 400 - 48, "content that asks for the width gets all of it")
        }
    }
}
