// Help through the desktop: the file is handed over as a file URL, never through a shell.
#include "desktophelpengine.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace fw {

HelpOutcome DesktopHelpEngine::ShowContext(const std::string& helpFile, DWORD /*context*/) {
  // A desktop viewer knows nothing of contexts; it shows the file from its start.
  const QString path = QFile::decodeName(QByteArray::fromStdString(helpFile));
  if (!QFileInfo(path).isFile())
    return HelpOutcome::FileMissing;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? HelpOutcome::Shown
                                                              : HelpOutcome::CannotStart;
}

} // namespace fw
