/*
 * Builds and shows a single about panel. The panel deletes itself when closed, which empties the
 * QPointer that tracks it, so show() builds a new one the next time and otherwise raises the one
 * already open. The picture comes from icon(), and the icon and version rows are left out when
 * there is nothing to put in them.
 */
#include "workspace/help/MenuAboutPanel.h"

#include "ui/theme/Theme.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<QDialog>& aboutPanelInstance()
{
    static QPointer<QDialog> instance;
    return instance;
}

QDialog* makeAboutPanel()
{
    auto* dialog = new QDialog;
    // Without this a closed panel would only be hidden, and show() would bring back the same one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("aboutPanel"));
    // A free function has no tr() of its own, so the translation context is named by hand.
    dialog->setWindowTitle(QCoreApplication::translate("AboutPanelPresenter", "About Quillmoor"));

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(QMTheme::PixelSpacing::xxLarge, QMTheme::PixelSpacing::xLarge,
                               QMTheme::PixelSpacing::xxLarge, QMTheme::PixelSpacing::large);
    layout->setSpacing(QMTheme::PixelSpacing::small);

    const QIcon icon = AboutPanelPresenter::icon();
    if (!icon.isNull()) {
        auto* picture = new QLabel;
        picture->setObjectName(QStringLiteral("aboutIcon"));
        picture->setPixmap(icon.pixmap(QMTheme::Metrics::Welcome::aboutIcon, QMTheme::Metrics::Welcome::aboutIcon));
        picture->setAlignment(Qt::AlignCenter);
        layout->addWidget(picture);
    }

    auto* name = new QLabel(QStringLiteral("Quillmoor"));
    name->setObjectName(QStringLiteral("aboutName"));
    name->setFont(QMTheme::systemFont(14, QFont::Bold));
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);

    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty()) {
        auto* versionLabel = new QLabel(QCoreApplication::translate("AboutPanelPresenter", "Version %1").arg(version));
        versionLabel->setObjectName(QStringLiteral("aboutVersion"));
        versionLabel->setAlignment(Qt::AlignCenter);
        layout->addWidget(versionLabel);
    }

    auto* credits = new QLabel(QCoreApplication::translate("AboutPanelPresenter", "Made by Quorvale."));
    credits->setObjectName(QStringLiteral("aboutCredits"));
    credits->setFont(QMTheme::Typography::label());
    QPalette palette = credits->palette();
    // Labels draw their text in the WindowText role, so the placeholder colour is put there;
    // palette is a copy and has to be set back on the label.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    credits->setPalette(palette);
    credits->setAlignment(Qt::AlignCenter);
    layout->addWidget(credits);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->setCenterButtons(true);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    // The dialog takes the size its rows need and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return dialog;
}

} // namespace

QIcon AboutPanelPresenter::icon()
{
    const QString resource = QString::fromLatin1(iconResource);
    // A QIcon made from a file name can be non-null even when the file is missing, so the file is
    // looked for first.
    if (QFile::exists(resource)) {
        const QIcon fromResource(resource);
        if (!fromResource.isNull())
            return fromResource;
    }
    return QApplication::windowIcon();
}

void AboutPanelPresenter::show()
{
    QPointer<QDialog>& instance = aboutPanelInstance();
    if (!instance)
        instance = makeAboutPanel();
    instance->show();
    instance->raise();
    instance->activateWindow();
}

QDialog* AboutPanelPresenter::panel()
{
    return aboutPanelInstance().data();
}
