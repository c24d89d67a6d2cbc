// Bitmap files read through SDL's BMP reader, with the checks it lacks: SDL allocates (and
// clears) the whole surface its headers describe before it finds the file short, so the headers
// are read and judged here first; and SDL would open a FIFO and wait on it for good.
#include "platform/sdl/bitmap_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/end_signals.h"

namespace kiv::gfx::detail {
namespace {

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;
// File header, then the largest info header SDL reads fields from.
constexpr size_t kHeaderBytes = 14 + 56;

// An open file as SDL reads it, that stops reading once an end signal has been caught. SDL
// reads most of a bitmap a byte at a time (palettes, RLE codes, pixels of fewer than 8 bits), so
// the file is read in buffered slices: a large file is given up within one slice of the signal.
struct FileStream {
    static constexpr size_t kSlice = size_t{1} << 16;
    int fd;
    uint64_t size;
    bool interrupted = false;
    uint64_t at = 0;        // where the next read starts
    uint64_t bufferAt = 0;  // the file offset of buffer[0]
    size_t buffered = 0;    // bytes of buffer that hold the file from bufferAt
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kSlice);
};

FileStream& StreamOf(SDL_RWops* rw) { return *static_cast<FileStream*>(rw->hidden.unknown.data1); }

Sint64 StreamSize(SDL_RWops* rw) { return Sint64(StreamOf(rw).size); }

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    FileStream& s = StreamOf(rw);
    const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(s.at) : Sint64(s.size);
    if (offset > INT64_MAX - from || from + offset < 0) return SDL_SetError("seek failed");
    s.at = uint64_t(from + offset);
    return Sint64(s.at);
}

size_t StreamRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    FileStream& s = StreamOf(rw);
    if (size == 0 || count > SIZE_MAX / size) return 0;
    auto* to = static_cast<uint8_t*>(out);
    const size_t want = size * count;
    size_t got = 0;
    while (got < want) {
        if (s.at >= s.bufferAt && s.at < s.bufferAt + s.buffered) {
            const size_t n = std::min(size_t(s.bufferAt + s.buffered - s.at), want - got);
            std::memcpy(to + got, s.buffer.data() + (s.at - s.bufferAt), n);
            got += n;
            s.at += n;
            continue;
        }
        if (CaughtEndSignal() != 0) {
            s.interrupted = true;
            break;
        }
        // Whole slices go straight to the caller (rows of pixels); the rest through the buffer.
        const bool direct = want - got >= FileStream::kSlice;
        uint8_t* into = direct ? to + got : s.buffer.data();
        const ssize_t n = ::pread(s.fd, into, FileStream::kSlice, off_t(s.at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (direct) {
            got += size_t(n);
            s.at += uint64_t(n);
        } else {
            s.bufferAt = s.at;
            s.buffered = size_t(n);
        }
    }
    return got / size;
}

size_t StreamWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }
int StreamClose(SDL_RWops*) { return 0; }

// Whether SDL's last failure was an allocation: its own text for that.
bool OutOfMemory() { return std::strcmp(SDL_GetError(), "Out of memory") == 0; }

}  // namespace

TextureLimit MaxTextureSize(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (renderer) SDL_GetRendererInfo(renderer, &info);
    return {info.max_texture_width > 0 ? uint32_t(info.max_texture_width) : kReferenceMaxTexture,
            info.max_texture_height > 0 ? uint32_t(info.max_texture_height) : kReferenceMaxTexture};
}

