/*
 * Lets camera tests run without devices by having FFmpeg's lavfi input generate the picture and
 * the tone. The provider reads its lists, access answers and open count from a Settings block
 * shared with the test, which can change them after a session has taken the provider. openCamera()
 * and openMicrophone() turn a graph text into an open format context through openGenerated() and
 * wrap it in a DeviceReader. Two camera ids are special and make an open fail or yield sound.
 */
#pragma once

// Test support: a camera provider whose camera and microphone are generated
// sources, paced at real time, in place of devices.

#include "platform/capture/CameraProvider.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <cerrno>
#include <memory>
#include <vector>

namespace capturetest {

// Generated sources in place of devices, paced at real time.
inline AVFormatContext* openGenerated(const QString& graph)
{
    avdevice_register_all();
    AVFormatContext* context = nullptr;
    // lavfi takes the filter graph where a file name would go, and is found only after
    // avdevice_register_all(). On failure FFmpeg frees the context itself, so there is nothing to
    // release before the throw.
    if (avformat_open_input(&context, graph.toUtf8().constData(), av_find_input_format("lavfi"), nullptr) < 0)
        throw capture::CaptureOpenError{QStringLiteral("The test source did not open."), 0};
    return context;
}

class GeneratedProvider final : public capture::CameraProvider {
public:
    struct Settings {
        std::vector<capture::CaptureDevice> cameras{
            {QStringLiteral("cam0"), QStringLiteral("Test Camera"), QStringLiteral("v4l2")},
            {QStringLiteral("cam1"), QStringLiteral("Second Camera"), QStringLiteral("v4l2")}};
        std::vector<capture::CaptureDevice> microphones{
            {QStringLiteral("mic0"), QStringLiteral("Test Mic"), QStringLiteral("pulse")}};
        bool cameraAccess = true;
        bool microphoneAccess = true;
        int camerasOpened = 0;
    };
    explicit GeneratedProvider(std::shared_ptr<Settings> settings) : m_settings(std::move(settings)) {}

    std::vector<capture::CaptureDevice> cameras() override { return m_settings->cameras; }
    std::vector<capture::CaptureDevice> microphones() override { return m_settings->microphones; }
    bool cameraAccess() override { return m_settings->cameraAccess; }
    bool microphoneAccess() override { return m_settings->microphoneAccess; }
    std::unique_ptr<capture::DeviceReader> openCamera(const capture::CaptureDevice& camera) override
    {
        // Counted before the busy check, so refused opens count too.
        ++m_settings->camerasOpened;
        // Neither busy nor soundOnly is in the default camera list; a test that wants one has to
        // supply it.
        if (camera.id == QLatin1String("busy"))
            throw capture::CaptureOpenError{QStringLiteral("Test Camera could not be opened: Device or resource busy"),
                                            EBUSY};
        // A device that gives sound where a picture was asked for.
        const QString graph = camera.id == QLatin1String("soundOnly")
                                ? QStringLiteral("sine")
                                : QStringLiteral("testsrc2=size=320x240:rate=30,realtime");
        return std::make_unique<capture::DeviceReader>(openGenerated(graph), capture::DeviceReader::Kind::picture);
    }
    std::unique_ptr<capture::DeviceReader> openMicrophone(const capture::CaptureDevice&) override
    {
        auto reader = std::make_unique<capture::DeviceReader>(
            openGenerated(QStringLiteral("sine=frequency=440:sample_rate=48000,arealtime")),
            capture::DeviceReader::Kind::sound);
        reader->setSampleType(capture::CaptureSample::Type::microphone);
        return reader;
    }

private:
    std::shared_ptr<Settings> m_settings;
};

} // namespace capturetest
