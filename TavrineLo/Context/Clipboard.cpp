#include "Context/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tavrine {

// Clears the clipboard before setting the text, so only the plain text copied here remains.
void SystemClipboard::copyPlainText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace tavrine
