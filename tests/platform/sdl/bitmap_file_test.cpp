// Bitmap files as textures read them: what is refused before any pixel is allocated, what is
// never opened, and a read given up for an end signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "platform/end_signals.h"
#include "platform/sdl/bitmap_file.h"
#include "tests/support/graphics_fixture.h"

namespace kiv::gfx::testing {
namespace {

using detail::TextureLimit;

// Writes the low 16 bits of v in place, low byte first as bitmap headers store them, so 0x1234
// becomes 34 12. The string must already hold at + 2 bytes: nothing here makes it longer.
void Put16(std::string& s, size_t at, uint32_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8 & 0xFF);
}
void Put32(std::string& s, size_t at, uint32_t v) {
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}

// A bitmap with a 40-byte info header saying width x height at `bits` bits per pixel, a palette
// for 8 bits and fewer, then `data` as its pixels (its size says nothing: the header does).
std::string Bitmap(int32_t width, int32_t height, uint32_t bits, uint32_t compression, const std::string& data) {
    // Four bytes for each colour: 1024 at 8 bits, 8 at 1 bit, none at 24. The pixels therefore
    // start at byte 1078, 62 or 54, the offset stored at byte 10.
    const uint32_t palette = bits <= 8 ? (1u << bits) * 4 : 0;
    std::string s(14 + 40 + palette, '\0');
    s[0] = 'B', s[1] = 'M';
    // The size fields here and at byte 34 count the bytes really present, while width and height
    // are stored as given. That lets a case claim 65536 x 65536 over 64 bytes of pixels.
    Put32(s, 2, uint32_t(s.size() + data.size()));
    Put32(s, 10, uint32_t(s.size()));
    Put32(s, 14, 40);
    Put32(s, 18, uint32_t(width));
    // The cast keeps the sign bits: -200 is stored as 0xFFFFFF38 and reads back as a negative
    // height, which means rows from top to bottom.
    Put32(s, 22, uint32_t(height));
    Put16(s, 26, 1);
    Put16(s, 28, bits);
    Put32(s, 30, compression);
    Put32(s, 34, uint32_t(data.size()));
    if (palette) Put32(s, 46, (1u << bits));
    for (uint32_t i = 0; i < palette / 4; ++i) Put32(s, 54 + i * 4, i * 0x010101u);
    return s + data;
}

// Rows of a 24-bit image padded to four bytes.
std::string Rows24(int32_t width, int32_t height) {
    // Rounds the row's bytes up to a multiple of four: width 2 needs 6 bytes and takes 8, width
    // 300 needs 900 and takes 900.
    return std::string(size_t((width * 3 + 3) / 4 * 4) * size_t(height), '\x40');
}

// Rows of an 8-bit RLE image: runs of at most 255 of one colour, an end of line after each row,
// the end of the bitmap after the last.
std::string RleRows(int32_t width, int32_t height) {
    std::string s;
    for (int32_t y = 0; y < height; ++y) {
        // A run's length has to fit in one byte, so a row of 600 becomes runs of 255, 255 and 90.
        // The braces append both characters as they are, zero bytes included.
        for (int32_t left = width; left > 0; left -= 255) s += {char(std::min(left, 255)), '\x07'};
        s += {'\0', y + 1 < height ? '\0' : '\1'};
    }
    return s;
}

class BitmapFileTest : public GraphicsTest {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = ScratchPath(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(BitmapFileTest, HeadersAreJudgedAgainstTheFileAndTheLimitBeforeAnyPixel) {
    // The two limits differ so that mixing up width and height would show: 1024 x 2 must load
    // although 1024 is more than the height allowed.
    const TextureLimit limit{1024, 512};
    const struct {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        // 118 bytes that claim 65536 x 65536: SDL would allocate and clear 12 GB for it.
        {"65536x65536 in 118 bytes", Bitmap(65536, 65536, 24, 0, std::string(64, '\0')), false},
        {"20000x20000 in a short file", Bitmap(20000, 20000, 24, 0, Rows24(20000, 2)), false},
        {"rows top to bottom, one byte short", Bitmap(300, -200, 24, 0, Rows24(300, 200).substr(1)), false},
        {"rows top to bottom, whole", Bitmap(300, -200, 24, 0, Rows24(300, 200)), true},
        {"as wide as the limit", Bitmap(1024, 2, 24, 0, Rows24(1024, 2)), true},
        {"one wider than the limit", Bitmap(1025, 2, 24, 0, Rows24(1025, 2)), false},
        {"as tall as the limit", Bitmap(2, 512, 24, 0, Rows24(2, 512)), true},
        {"one taller than the limit", Bitmap(2, 513, 24, 0, Rows24(2, 513)), false},
        {"the tallest height there is", Bitmap(2, INT32_MIN, 24, 0, Rows24(2, 2)), false},
        {"width 0", Bitmap(0, 2, 24, 0, Rows24(2, 2)), false},
        {"negative width", Bitmap(-2, 2, 24, 0, Rows24(2, 2)), false},
        {"1 bit per pixel, whole", Bitmap(64, 8, 1, 0, std::string(8 * 8, '\x55')), true},
        {"1 bit per pixel, short", Bitmap(64, 8, 1, 0, std::string(8 * 8 - 1, '\x55')), false},
        {"RLE runs of a real image", Bitmap(600, 40, 8, 1, RleRows(600, 40)), true},
        // An end-of-bitmap code alone leaves every pixel unwritten: two bytes for 1000 x 500.
        {"RLE end of bitmap alone", Bitmap(1000, 500, 8, 1, std::string("\0\1", 2)), false},
        {"RLE8 coding at 4 bits", Bitmap(16, 16, 4, 1, RleRows(16, 16)), false},
        {"an unknown coding", Bitmap(16, 16, 24, 9, Rows24(16, 16)), false},
        {"7 bits per pixel", Bitmap(16, 16, 7, 0, std::string(16 * 16, '\0')), false},
        {"not a bitmap", std::string("this is not a bitmap at all"), false},
        {"a header cut short", Bitmap(16, 16, 24, 0, Rows24(16, 16)).substr(0, 30), false},
    };
    for (const auto& c : cases) {
        // Starts as neither D3D_OK nor an error code, so a call that leaves the result unset fails
        // the check below.
        HRESULT hr = 1;
        SDL_Surface* s = detail::LoadBitmapFile(Write("case.bmp", c.bytes), limit, hr);
        EXPECT_EQ(s != nullptr, c.loads) << c.what;
        EXPECT_EQ(hr, c.loads ? D3D_OK : D3DXERR_INVALIDDATA) << c.what;
        if (s) {
            // Whatever the file's depth, 1, 8 or 24 bits here, the surface comes back as 32-bit
            // ARGB.
            EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888) << c.what;
            SDL_FreeSurface(s);
        }
    }
}

TEST_F(BitmapFileTest, OnlyRegularFilesAreRead) {
    const std::string fifo = ScratchPath("fifo.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string real = Write("real.bmp", Bitmap(4, 4, 24, 0, Rows24(4, 4)));
    const std::string link = ScratchPath("link.bmp");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    const std::string linkToFifo = ScratchPath("link-to-fifo.bmp");
    ASSERT_EQ(::symlink(fifo.c_str(), linkToFifo.c_str()), 0);
    const std::string loop = ScratchPath("loop.bmp");
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    const struct {
        std::string path;
        HRESULT expected;
    } cases[] = {
        // Opening a FIFO for reading waits for a writer: none ever comes.
        {fifo, E_NOTREGULARFILE},
        {linkToFifo, E_NOTREGULARFILE},
        {"/dev/zero", E_NOTREGULARFILE},
        {loop, E_NOTREGULARFILE},  // a link to itself leads to no file at all
        {ScratchPath(""), E_NOTREGULARFILE},
        {ScratchPath("absent.bmp"), E_FILENOTFOUND},
        {real + "/below-a-file.bmp", E_FILENOTFOUND},
        {link, D3D_OK},
    };
    for (const auto& c : cases) {
        HRESULT hr = 1;
        SDL_Surface* s = detail::LoadBitmapFile(c.path, {64, 64}, hr);
        EXPECT_EQ(hr, c.expected) << c.path;
        EXPECT_EQ(s != nullptr, c.expected == D3D_OK) << c.path;
        SDL_FreeSurface(s);
    }
}

TEST_F(BitmapFileTest, TheDeviceRefusesWhatItsTexturesCannotTakeAndNamesNonFiles) {
    OpenDevice(16, 16);
    const std::string fifo = ScratchPath("Ball.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string huge = Write("huge.bmp", Bitmap(65536, 65536, 24, 0, std::string(64, '\0')));
    // Taken from the device's own constant, so the two files stay on either side of the limit if
    // it changes. A height of 1 keeps them small.
    const uint32_t side = detail::kReferenceMaxTexture;
    const std::string wide = Write("wide.bmp", Bitmap(int32_t(side) + 1, 1, 24, 0, Rows24(int32_t(side) + 1, 1)));
    const std::string widest = Write("widest.bmp", Bitmap(int32_t(side), 1, 24, 0, Rows24(int32_t(side), 1)));
    const struct {
        std::string path;
        HRESULT expected;
    } cases[] = {{fifo, E_NOTREGULARFILE}, {huge, D3DXERR_INVALIDDATA}, {wide, D3DXERR_INVALIDDATA}, {widest, D3D_OK}};
    for (const auto& c : cases) {
        std::unique_ptr<Texture> t;
        EXPECT_EQ(d3dx->CreateTextureFromFile(*device, c.path, t), c.expected) << c.path;
        EXPECT_EQ(t != nullptr, c.expected == D3D_OK) << c.path;
        // Emptied so that a texture found after the second call can only have come from that call.
        t.reset();
        // The texture asked for is 16 x 16, yet the file one pixel too wide is still refused: the
        // limit holds for the image in the file, not only for the final size.
        EXPECT_EQ(d3dx->CreateTextureFromFileEx(*device, c.path, 16, 16, D3DX_DEFAULT, 0, 0, D3DPOOL_MANAGED,
                                                D3DX_FILTER_POINT, D3DX_FILTER_POINT, 0xFF000000, t),
                  c.expected)
            << c.path;
        EXPECT_EQ(t != nullptr, c.expected == D3D_OK) << c.path;
    }
}

// Rows of a 1-bit image padded to four bytes.
std::string Rows1(int32_t width, int32_t height) {
    return std::string(size_t((width + 31) / 32 * 4) * size_t(height), '\x55');
}

TEST_F(BitmapFileTest, BitmapsOfMorePixelsThanTheBoundAreRefusedBeforeTheyAreDecoded) {
    // The reference device's limit: every one of these has sides a texture takes.
    const TextureLimit limit{detail::kReferenceMaxTexture, detail::kReferenceMaxTexture};
    const int32_t side = int32_t(kMaxBitmapSquare);
    const struct {
        const char* what;
        std::string bytes;
        HRESULT expected;
    } cases[] = {
        // Valid files: 2.1 MB of RLE runs, and 32 MB of one-bit rows, for 16384 x 16384 pixels.
        {"RLE8 16384 x 16384", Bitmap(16384, 16384, 8, 1, RleRows(16384, 16384)), E_FILETOOLARGE},
        {"1 bit 16384 x 16384", Bitmap(16384, 16384, 1, 0, Rows1(16384, 16384)), E_FILETOOLARGE},
        {"1 bit, one row more than the bound", Bitmap(side, side + 1, 1, 0, Rows1(side, side + 1)), E_FILETOOLARGE},
        {"1 bit, as many pixels as the bound", Bitmap(side * 2, -side / 2, 1, 0, Rows1(side * 2, side / 2)), D3D_OK},
        // Still invalid first: the file cannot hold the pixels it claims.
        {"RLE8 16384 x 16384 in a short file", Bitmap(16384, 16384, 8, 1, RleRows(16384, 2)), D3DXERR_INVALIDDATA},
    };
    for (const auto& c : cases) {
        HRESULT hr = 1;
        SDL_Surface* s = detail::LoadBitmapFile(Write("case.bmp", c.bytes), limit, hr);
        EXPECT_EQ(hr, c.expected) << c.what;
        EXPECT_EQ(s != nullptr, c.expected == D3D_OK) << c.what;
        if (s) {
            EXPECT_EQ(uint64_t(s->w) * uint64_t(s->h), kMaxBitmapPixels) << c.what;
            SDL_FreeSurface(s);
        }
    }
}

// SDL's allocations larger than `most` bytes fail, as they do where the memory allowed is spent.
class ScarceMemory {
public:
    explicit ScarceMemory(size_t most) {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        most_ = most;
        SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, free_);
    }
    ~ScarceMemory() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }

private:
    static void* Malloc(size_t n) { return n > most_ ? nullptr : malloc_(n); }
    static void* Calloc(size_t n, size_t size) { return size != 0 && n > most_ / size ? nullptr : calloc_(n, size); }
    static void* Realloc(void* p, size_t n) { return n > most_ ? nullptr : realloc_(p, n); }
    static inline size_t most_ = 0;
    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;
};

TEST_F(BitmapFileTest, ABitmapTheMemoryCannotHoldIsOutOfMemoryNotInvalid) {
    OpenDevice(16, 16);
    // 2048 x 2048: 12 MB of pixels as the file has them, 16 MB as ARGB.
    const std::string rgb = Write("rgb.bmp", Bitmap(2048, 2048, 24, 0, Rows24(2048, 2048)));
    const std::string rle = Write("rle.bmp", Bitmap(2048, 2048, 8, 1, RleRows(2048, 2048)));
    const struct {
        const char* what;
        std::string path;
        size_t most;
    } cases[] = {
        {"no room for the pixels as read", rgb, size_t{8} << 20},
        {"no room for them as ARGB", rgb, size_t{14} << 20},
        {"no room for the decoded runs", rle, size_t{2} << 20},
    };
    for (const auto& c : cases) {
        HRESULT hr = 1;
        std::unique_ptr<Texture> t;
        {
            ScarceMemory scarce(c.most);
            SDL_Surface* s = detail::LoadBitmapFile(c.path, {4096, 4096}, hr);
            EXPECT_EQ(s, nullptr) << c.what;
            SDL_FreeSurface(s);
            EXPECT_EQ(hr, E_OUTOFMEMORY) << c.what;
            EXPECT_EQ(d3dx->CreateTextureFromFile(*device, c.path, t), E_OUTOFMEMORY) << c.what;
        }
        EXPECT_EQ(t, nullptr) << c.what;
        // With the memory back, the same file loads.
        EXPECT_EQ(d3dx->CreateTextureFromFile(*device, c.path, t), D3D_OK) << c.what;
    }
}

TEST_F(BitmapFileTest, ACaughtEndSignalGivesTheReadUp) {
    const std::string real = Write("real.bmp", Bitmap(64, 64, 24, 0, Rows24(64, 64)));
    // A caught signal stays noted for the rest of the process and would make later reads give up
    // too, so it is raised in a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HRESULT hr = 1;
        // Shows that the file loads before the signal, so the later failure can't be blamed on the
        // file.
        SDL_Surface* before = detail::LoadBitmapFile(real, {64, 64}, hr);
        const bool readBefore = before != nullptr && hr == D3D_OK;
        SDL_FreeSurface(before);
        // Has to come before the raise: with SIGTERM's default action the child would be killed
        // and never reach its exit status.
        CatchEndSignals();
        ::raise(SIGTERM);
        SDL_Surface* after = detail::LoadBitmapFile(real, {64, 64}, hr);
        // The child reports through its status because a failed expectation would be recorded only
        // in its own copy of the test. _exit also keeps it from running the parent's exit handlers
        // or going on with further tests.
        _exit(readBefore && after == nullptr && hr == E_ABORT ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace kiv::gfx::testing