std::optional<BitmapHeader> ParseBitmapHeader(const uint8_t* b, size_t size) {
    if (size < 14 + 4 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const uint32_t offBits = Le32(b + 10), infoSize = Le32(b + 14);
    BitmapHeader h;
    if (infoSize == 12) {  // the oldest header: 16-bit sizes, never compressed
        if (size < 14 + 12) return std::nullopt;
        h.width = Le16(b + 18);
        h.height = Le16(b + 20);
        h.bitCount = Le16(b + 24);
    } else if (infoSize >= 40 && infoSize <= 1024) {
        if (size < 14 + 40) return std::nullopt;
        h.width = int32_t(Le32(b + 18));
        h.height = int32_t(Le32(b + 22));
        h.bitCount = Le16(b + 28);
        h.compression = Le32(b + 30);
    } else {
        return std::nullopt;
    }
    h.pixelStart = offBits != 0 ? offBits : 14 + uint64_t(infoSize);
    return h;
}

bool BitmapFits(const BitmapHeader& h, uint64_t fileSize) {
    const uint64_t height = uint64_t(h.height < 0 ? -h.height : h.height);
    if (h.width <= 0 || height == 0) return false;
    const uint64_t width = uint64_t(h.width);
    const bool compressed = h.compression == kRle8 || h.compression == kRle4;
    switch (h.compression) {
        case kRgb:
            break;
        case kRle8:
            if (h.bitCount != 8) return false;
            break;
        case kRle4:
            if (h.bitCount != 4) return false;
            break;
        case kBitfields:
            if (h.bitCount != 16 && h.bitCount != 32) return false;
            break;
        default:
            return false;
    }
    switch (h.bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return false;
    }
    if (h.pixelStart >= fileSize) return false;
    const uint64_t data = fileSize - h.pixelStart;
    // Sides below 2^31: width x height stays below 2^62, a row below 2^34 bytes.
    if (compressed) return (width * height + 254) / 255 * 2 <= data;
    const uint64_t rowBytes = (width * h.bitCount + 31) / 32 * 4;
    return height <= data / rowBytes;
}

SDL_Surface* DecodeBitmap(SDL_RWops* in, uint64_t size, TextureLimit limit, HRESULT& hr) {
    hr = D3DXERR_INVALIDDATA;
    uint8_t head[kHeaderBytes]{};
    const Sint64 start = SDL_RWtell(in);
    const size_t got = SDL_RWread(in, head, 1, sizeof head);
    const std::optional<BitmapHeader> header = ParseBitmapHeader(head, got);
    if (!header || !BitmapFits(*header, size)) return nullptr;
    const uint64_t width = uint64_t(header->width);
    const uint64_t height = uint64_t(header->height < 0 ? -header->height : header->height);
    if (width * height > kMaxBitmapPixels) {
        hr = E_FILETOOLARGE;
        return nullptr;
    }
    if (width > limit.width || height > limit.height || SDL_RWseek(in, start, RW_SEEK_SET) != start) return nullptr;
    SDL_ClearError();
    SDL_Surface* loaded = SDL_LoadBMP_RW(in, 0);
    if (!loaded) {
        if (OutOfMemory()) hr = E_OUTOFMEMORY;
        return nullptr;
    }
    // SDL's reader may turn the file's pixels into a surface of another size than the headers
    // seemed to say: the limits hold for what it made.
    if (uint32_t(loaded->w) > limit.width || uint32_t(loaded->h) > limit.height ||
        uint64_t(loaded->w) * uint64_t(loaded->h) > kMaxBitmapPixels) {
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb)
        hr = D3D_OK;
    else if (OutOfMemory())
        hr = E_OUTOFMEMORY;
    return argb;
}

SDL_Surface* LoadBitmapFile(const std::string& path, TextureLimit limit, HRESULT& hr) {
    // Looked at before it is opened, so that no device is opened at all, and again on the open
    // file, which may have been swapped in between. Without blocking: a FIFO would wait for a
    // writer for good.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        hr = OpenFailure(errno);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        hr = E_NOTREGULARFILE;
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        hr = OpenFailure(errno);
        return nullptr;
    }
    SDL_Surface* out = nullptr;
    if (::fstat(fd, &st) != 0) {
        hr = OpenFailure(errno);
    } else if (!S_ISREG(st.st_mode)) {
        hr = E_NOTREGULARFILE;
    } else if (SDL_RWops* rw = SDL_AllocRW()) {
        FileStream stream{fd, uint64_t(st.st_size)};
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &stream;
        rw->size = StreamSize;
        rw->seek = StreamSeek;
        rw->read = StreamRead;
        rw->write = StreamWrite;
        rw->close = StreamClose;
        out = DecodeBitmap(rw, stream.size, limit, hr);
        SDL_FreeRW(rw);
        if (stream.interrupted || (!out && CaughtEndSignal() != 0)) {
            SDL_FreeSurface(out);
            out = nullptr;
            hr = E_ABORT;
        }
    } else {
        hr = E_FAIL;
    }
    ::close(fd);
    return out;
}

std::vector<uint32_t> SampleTexels(const SDL_Surface* s, uint32_t w, uint32_t h, uint32_t colorKey) {
    std::vector<uint32_t> texels(size_t(w) * h);
    const auto* pixels = static_cast<const uint8_t*>(s->pixels);
    for (uint32_t y = 0; y < h; ++y) {
        const uint64_t sy = (uint64_t(y) * 2 + 1) * uint64_t(s->h) / (uint64_t(h) * 2);
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + sy * uint64_t(s->pitch));
        for (uint32_t x = 0; x < w; ++x) {
            const uint64_t sx = (uint64_t(x) * 2 + 1) * uint64_t(s->w) / (uint64_t(w) * 2);
            uint32_t p = row[sx];
            if (colorKey != 0 && p == colorKey) p = 0;  // the key becomes transparent black
            texels[size_t(y) * w + x] = p;
        }
    }
    return texels;
}

}  // namespace kiv::gfx::detail
