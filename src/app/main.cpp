// The program's entry: one instance per user, which opens the project files
// named on the command line; a later launch hands its files to it and ends.

#include "app/E2EDriver.h"
#include "app/QuillmoorApp.h"
#include "app/SingleInstance.h"
#include "ui/theme/ApplicationLook.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

// The files named on the command line, as absolute paths; options are
// left to Qt.
QStringList fileArguments(const QStringList& arguments)
{
    QStringList files;
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        const QString path = argument.startsWith(QLatin1String("file:")) ? QUrl(argument).toLocalFile() : argument;
        if (!path.isEmpty())
            files.append(QDir::current().absoluteFilePath(path));
    }
    return files;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorvale"));
    QApplication::setApplicationName(QStringLiteral("Quillmoor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillmoor"));
    QApplication::setApplicationVersion(QStringLiteral(QM_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.quorvale.quillmoor"));
    application.setProperty("buildVersion", QStringLiteral(QM_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/AppIcon.svg")));
    // The program is dark throughout, whatever the desktop's colours.
    ApplicationLook::apply();

    const QStringList files = fileArguments(QApplication::arguments());
    SingleInstance instance;
    switch (instance.acquire()) {
    case SingleInstance::Role::primary:
        break;
    case SingleInstance::Role::secondary:
        // The running instance may still be starting: try for a few seconds.
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (instance.sendToPrimary(files, 1000))
                return 0;
            QThread::msleep(300);
        }
        std::fprintf(stderr, "quillmoor: another Quillmoor is running but does not answer\n");
        return 1;
    case SingleInstance::Role::failed:
        std::fprintf(stderr, "quillmoor: cannot start: %s\n", qPrintable(instance.failure()));
        return 1;
    }

    QuillmoorApp quillmoor(&instance);
    quillmoor.handleTerminationSignals();
    // Off unless a test asks for it through the environment.
    const std::unique_ptr<E2EDriver> driver = E2EDriver::startIfRequested(quillmoor);
    quillmoor.launch(files);
    const int status = quillmoor.isQuitting() ? 0 : QApplication::exec();
    quillmoor.terminate();
    return status;
}
