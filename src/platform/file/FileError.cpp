#include "platform/file/FileError.h"

#include <QFile>
#include <QFileInfo>

FileError::FileError(QString path, QFileDevice::FileError error, QString reason, Operation operation)
    : m_path(std::move(path)), m_error(error), m_reason(std::move(reason)), m_operation(operation)
{
    m_what = description().toStdString();
}

QString FileError::description() const
{
    const QString name = QFileInfo(m_path).fileName();
    switch (m_operation) {
    case Operation::read:
        break;
    case Operation::write:
        return QStringLiteral("The file \"%1\" could not be saved: %2").arg(name, m_reason);
    case Operation::copy:
        return QStringLiteral("The file \"%1\" could not be copied: %2").arg(name, m_reason);
    case Operation::createFolder:
        return QStringLiteral("The folder \"%1\" could not be created: %2").arg(name, m_reason);
    }
    return QStringLiteral("The file \"%1\" could not be read: %2").arg(name, m_reason);
}

const char* FileError::what() const noexcept
{
    return m_what.c_str();
}

namespace files {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, file.error(), file.errorString());
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, file.error(), file.errorString());
    return content;
}

} // namespace files
