#include "engine/platform/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/base/Utf8Path.h"

namespace engine::png {
namespace {

constexpr int kBands = 8;  // rows deflated side by side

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

// The filtered rows [y0, y1) as raw deflate data that continues a stream: ended on a byte
// boundary (sync flush), or with the final block when `last`. Also returns their Adler-32.
bool deflateRows(const uint8_t* base, int w, int pitch, int y0, int y1, bool last, std::vector<uint8_t>& out,
                 uLong& adler) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    const size_t rowBytes = 1 + static_cast<size_t>(w) * 4;
    std::vector<uint8_t> row(rowBytes);
    out.resize(deflateBound(&z, static_cast<uLong>(rowBytes * static_cast<size_t>(y1 - y0))) + 16);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    adler = adler32(0L, Z_NULL, 0);
    bool ok = true;
    for (int y = y0; y < y1 && ok; ++y) {
        const auto* cur = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * pitch);
        const auto* up = y ? reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y - 1) * pitch) : nullptr;
        filterRow(cur, up, w, row.data());
        adler = adler32(adler, row.data(), static_cast<uInt>(rowBytes));
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        const int flush = y + 1 < y1 ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        const int r = deflate(&z, flush);
        ok = r != Z_STREAM_ERROR && z.avail_in == 0 && (flush != Z_FINISH || r == Z_STREAM_END);
    }
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return ok;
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

    // The rows are cut into bands deflated side by side, one stream continued band after band
    // (the way parallel compressors do it): the same bytes whatever the number of cores.
    const int bands = std::min(kBands, h);
    std::vector<std::vector<uint8_t>> packed(static_cast<size_t>(bands));
    std::vector<uLong> adlers(static_cast<size_t>(bands));
    std::vector<char> ok(static_cast<size_t>(bands), 0);
    const auto* base = reinterpret_cast<const uint8_t*>(pixels);
    auto band = [&](int i) {
        const int y0 = h * i / bands, y1 = h * (i + 1) / bands;
        const auto k = static_cast<size_t>(i);
        ok[k] = deflateRows(base, w, pitch, y0, y1, i + 1 == bands, packed[k], adlers[k]);
    };
    std::vector<std::thread> workers;
    for (int i = 1; i < bands; ++i) {
        try {
            workers.emplace_back(band, i);
        } catch (const std::system_error&) {
            band(i);  // no thread to spare: this one does it
        }
    }
    band(0);
    for (auto& t : workers) t.join();

    std::vector<uint8_t> stream = {0x78, 0x01};  // zlib header: deflate, 32 KiB window, fastest
    uLong adler = adler32(0L, Z_NULL, 0);
    const size_t rowBytes = 1 + static_cast<size_t>(w) * 4;
    for (int i = 0; i < bands; ++i) {
        const auto k = static_cast<size_t>(i);
        if (!ok[k]) return {};
        stream.insert(stream.end(), packed[k].begin(), packed[k].end());
        const int rows = h * (i + 1) / bands - h * i / bands;
        adler = adler32_combine(adler, adlers[k], static_cast<z_off_t>(rowBytes * static_cast<size_t>(rows)));
    }
    put32(stream, static_cast<uint32_t>(adler));
    chunk(out, "IDAT", stream.data(), stream.size());
    chunk(out, "IEND", nullptr, 0);
    return out;
}

bool writeArgb(const std::string& path, const uint32_t* pixels, int w, int h, int pitch, std::string& error) {
    std::vector<uint8_t> bytes = encodeArgb(pixels, w, h, pitch);
    if (bytes.empty()) {
        error = "cannot encode the picture";
        return false;
    }
    // Only a file this call created is removed after a failed write: the path may name a device
    // or another file that was there before (a screenshot to /dev/full must never delete it).
    std::error_code unknown;
    const bool existed = std::filesystem::symlink_status(paths::fsPath(path), unknown).type() !=
                         std::filesystem::file_type::not_found;
    std::FILE* f = paths::openFile(path, "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int writeError = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = std::string("write failed: ") + std::strerror(written ? errno : writeError);
        if (!existed) std::filesystem::remove(paths::fsPath(path), unknown);
        return false;
    }
    return true;
}

}  // namespace engine::png
