#include "app/system_reason.h"

#include <QCoreApplication>
#include <cerrno>

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("app::SystemReason", text);
}

}  // namespace

QString SystemReason(int error, bool writing) {
  switch (error) {
    case ENOENT:
      return writing ? Tr("такой папки нет") : Tr("такого файла нет");
    case EACCES:
    case EPERM:
      return writing ? Tr("нет прав на запись") : Tr("нет прав на чтение");
    case EISDIR:
      return Tr("это папка, а не файл");
    case ENOTDIR:
      return Tr("в пути есть не папка");
    case ENAMETOOLONG:
      return Tr("слишком длинное имя");
    case ELOOP:
      return Tr("слишком много символических ссылок");
    case EIO:
      return Tr("ошибка ввода-вывода");
    case ENOMEM:
      return Tr("недостаточно памяти");
    case ENOSPC:
      return Tr("на диске нет места");
    case EDQUOT:
      return Tr("превышена дисковая квота");
    case EROFS:
      return Tr("диск только для чтения");
    case 0:
      return writing ? Tr("ошибка записи") : Tr("ошибка чтения");
    default:
      return Tr("ошибка системы %1").arg(error);
  }
}

}  // namespace app
