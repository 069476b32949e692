/*
 * Turns a message into one UTF-8 line and flushes it to stderr at once.
 */
#include "platform/log/SystemLog.h"

#include <cstdio>

namespace SystemLog {

void write(const QString& message)
{
    QByteArray line = message.toUtf8();
    line.append('\n');
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace SystemLog
