/*
 * Rethrows the exception being handled and picks its text by type, so a single catch-all at the
 * call site is enough.
 */
#include "document/ErrorDescription.h"

#include "document/ProjectCodecError.h"
#include "platform/file/FileError.h"
#include "platform/json/DecodeError.h"
#include "platform/json/JsonWriter.h"

#include <QCoreApplication>

#include <exception>

QString describeCurrentException()
{
    try {
        // With no exception in flight, a bare throw calls std::terminate.
        throw;
    } catch (const FileError& error) {
        return error.description();
    } catch (const ProjectCodecError& error) {
        return error.description();
    } catch (const JsonWriteError& error) {
        return error.description();
    } catch (const DecodeError& error) {
        return error.description();
    } catch (const std::exception& error) {
        // Handlers are tried in order, so the general ones must stay last.
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QCoreApplication::translate("ErrorDescription", "An unknown error occurred.");
    }
}
