// libFuzzer harness for reading project files. Any bytes must either read as
// a project or fail with ProjectCodecError; nothing else may escape, crash,
// hang or trip a sanitizer. A project that reads must also save, and the
// saved file must read back as the same project with the save's stamps.

#include "document/ProjectCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& detail = {})
{
    std::fprintf(stderr, "%s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QMProject project;
    try {
        project = ProjectCodec::decode(bytes);
    } catch (const ProjectCodecError&) {
        return 0;
    }

    QByteArray saved;
    try {
        saved = ProjectCodec::encode(project);
    } catch (const JsonWriteError& error) {
        fail("a project that was read cannot be saved:", error.description());
    }
    QMProject reread;
    try {
        reread = ProjectCodec::decode(saved);
    } catch (const ProjectCodecError& error) {
        fail("a saved project cannot be read:", error.description());
    }
    project.formatVersion = reread.formatVersion;
    project.appVersion = reread.appVersion;
    project.modifiedAt = reread.modifiedAt;
    if (!(reread == project))
        fail("a saved project reads back changed:", QString::fromUtf8(saved.left(2000)));
    return 0;
}
