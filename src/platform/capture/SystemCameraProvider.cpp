#include "platform/capture/CameraProvider.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace capture {

namespace {

// The largest size the camera offers up to 1920 × 1080; none when it lists
// no discrete sizes.
QSize bestCameraSize(const QString& device)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QSize best;
    v4l2_fmtdesc format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (format.index = 0; ::ioctl(fd, VIDIOC_ENUM_FMT, &format) == 0; ++format.index) {
        v4l2_frmsizeenum size{};
        size.pixel_format = format.pixelformat;
        for (size.index = 0; ::ioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE)
                break;
            const QSize offered(int(size.discrete.width), int(size.discrete.height));
            if (offered.width() <= 1920 && offered.height() <= 1080
                && qint64(offered.width()) * offered.height() > qint64(best.width()) * best.height())
                best = offered;
        }
    }
    ::close(fd);
    return best;
}

// Whether the system refuses the user the device node (no other refusal
// counts: a busy or missing device is a failure of its own later).
bool refused(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

class SystemCameraProvider final : public CameraProvider {
public:
    std::vector<CaptureDevice> cameras() override { return listCameras(); }
    std::vector<CaptureDevice> microphones() override { return listMicrophones(); }

    bool cameraAccess() override
    {
        const std::vector<CaptureDevice> found = cameras();
        // Nothing listed: no camera, which is told as such, not as a refusal.
        if (found.empty())
            return true;
        return std::any_of(found.begin(), found.end(),
                           [](const CaptureDevice& camera) { return !refused(camera.id); });
    }

    bool microphoneAccess() override
    {
        const std::vector<CaptureDevice> found = microphones();
        if (found.empty() || found.front().format == QLatin1String("pulse"))
            return true;
        // ALSA: the sound devices are the audio group's.
        const QStringList controls = QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("controlC*")});
        return controls.isEmpty() || !refused(QStringLiteral("/dev/snd/") + controls.front());
    }

    std::unique_ptr<DeviceReader> openCamera(const CaptureDevice& camera) override
    {
        std::vector<std::pair<QString, QString>> options{{QStringLiteral("framerate"), QStringLiteral("30")},
                                                         // One clock with the sound server's.
                                                         {QStringLiteral("ts"), QStringLiteral("mono2abs")}};
        if (const QSize size = bestCameraSize(camera.id); !size.isEmpty())
            options.emplace_back(QStringLiteral("video_size"),
                                 QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        return std::make_unique<DeviceReader>(openCaptureDevice(camera, options), DeviceReader::Kind::picture);
    }

    std::unique_ptr<DeviceReader> openMicrophone(const CaptureDevice& microphone) override
    {
        auto reader = std::make_unique<DeviceReader>(openCaptureDevice(microphone, {}), DeviceReader::Kind::sound);
        reader->setSampleType(CaptureSample::Type::microphone);
        return reader;
    }
};

} // namespace

std::unique_ptr<CameraProvider> makeSystemCameraProvider()
{
    return std::make_unique<SystemCameraProvider>();
}

} // namespace capture
