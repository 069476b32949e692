// Writes a seed corpus and a dictionary for the project-file fuzzer:
// a few project files made by the codec itself, and every key they hold, so
// the fuzzer starts from files in the current format. With a third folder,
// also seeds for the clipboard-paste fuzzer: a layer payload and a keyframe
// payload, each behind the byte that chooses its format.
//
//   make_fuzz_seeds <corpus-folder> <dictionary-file> [<clipboard-corpus-folder>]

#include "document/ProjectCodec.h"
#include "document/QMClipboard.h"
#include "platform/json/JsonWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <set>

namespace {

// Order matters while this project is put together: the folder exists before the clip that names
// its id, the clip before the video layer, and the first composition before the layer that nests
// it. main calls this twice, once for a project-file seed and once for the layers of the clipboard
// payloads, so a field filled in here can reach both corpora.
QMProject richProject()
{
    MediaFolder folder{.name = QStringLiteral("Footage"), .parentFolderID = std::nullopt};
    MediaAsset clip{.name = QStringLiteral("b.mov"),
                    .kind = MediaKind::video,
                    .path = QStringLiteral("/media/b.mov"),
                    .bookmark = QByteArray("bm"),
                    .duration = QMTime::fromSeconds(12.5),
                    .naturalSize = {1280, 720},
                    .frameRate = FrameRate::fps30,
                    .hasVideoTrack = true,
                    .hasAudioTrack = true,
                    .audioChannelCount = 2,
                    .audioSampleRate = 48000,
                    .folderID = folder.id};

    Layer video(QStringLiteral("b.mov"), LayerContent::video(clip.id),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(5)));
    // Opacity runs from 0 at zero seconds to 100 at one second, and only the second keyframe names
    // an interpolation mode and handles, so the seed holds both the defaulted and the explicit
    // form.
    video.transform.opacity.keyframes = {Keyframe(QMTime::zero, PropertyValue::fromDouble(0)),
                                         Keyframe(QMTime::fromSeconds(1), PropertyValue::fromDouble(100),
                                                  InterpolationMode::bezier, BezierHandles::smooth)};
    video.transform.position.keyframes = {Keyframe(QMTime::zero, PropertyValue::fromPoint({10, 20}))};
    video.markers = {Marker(QMTime::fromSeconds(1), QStringLiteral("Beat"))};
    Layer text(QStringLiteral("Title"), LayerContent::text(TextContent()),
               QMTimeRange(QMTime::zero, QMTime::fromSeconds(3)));
    Layer shape(QStringLiteral("Shape"), LayerContent::shape(ShapeContent()),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(3)));
    Layer solid(QStringLiteral("Solid"), LayerContent::solid(SolidContent(QMSize{1920, 1080})),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(3)));

    Composition comp = Composition::make({.name = QStringLiteral("Main")});
    comp.layers = CowVector<Layer>(std::vector<Layer>{text, shape, solid, video});
    comp.workArea = QMTimeRange(QMTime::zero, QMTime::fromSeconds(2));
    Layer clipOnTrack = video;
    // The copy still carries the id of the video layer in the first composition; a new one keeps
    // the two layers distinct within the project.
    clipOnTrack.id = QUuid::createUuid();
    Composition sequence = Composition::make({.name = QStringLiteral("Cut"), .editingMode = EditingMode::sequence});
    // The track id has to come from this very sequence. With no tracks the layer is left without
    // one, since front() on an empty list is undefined.
    clipOnTrack.trackID = sequence.tracks.empty() ? std::nullopt : std::optional(sequence.tracks.front().id);
    sequence.layers = CowVector<Layer>(std::vector<Layer>{clipOnTrack});
    // Refers to the first composition by id, which resolves because both compositions go into the
    // returned project.
    Layer nested(QStringLiteral("Main"), LayerContent::precomposition(comp.id),
                 QMTimeRange(QMTime::zero, QMTime::fromSeconds(2)));
    sequence.layers.push_back(nested);

    return QMProject::make({
        .name = QStringLiteral("Seed"),
        .compositions = CowVector<Composition>(std::vector<Composition>{comp, sequence}),
        .assets = {clip},
        .mediaFolders = {folder},
        .browseFolders = {BrowseFolder{.name = QStringLiteral("Desktop"),
                                       .path = QStringLiteral("/home/a/Desktop"),
                                       .bookmark = QByteArray("x")}},
    });
}

