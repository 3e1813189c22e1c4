#include "Engine/LoginItem.h"

namespace tavrine {

MainAppLoginItem::MainAppLoginItem(QString executable) : m_executable(std::move(executable)) {}
Result<void, QString> MainAppLoginItem::setEnabled(bool) { return {}; }
bool MainAppLoginItem::isEnabled() const { return false; }
QString MainAppLoginItem::entryPath() const { return {}; }
QString MainAppLoginItem::execValue(const QStringList &) { return {}; }
QByteArray MainAppLoginItem::entryContents() const { return {}; }

} // namespace tavrine
