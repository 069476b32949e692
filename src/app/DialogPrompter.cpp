/*
 * Builds the sets of callbacks through which the document controller, the recovery offer and the
 * kept-recordings offer put questions to the user. Each message box runs with `exec()`, so the
 * caller waits for the answer while a nested event loop goes on delivering timers and events. The
 * lambdas capture nothing, so the returned sets can be copied and kept. Leaving a question without
 * choosing maps to the answer that changes nothing.
 */
#include "app/DialogPrompter.h"

#include "ui/controls/ChooserFolders.h"
#include "ui/controls/PlainText.h"
#include "workspace/FileRevealer.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Built at each call, so the text uses the translator installed at that moment.
const QString projectFilter()
{
    return QCoreApplication::translate("DialogPrompter", "Quillmoor Projects (*.quillmoor)");
}

} // namespace

namespace DialogPrompter {

void showError(const QString& message, const QString& details)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quillmoor"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(details);
    // QMessageBox by default detects rich text by itself, and these texts can carry file names or
    // error descriptions. Each box in this file passes through this call before it is shown.
    showAsPlainText(box);
    sizeAlertToText(box);
    box.exec();
}

// Fills the five callbacks the controller uses. The controller tests each before calling it and
// takes a missing question as a refusal.
DocumentController::Prompter documentPrompter()
{
    DocumentController::Prompter prompter;
    prompter.askToSaveChanges = [](const QString& name) {
        QMessageBox box(
            QMessageBox::Warning, QStringLiteral("Quillmoor"),
            QCoreApplication::translate("DialogPrompter", "Do you want to save the changes made to the document “%1”?")
                .arg(name),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QApplication::activeWindow());
        box.setInformativeText(
            QCoreApplication::translate("DialogPrompter", "Your changes will be lost if you don’t save them."));
        showAsPlainText(box);
        sizeAlertToText(box);
        // Only the label changes. The button stays the standard one, so `exec()` still returns
        // `QMessageBox::Discard` for the switch below.
        box.button(QMessageBox::Discard)->setText(QCoreApplication::translate("DialogPrompter", "Don’t Save"));
        box.setDefaultButton(QMessageBox::Save);
        switch (box.exec()) {
        case QMessageBox::Save:
            return DocumentController::SaveChoice::save;
        case QMessageBox::Discard:
            return DocumentController::SaveChoice::discard;
        // Cancel, Escape and closing the box all end here, since Cancel serves as the escape
        // button.
        default:
            return DocumentController::SaveChoice::cancel;
        }
    };
    prompter.askSavePath = [](const QString& suggested) -> std::optional<QString> {
        const QString path = QFileDialog::getSaveFileName(
            QApplication::activeWindow(), QCoreApplication::translate("DialogPrompter", "Save Project"), suggested,
            projectFilter());
        // A cancelled file dialog gives an empty string; `saveAs` takes the missing value as a
        // reason not to save.
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    prompter.askOpenPaths = [] {
        using ChooserFolders::Purpose;
        const QStringList paths = QFileDialog::getOpenFileNames(
            QApplication::activeWindow(), QCoreApplication::translate("DialogPrompter", "Open Project"),
            ChooserFolders::startFolder(Purpose::openProject), projectFilter());
        // Cancelling gives an empty list, which has no `front()` and leaves the remembered folder
        // as it was.
        if (!paths.isEmpty())
            ChooserFolders::remember(Purpose::openProject, paths.front());
        return paths;
    };
    prompter.confirmRevert = [](const QString& name) {
        QMessageBox box(
            QMessageBox::Warning, QStringLiteral("Quillmoor"),
            QCoreApplication::translate("DialogPrompter", "Revert “%1” to the last saved version?").arg(name),
            QMessageBox::Cancel, QApplication::activeWindow());
        // A custom button has no standard code for `exec()` to return, so its pointer is kept and
        // compared with `clickedButton()`. Escape presses Cancel, which makes the result false.
        QPushButton* revert =
            box.addButton(QCoreApplication::translate("DialogPrompter", "Revert"), QMessageBox::DestructiveRole);
        box.setInformativeText(
            QCoreApplication::translate("DialogPrompter", "The changes made since then will be lost."));
        showAsPlainText(box);
        sizeAlertToText(box);
        box.exec();
        return box.clickedButton() == revert;
    };
    prompter.showError = &showError;
    return prompter;
}

RecoveryPresenter::Hooks recoveryHooks()
{
    RecoveryPresenter::Hooks hooks;
    hooks.ask = [](const QString& message, const QString& informative) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillmoor"), message, QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.setInformativeText(informative);
        showAsPlainText(box);
        sizeAlertToText(box);
        QPushButton* recover =
            box.addButton(QCoreApplication::translate("DialogPrompter", "Recover"), QMessageBox::AcceptRole);
        QPushButton* discard =
            box.addButton(QCoreApplication::translate("DialogPrompter", "Discard"), QMessageBox::DestructiveRole);
        box.addButton(QCoreApplication::translate("DialogPrompter", "Decide Later"), QMessageBox::RejectRole);
        box.setDefaultButton(recover);
        box.exec();
        if (box.clickedButton() == recover)
            return RecoveryPresenter::Response::recover;
        if (box.clickedButton() == discard)
            return RecoveryPresenter::Response::discard;
        // Decide Later is the only button with the reject role, so Escape presses it. Work is
        // given up only by choosing Discard.
        return RecoveryPresenter::Response::decideLater;
    };
    hooks.alert = [](const QString& message, const QString& informative) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Quillmoor"), message, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setInformativeText(informative);
        showAsPlainText(box);
        sizeAlertToText(box);
        box.exec();
    };
    return hooks;
}

KeptRecordingsPresenter::Hooks keptRecordingHooks()
{
    using Response = KeptRecordingsPresenter::Response;
    KeptRecordingsPresenter::Hooks hooks;
    hooks.ask = [](const QString& message, const QString& informative, bool offerAdding) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Quillmoor"), message, QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.setInformativeText(informative);
        showAsPlainText(box);
        sizeAlertToText(box);
        QPushButton* add = nullptr;
        if (offerAdding)
            add = box.addButton(QCoreApplication::translate("DialogPrompter", "Add to Project"),
                                QMessageBox::AcceptRole);
        QPushButton* show =
            box.addButton(QCoreApplication::translate("DialogPrompter", "Show in Folder"), QMessageBox::ActionRole);
        QPushButton* close =
            box.addButton(QCoreApplication::translate("DialogPrompter", "Close"), QMessageBox::RejectRole);
        // When adding is not offered, `add` is null and Show in Folder becomes the default
        // instead.
        box.setDefaultButton(add ? add : show);
        box.setEscapeButton(close);
        box.exec();
        // `clickedButton()` can be null as well, so testing `add` first keeps two null pointers
        // from counting as Add to Project.
        if (add && box.clickedButton() == add)
            return Response::addToProject;
        if (box.clickedButton() == show)
            return Response::showInFolder;
        return Response::close;
    };
    hooks.reveal = [](const QString& path) {
        // The inner callback keeps no reference to `path` or to this call, so it does not matter
        // whether it runs at once or later.
        FileRevealer::reveal(path, [](const QString& message) {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Quillmoor"), message, QMessageBox::Ok,
                            QApplication::activeWindow());
            showAsPlainText(box);
            sizeAlertToText(box);
            box.exec();
        });
    };
    return hooks;
}

} // namespace DialogPrompter
