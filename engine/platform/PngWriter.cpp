#include "engine/platform/PngWriter.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine::png {
namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.insert(out.end(), b, b + 4);
}

// Appends one chunk: length, type, data, CRC of type and data.
void chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    put32(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + size));
    put32(out, static_cast<uint32_t>(crc));
}

// One row as filter byte 2 ("up": each byte minus the byte above it) and RGBA samples.
void filterRow(const uint32_t* row, const uint32_t* above, int w, uint8_t* out) {
    *out++ = above ? 2 : 0;
    for (int x = 0; x < w; ++x) {
        const uint32_t p = row[x];
        uint8_t r = uint8_t(p >> 16), g = uint8_t(p >> 8), b = uint8_t(p), a = uint8_t(p >> 24);
        if (above) {
            const uint32_t q = above[x];
            r = uint8_t(r - uint8_t(q >> 16));
            g = uint8_t(g - uint8_t(q >> 8));
            b = uint8_t(b - uint8_t(q));
            a = uint8_t(a - uint8_t(q >> 24));
        }
        out[0] = r, out[1] = g, out[2] = b, out[3] = a;
        out += 4;
    }
}

}  // namespace

std::vector<uint8_t> encodeArgb(const uint32_t* pixels, int w, int h, int pitch) {
    std::vector<uint8_t> out;
    if (!pixels || w <= 0 || h <= 0 || pitch < w * 4) return out;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.insert(out.end(), kSignature, kSignature + 8);

    uint8_t header[13];
    const uint32_t dims[2] = {static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k) header[i * 4 + k] = uint8_t(dims[i] >> (24 - 8 * k));
    header[8] = 8;   // bits per sample
    header[9] = 6;   // RGBA
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering
    header[12] = 0;  // not interlaced
    chunk(out, "IHDR", header, sizeof header);

    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    const size_t rowBytes = 1 + static_cast<size_t>(w) * 4;
    std::vector<uint8_t> row(rowBytes);
    std::vector<uint8_t> packed(deflateBound(&z, static_cast<uLong>(rowBytes * static_cast<size_t>(h))));
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    const auto* base = reinterpret_cast<const uint8_t*>(pixels);
    for (int y = 0; y < h; ++y) {
        const auto* cur = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * pitch);
        const auto* up = y ? reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y - 1) * pitch) : nullptr;
        filterRow(cur, up, w, row.data());
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        if (deflate(&z, y + 1 == h ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR || z.avail_in != 0) {
            deflateEnd(&z);
            return {};
        }
    }
    const size_t packedSize = packed.size() - z.avail_out;
    deflateEnd(&z);
    chunk(out, "IDAT", packed.data(), packedSize);
    chunk(out, "IEND", nullptr, 0);
    return out;
}

bool writeArgb(const std::string& path, const uint32_t* pixels, int w, int h, int pitch, std::string& error) {
    std::vector<uint8_t> bytes = encodeArgb(pixels, w, h, pitch);
    if (bytes.empty()) {
        error = "cannot encode the picture";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = "write failed";
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine::png
