// libFuzzer harness for reading project files. Any bytes must either read as
// a project or fail with ProjectCodecError; nothing else may escape, crash,
// hang or trip a sanitizer. A project that reads must also save, and the
// saved file must read back as the same project with the save's stamps.
// Reading straight from the text must agree with reading through
// QJsonDocument's tree: the same JSON where the tape takes the text, and the
// same project or the same error from the codec.

#include "document/ProjectCodec.h"
#include "platform/json/JsonTape.h"

#include <QJsonDocument>

#include <cmath>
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

void compareWithTheTree(const QByteArray& bytes)
{
    json::Tape tape;
    if (tape.parse(QByteArrayView(bytes))) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            fail("the tape takes text QJsonDocument refuses:", error.errorString());
        const json::Value tree = document.isArray() ? json::Value(document.array()) : json::Value(document.object());
        if (!json::sameJson(json::Value(tape, 0), tree))
            fail("the tape reads other JSON than QJsonDocument");
    }
}

QString outcomeOf(QMProject (*read)(const QByteArray&), const QByteArray& bytes, QMProject& project)
{
    try {
        project = read(bytes);
        return {};
    } catch (const ProjectCodecError& error) {
        return QString::number(int(error.kind())) + QLatin1String(": ") + error.description();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    compareWithTheTree(bytes);

    QMProject project, throughTree;
    const QString error = outcomeOf(ProjectCodec::decode, bytes, project);
    const QString treeError = outcomeOf(ProjectCodec::decodeThroughTree, bytes, throughTree);
    if (error != treeError)
        fail("reading straight and through the tree fail differently:", error + QLatin1String(" / ") + treeError);
    if (!error.isEmpty())
        return 0;
    // What a file leaves out is made anew on each reading.
    if (std::abs(project.createdAt.msecsTo(throughTree.createdAt)) < 60000)
        throughTree.createdAt = project.createdAt;
    if (std::abs(project.modifiedAt.msecsTo(throughTree.modifiedAt)) < 60000)
        throughTree.modifiedAt = project.modifiedAt;
    if (!bytes.contains(json::uuidText(project.id).toLatin1())
        && !bytes.toUpper().contains(json::uuidText(project.id).toLatin1()))
        throughTree.id = project.id;
    // So are the default tracks of a sequence that names none.
    const auto isInText = [&bytes](const QUuid& id) {
        const QByteArray text = json::uuidText(id).toLatin1();
        return bytes.contains(text) || bytes.toUpper().contains(text);
    };
    if (throughTree.compositions.size() == project.compositions.size()) {
        for (std::size_t c = 0; c < project.compositions.size(); ++c) {
            Composition tree = throughTree.compositions.at(c);
            const auto& tracks = project.compositions.at(c).tracks;
            for (std::size_t t = 0; t < tracks.size() && t < tree.tracks.size(); ++t) {
                if (!isInText(tracks[t].id))
                    tree.tracks[t].id = tracks[t].id;
            }
            throughTree.compositions.replace(c, std::move(tree));
        }
    }
    if (!(throughTree == project))
        fail("reading straight and through the tree give different projects");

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
