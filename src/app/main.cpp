// The program's entry: the command line is read first, before anything
// needs a display (--help and --version answer and end at once); then one
// instance per user, which opens
// the project files named on the command line; a later launch hands its
// files to it and ends.

#include "app/E2EDriver.h"
#include "app/QuillmoorApp.h"
#include "app/SingleInstance.h"
#include "diagnostics/EventMonitor.h"
#include "diagnostics/SelfTestRunner.h"
#include "ui/theme/ApplicationLook.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QThreadPool>
#include <QDir>
#include <QIcon>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The files named on the command line (paths or file: URLs), as absolute paths.
QStringList fileArguments(const QStringList& arguments)
{
    QStringList files;
    for (const QString& argument : arguments) {
        const QString path = argument.startsWith(QLatin1String("file:")) ? QUrl(argument).toLocalFile() : argument;
        if (!path.isEmpty())
            files.append(QDir::current().absoluteFilePath(path));
    }
    return files;
}

// The command line's texts, translated in the context "main".
struct MainText {
    Q_DECLARE_TR_FUNCTIONS(main)
};

// The options Qt's GUI classes take out of the command line for themselves;
// the command line is read before they exist, so they are known here too,
// neither refused nor taken for files.
void addQtOptions(QCommandLineParser& parser)
{
    const auto hidden = [&parser](const QString& name, bool takesValue) {
        QCommandLineOption option(name);
        if (takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    };
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "display", "geometry",
                             "style", "stylesheet", "name", "title", "visual"})
        hidden(QString::fromLatin1(name), true);
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
        hidden(QString::fromLatin1(name), false);
}

// Reads the command line before any display is needed, so that --help and
// --version answer over ssh and in scripts. The exit status when the
// program is done already (it answered, or refused the line); none when it
// is to start, with the files it is to open.
std::optional<int> readCommandLine(int argc, char* argv[], QStringList& files)
{
    int coreArgc = argc;
    const QCoreApplication core(coreArgc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmoor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QM_VERSION));

    QCommandLineParser parser;
    // Qt's own options are single-dash words ("-platform offscreen").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(MainText::tr("Compose short motion-graphics videos."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), MainText::tr("Project files to open."),
                                 QStringLiteral("[files...]"));
    addQtOptions(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "quillmoor: %s\n\n%s", qPrintable(parser.errorText()), qPrintable(parser.helpText()));
        return 1;
    }
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(QCoreApplication::arguments()); // prints every option, and ends
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    files = fileArguments(parser.positionalArguments());
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList files;
    if (const std::optional<int> done = readCommandLine(argc, argv, files))
        return *done;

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
    // Both inert unless QM_STAGE_DEBUG or QM_STAGE_SELFTEST is "1".
    quillmoor.windowHooks().installDiagnosticsEventMonitor = [] { StageDiagnostics::installEventMonitor(); };
    quillmoor.windowHooks().runSelfTestIfRequested = [&quillmoor](WorkspaceContext& context) {
        StageDiagnostics::runSelfTestIfRequested(
            context, {StageDiagnostics::builtInGroups(), [&quillmoor] { quillmoor.documents().newDocument(); },
                      &quillmoor.assistant()});
    };
    quillmoor.launch(files);
    const int status = quillmoor.isQuitting() ? 0 : QApplication::exec();
    quillmoor.terminate();
    // Background work still under way (a preview render whose panel has
    // gone) ends while the application it may draw with is still there.
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
