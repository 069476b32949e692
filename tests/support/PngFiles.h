#pragma once

// Test support: PNG files of every colour type and bit depth, written byte
// by byte, for the readers to be tried on what other programs write (Qt's
// own writer makes only a few of these kinds).

#include <QByteArray>
#include <QColor>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <vector>

namespace pngfiles {

enum ColourType : std::uint8_t { grey = 0, rgb = 2, palette = 3, greyAlpha = 4, rgba = 6 };

struct Kind {
    const char* name;
    ColourType type;
    int bitDepth;
};

namespace detail {

inline quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace detail

// One chunk of a PNG file: its length, type, data and CRC.
inline QByteArray chunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray made(4, '\0');
    qToBigEndian(quint32(data.size()), made.data());
    made += body;
    QByteArray crc(4, '\0');
    qToBigEndian(detail::crc32(body), crc.data());
    return made + crc;
}

namespace detail {

// A zlib stream: qCompress's, less the length it puts in front.
inline QByteArray compressed(const QByteArray& raw)
{
    return qCompress(raw).mid(4);
}

// Writes `value` (of `bits` bits, at most 16) as the next sample of a row.
class RowWriter {
public:
    explicit RowWriter(int bits) : m_bits(bits) {}
    void put(unsigned value)
    {
        if (m_bits >= 8) {
            if (m_bits == 16)
                m_row.append(char(value >> 8));
            m_row.append(char(value & 0xff));
            return;
        }
        m_current = std::uint8_t(m_current | (value << (8 - m_bits - m_used)));
        m_used += m_bits;
        if (m_used == 8)
            flush();
    }
    QByteArray finish()
    {
        if (m_used > 0)
            flush();
        return m_row;
    }

private:
    void flush()
    {
        m_row.append(char(m_current));
        m_current = 0;
        m_used = 0;
    }
    int m_bits;
    QByteArray m_row;
    std::uint8_t m_current = 0;
    int m_used = 0;
};

} // namespace detail

// A `width` × `height` PNG of the kind, all of one colour: `colour`, its
// grey level for the grey kinds, its alpha where the kind has one.
inline QByteArray onePicture(const Kind& kind, int width, int height, const QColor& colour)
{
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = char(kind.bitDepth);
    header[9] = char(kind.type);
    file += chunk("IHDR", header);

    const unsigned top = (1u << kind.bitDepth) - 1;
    const auto scaled = [top](int channel) { return unsigned(std::lround(channel / 255.0 * top)); };
    if (kind.type == palette) {
        // The colour is the last entry, so that a reader that takes the
        // index for a grey level gets it wrong.
        const int entries = 1 << kind.bitDepth;
        QByteArray table;
        for (int i = 0; i < entries - 1; ++i)
            table.append(QByteArray(3, char(i * 255 / entries)));
        table.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
        file += chunk("PLTE", table);
    }

    QByteArray raw;
    const int level = qGray(colour.rgb());
    for (int y = 0; y < height; ++y) {
        raw.append('\0'); // no filter
        detail::RowWriter row(kind.bitDepth);
        for (int x = 0; x < width; ++x) {
            switch (kind.type) {
            case grey:
                row.put(scaled(level));
                break;
            case greyAlpha:
                row.put(scaled(level));
                row.put(scaled(colour.alpha()));
                break;
            case rgb:
            case rgba:
                row.put(scaled(colour.red()));
                row.put(scaled(colour.green()));
                row.put(scaled(colour.blue()));
                if (kind.type == rgba)
                    row.put(scaled(colour.alpha()));
                break;
            case palette:
                row.put(top);
                break;
            }
        }
        raw.append(row.finish());
    }
    file += chunk("IDAT", detail::compressed(raw));
    file += chunk("IEND", {});
    return file;
}

} // namespace pngfiles
