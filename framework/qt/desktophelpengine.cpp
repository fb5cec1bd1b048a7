// Help through the desktop: the file is handed over as a file URL, never through a shell.
#include "desktophelpengine.h"

#include "qtext.h"

#include "../afxmsgbox.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace fw {

bool DesktopHelpEngine::ShowContext(const std::string& helpFile, DWORD /*context*/) {
  // A desktop viewer knows nothing of contexts; it shows the file from its start.
  const QString path = QFile::decodeName(QByteArray::fromStdString(helpFile));
  if (!QFileInfo(path).isFile()) {
    const QString message =
        QStringLiteral("Die Hilfedatei \u201E%1\u201C wurde nicht gefunden.").arg(path);
    AfxMessageBox(ToAnsi(message), MB_OK | MB_ICONEXCLAMATION);
    return true;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace fw
