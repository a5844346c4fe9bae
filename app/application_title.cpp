#include "app/application_title.h"

#include <QFileInfo>

namespace app {

QString ApplicationTitle(const QString& executablePath) {
  QString name = QFileInfo(executablePath).fileName();
  name = name.left(name.indexOf(QLatin1Char('.')));  // the whole name when it has no point
  if (name.isEmpty()) {
    return name;
  }
  return name.left(1) + name.mid(1).toLower();
}

}  // namespace app
