#pragma once

// What camera recording needs of the system: the cameras and microphones,
// whether the user may open them, and their captures. Replaced in tests by
// generated sources.

#include "platform/capture/CaptureDevices.h"
#include "platform/capture/DeviceReader.h"

#include <memory>
#include <vector>

namespace capture {

class CameraProvider {
public:
    virtual ~CameraProvider() = default;

    virtual std::vector<CaptureDevice> cameras() = 0;
    virtual std::vector<CaptureDevice> microphones() = 0;
    // False only when the system refuses the user the devices (EACCES);
    // there is nobody to ask on Linux.
    virtual bool cameraAccess() = 0;
    virtual bool microphoneAccess() = 0;
    // The device's capture, not yet reading: pictures at the camera's
    // largest size up to 1920 × 1080 and up to 30 a second, sound as 48 kHz
    // stereo. Throw CaptureOpenError; `noStream` when the device opened but
    // gives nothing of its kind. May block: call off the GUI thread.
    virtual std::unique_ptr<DeviceReader> openCamera(const CaptureDevice& camera) = 0;
    virtual std::unique_ptr<DeviceReader> openMicrophone(const CaptureDevice& microphone) = 0;
};

// Video4Linux cameras and Pulse (else ALSA) microphones.
std::unique_ptr<CameraProvider> makeSystemCameraProvider();

} // namespace capture
