#include "platform/file/FileError.h"

#include <QFile>
#include <QFileInfo>

FileError::FileError(QString path, QFileDevice::FileError error, QString reason)
    : m_path(std::move(path)), m_error(error), m_reason(std::move(reason))
{
    m_what = description().toStdString();
}

QString FileError::description() const
{
    return QStringLiteral("The file \"%1\" could not be read: %2").arg(QFileInfo(m_path).fileName(), m_reason);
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
