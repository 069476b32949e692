/*
 * Looks both texts up at each call, so they follow the translators installed then.
 */
#include "ui/actions/RevealFile.h"

#include <QCoreApplication>

QString RevealFile::title()
{
    return QCoreApplication::translate("RevealFile", "Show in Folder");
}

QString RevealFile::tip()
{
    return QCoreApplication::translate("RevealFile", "Show this file in the file manager");
}
