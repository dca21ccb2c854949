// The desktop's trash through Qt Core, which keeps to the freedesktop.org
// rules: the home trash, or the trash at the top of the file's volume.
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>

#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace platform {

bool MoveToTrash(const std::string& path, std::string& trash, SystemError& error) {
    QString inTrash;
    errno = 0;
    if (!QFile::moveToTrash(QString::fromStdString(path), &inTrash)) {
        // Qt gives no reason; the last system error, if it set one.
        error = {Operation::Trash, path, {errno != 0 ? errno : ENOTSUP, std::system_category()}};
        return false;
    }
    // The file is in <trash>/files/<name>.
    trash = QFileInfo(QFileInfo(inTrash).absolutePath()).absolutePath().toStdString();
    return true;
}

}  // namespace platform
