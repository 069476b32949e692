#include "platform/image/StillImageReader.h"

#include "platform/file/RegularFile.h"
#include "platform/image/Pixel.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <libheif/heif.h>
#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

namespace imaging {

// Named, so that a batched (unity) build meets no other file's helpers.
namespace stillread {
namespace {

enum class Orientation { apply, ignore };

bool acceptableSize(double width, double height)
{
    return width > 0 && height > 0 && width <= maximumBitmapSide && height <= maximumBitmapSide
        && width * height <= double(maximumBitmapPixels);
}

// Decoded pixels as the pipeline wants them: the working format, and sRGB
// values when the file tagged them with another colour space.
QImage inWorkingFormat(QImage image)
{
    if (image.isNull())
        return {};
    // In place where the formats allow it (opaque 32-bit pixels only change
    // their label), instead of a second full-size bitmap.
    image.convertTo(workingFormat);
    if (image.isNull() || image.format() != workingFormat)
        return {};
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

// ---- Qt's image readers

// Qt refuses any decode above its own allocation limit (256 MB by default),
// which would refuse pictures the pipeline accepts. Our size check comes
// first, so the limit only has to let through the largest accepted picture,
// decoded at up to 8 bytes a pixel.
void allowLargestAcceptedPicture()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const int needed = int((maximumBitmapPixels * 8) >> 20);
        if (QImageReader::allocationLimit() < needed)
            QImageReader::setAllocationLimit(needed);
    });
}

QImage readWithQt(QFile& file, Orientation orientation)
{
    allowLargestAcceptedPicture();
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    // Vector files are drawn at a chosen size by the vector rasteriser, never
    // at whatever size this reader would pick.
    if (format.isEmpty() || format.startsWith("svg"))
        return {};
    const QSize declared = reader.size();
    if (!declared.isValid() || !acceptableSize(declared.width(), declared.height()))
        return {};
    reader.setAutoTransform(orientation == Orientation::apply);
    QImage image;
    if (!reader.read(&image))
        return {};
    return inWorkingFormat(std::move(image));
}

// ---- HEIF

int64_t heifPosition(void* file)
{
    return static_cast<QFile*>(file)->pos();
}

int heifRead(void* data, size_t size, void* file)
{
    auto* device = static_cast<QFile*>(file);
    auto* out = static_cast<char*>(data);
    while (size > 0) {
        const qint64 got = device->read(out, qint64(size));
        if (got <= 0)
            return 1;
        out += got;
        size -= size_t(got);
    }
    return 0;
}

int heifSeek(int64_t position, void* file)
{
    return static_cast<QFile*>(file)->seek(position) ? 0 : 1;
}

heif_reader_grow_status heifWaitForSize(int64_t size, void* file)
{
    return size <= static_cast<QFile*>(file)->size() ? heif_reader_grow_status_size_reached
                                                     : heif_reader_grow_status_size_beyond_eof;
}

const heif_reader heifFileReader = {1, heifPosition, heifRead, heifSeek, heifWaitForSize};

struct HeifContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct HeifImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct HeifOptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

bool isHeif(const QByteArray& head)
{
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    const heif_filetype_result kind =
        heif_check_filetype(reinterpret_cast<const uint8_t*>(head.constData()), int(head.size()));
    return kind == heif_filetype_yes_supported || kind == heif_filetype_yes_unsupported;
}

QImage readHeif(QFile& file, Orientation orientation)
{
    // Registers the decoders once, before any thread makes a context; kept
    // for the life of the process.
    static std::once_flag initialised;
    std::call_once(initialised, [] { heif_init(nullptr); });
    const std::unique_ptr<heif_context, HeifContextFree> context(heif_context_alloc());
    if (!context)
        return {};
    heif_context_set_maximum_image_size_limit(context.get(), maximumBitmapSide);
    if (heif_context_read_from_reader(context.get(), &heifFileReader, &file, nullptr).code != heif_error_Ok)
        return {};
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image_handle, HeifHandleRelease> handle(rawHandle);
    if (!acceptableSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())))
        return {};

    const std::unique_ptr<heif_decoding_options, HeifOptionsFree> options(heif_decoding_options_alloc());
    if (!options)
        return {};
    // Rotation and mirroring are applied unless asked not to.
    options->ignore_transformations = orientation == Orientation::ignore ? 1 : 0;
    options->convert_hdr_to_8bit = 1;
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get())
            .code
        != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image, HeifImageRelease> image(rawImage);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    const int bits = heif_image_get_bits_per_pixel(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane || !acceptableSize(width, height) || bits != (alpha ? 32 : 24))
        return {};
    const QImage::Format format = !alpha ? QImage::Format_RGB888
                                : heif_image_is_premultiplied_alpha(image.get())
                                    ? QImage::Format_RGBA8888_Premultiplied
                                    : QImage::Format_RGBA8888;
    // A view of libheif's plane; the conversion copies it out.
    return inWorkingFormat(QImage(plane, width, height, stride, format));
}

// ---- PDF

void quietPoppler()
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, {}); });
}

QImage readPdfFirstPage(QFile& file)
{
    quietPoppler();
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(&file);
    if (!document || document->isLocked() || document->numPages() < 1)
        return {};
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return {};
    // One pixel per point.
    const QSizeF points = page->pageSizeF();
    if (!std::isfinite(points.width()) || !std::isfinite(points.height())
        || !acceptableSize(std::ceil(points.width()), std::ceil(points.height())))
        return {};
    // The page is artwork placed over other layers, so what it leaves
    // unpainted stays transparent instead of becoming white paper.
    document->setRenderHint(Poppler::Document::IgnorePaperColor);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    QImage rendered = page->renderToImage(72.0, 72.0);
    if (rendered.isNull() || !acceptableSize(rendered.width(), rendered.height()))
        return {};
    return inWorkingFormat(std::move(rendered));
}

QImage readStill(const QString& path, Orientation orientation)
{
    QFile file;
    if (!files::openRegularFile(path, file))
        return {};
    const QByteArray head = file.peek(64);
    if (head.startsWith("%PDF-"))
        return readPdfFirstPage(file);
    if (isHeif(head))
        return readHeif(file, orientation);
    return readWithQt(file, orientation);
}

} // namespace
} // namespace stillread

QImage readStillImageUpright(const QString& path)
{
    return stillread::readStill(path, stillread::Orientation::apply);
}

QImage readStillImageAsStored(const QString& path)
{
    return stillread::readStill(path, stillread::Orientation::ignore);
}

} // namespace imaging
