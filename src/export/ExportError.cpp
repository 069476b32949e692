/*
 * Builds the text of an export failure from its kind and message. The text is made once at
 * construction for what() and again on each call of description().
 */
#include "export/ExportError.h"

#include <QCoreApplication>

// m_what is built by description(), which reads m_kind and m_message, so both must stay declared
// before it in the class.
ExportError::ExportError(Kind kind, QString message)
    : m_kind(kind), m_message(std::move(message)), m_what(description().toStdString())
{
}

QString ExportError::description() const
{
    switch (m_kind) {
    case Kind::readerFailed:
        return QCoreApplication::translate("ExportError", "Reading the composition failed. %1").arg(m_message);
    case Kind::writerFailed:
        return QCoreApplication::translate("ExportError", "Writing the output file failed. %1").arg(m_message);
    case Kind::nothingToRender:
        return QCoreApplication::translate("ExportError", "The composition has nothing to export.");
    case Kind::cancelled:
        return QCoreApplication::translate("ExportError", "The export was cancelled.");
    }
    return {};
}