// Walks the JSON tree depth first and adds to the caller's set, so calls for several files build
// up one list without duplicates. Numbers, booleans, null and longer strings add nothing.
void collectKeys(const QJsonValue& value, std::set<QString>& keys)
{
    if (value.isObject()) {
        // A named copy gives begin() and end() the same object; two calls to toObject() would
        // yield iterators of different temporaries.
        const QJsonObject obj = value.toObject();
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            keys.insert(it.key());
            collectKeys(it.value(), keys);
        }
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            collectKeys(element, keys);
    } else if (value.isString() && value.toString().size() < 16) {
        keys.insert(value.toString()); // raw names of enumerations
    }
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The write is tried only if the file opened. It returns the number of bytes taken or -1, so a
    // short write counts as failure too.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <corpus-folder> <dictionary-file> [<clipboard-corpus-folder>]\n", argv[0]);
        return 2;
    }
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    // mkpath also makes missing parent folders and succeeds if the folder already exists.
    if (!QDir().mkpath(corpus.path()))
        return 1;

    // The order fixes the file names, seed-0 to seed-3. The last is the smallest JSON object and
    // adds no keys.
    const QByteArray files[] = {
        ProjectCodec::encode(richProject()),
        ProjectCodec::encode(QMProject::starter()),
        ProjectCodec::encode(QMProject::starter(CompositionPreset::defaultPreset(), EditingMode::sequence)),
        "{}",
    };
    std::set<QString> keys;
    int index = 0;
    for (const QByteArray& bytes : files) {
        if (!writeFile(corpus.filePath(QStringLiteral("seed-%1.quillmoor").arg(index++)), bytes))
            return 1;
        collectKeys(ProjectCodec::makeDecoder().parse(bytes), keys);
    }

    if (argc == 4) {
        const QDir clipboardCorpus(QString::fromLocal8Bit(argv[3]));
        if (!QDir().mkpath(clipboardCorpus.path()))
            return 1;
        const QMProject project = richProject();
        // Index 0 is the composition with the text, shape, solid and video layers, as richProject
        // lists it first. This reference points into project, which must outlive it.
        const Composition& composition = project.compositions[0];
        const QMClipboard::LayerPayload layers(
            std::vector<Layer>(composition.layers.begin(), composition.layers.end()), project.assets, QMTime::zero);
        const Layer& first = composition.layers[0];
        const QMClipboard::KeyframePayload keyframes(
            {QMClipboard::KeyframePayload::Entry(
                 QMClipboard::KeyframePayload::Channel::transform(LayerTransform::Channel::opacity),
                 first.transform.opacity.keyframes),
             QMClipboard::KeyframePayload::Entry(QMClipboard::KeyframePayload::Channel::effectParameter(
                                                     QStringLiteral("blur.gaussian"), QStringLiteral("radius")),
                                                 first.transform.opacity.keyframes)},
            QMTime::zero);
        // The paste harness takes the low bit of the first byte as the format, 0 for layers and 1
        // for keyframes, and the whole byte divided by 16 as the paste time, here 0 and 0.0625
        // seconds.
        const QByteArray payloads[] = {QByteArray(1, '\0') + JsonWriter::write(toJson(layers)),
                                       QByteArray(1, '\1') + JsonWriter::write(toJson(keyframes))};
        for (const QByteArray& bytes : payloads) {
            // The index runs on from the project seeds, so these become seed-4 and seed-5.
            if (!writeFile(clipboardCorpus.filePath(QStringLiteral("seed-%1").arg(index++)), bytes))
                return 1;
        }
    }

    QByteArray dictionary;
    // Each line is one quoted dictionary entry whose token includes the JSON quotes: the key name
    // becomes "\"name\"". Backslashes are doubled before quotes are escaped; the other way round
    // would double the backslashes just added.
    for (const QString& key : keys)
        dictionary += "\"\\\"" + key.toUtf8().replace("\\", "\\\\").replace("\"", "\\\"") + "\\\"\"\n";
    return writeFile(QString::fromLocal8Bit(argv[2]), dictionary) ? 0 : 1;
}
