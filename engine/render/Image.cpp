// Image: PNG decoding and writing through libpng, JPEG decoding through
// libjpeg(-turbo). Only these two formats are accepted, recognised by their
// signature; both libraries are fuzzed upstream for hostile files. The side
// limit is checked on the header before any pixel memory is allocated, and
// pixel memory grows row by row as the rows decode, so a short body never
// costs what its header promises.
#include "engine/render/Image.h"

#include <jpeglib.h>
#include <jerror.h>  // message codes, after jpeglib.h
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace vm {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
constexpr uint8_t kJpegSignature[3] = {0xff, 0xd8, 0xff};
// Pixel memory reserved at once; beyond it, it grows with the decoded rows.
constexpr size_t kFirstBlock = size_t(16) << 20;
// A real picture has a handful of scans; thousands only burn time.
constexpr int kMaxJpegScans = 200;
// The decoder's own working memory (a progressive picture's coefficients:
// 6 bytes a pixel); the game's largest pictures need a few MiB.
constexpr long kMaxJpegWorkMemory = 256L << 20;

bool startsWith(const uint8_t* data, size_t size, const uint8_t* sig, size_t sigSize) {
    return size >= sigSize && std::memcmp(data, sig, sigSize) == 0;
}

std::string sizeRefusal(unsigned long w, unsigned long h) {
    return "image size " + std::to_string(w) + "x" + std::to_string(h) + " out of range";
}

bool sideInRange(unsigned long w, unsigned long h) {
    return w >= 1 && h >= 1 && w <= unsigned(kMaxImageSide) && h <= unsigned(kMaxImageSide);
}

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The low-level reader, so pixel memory grows with the rows that decode: a
// header that promises a huge picture over a few bytes costs those bytes.
struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    char message[128] = {};
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->pos) png_error(png, "the file ends early");
    std::memcpy(out, source->data + source->pos, count);
    source->pos += count;
}

[[noreturn]] void pngFail(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message ? message : "PNG decode failed");
    png_longjmp(png, 1);
}

void pngQuiet(png_structp, png_const_charp) {}  // a picture loads or is refused with its reason

// Bytes of compressed pixel data (all IDAT chunks), read off the chunk
// lengths without decoding anything.
size_t pngPixelDataBytes(const uint8_t* data, size_t size) {
    size_t total = 0;
    for (size_t at = 8; at + 12 <= size;) {
        const size_t length = bigEndian32(data + at);
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) total += std::min(length, size - at - 12);
        if (length > size - at - 12) break;
        at += 12 + length;
    }
    return total;
}

// Every chunk up to the end marker lies within the file. libpng allocates
// what an ancillary chunk claims before reading it: a text chunk claiming
// 2 GiB in a 126-byte file (found by the fuzzer) cost 2 GiB before the file
// was found short. A cut chunk header is left to libpng (it allocates nothing
// for it).
bool pngChunksFitFile(const uint8_t* data, size_t size) {
    for (size_t at = 8; at + 8 <= size;) {
        const size_t length = bigEndian32(data + at);
        if (size - at < 12 || length > size - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return true;
}

// libpng's own memory comes from the program's allocator, as pixel memory
// does: what a file costs is seen in one place.
png_voidp pngAllocate(png_structp, png_alloc_size_t size) { return ::operator new(size, std::nothrow); }
void pngRelease(png_structp, png_voidp p) { ::operator delete(p); }

// zlib expands at most about 1032 times: less compressed data than that
// cannot hold the promised rows.
constexpr size_t kMaxInflateRatio = 1032;

std::optional<DecodedImage> decodePng(const uint8_t* data, size_t size, std::string& error) {
    // The first chunk is the header; its size is refused before libpng reads on.
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0 &&
        !sideInRange(bigEndian32(data + 16), bigEndian32(data + 20))) {
        error = sizeRefusal(bigEndian32(data + 16), bigEndian32(data + 20));
        return std::nullopt;
    }
    if (!pngChunksFitFile(data, size)) {
        error = "the file ends early (a chunk claims more bytes than are left)";
        return std::nullopt;
    }
    PngSource source{data, size};
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &source, pngFail, pngQuiet, nullptr,
                                               pngAllocate, pngRelease);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return std::nullopt;
    }
    // Everything the jump may skip is declared before setjmp (a jump over a
    // destructor leaks).
    DecodedImage out;
    std::vector<uint8_t> row;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
    size_t stride = 0;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = source.message[0] ? source.message : "PNG decode failed";
        return std::nullopt;
    }
    png_set_read_fn(png, &source, pngRead);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    if (!sideInRange(width, height)) png_error(png, "image size out of range");
    // The rows as stored (before our transforms) are what the data must hold.
    if (pngPixelDataBytes(data, size) * kMaxInflateRatio < size_t(height) * png_get_rowbytes(png, info))
        png_error(png, "the pixel data is too short for the picture's size");
    {
        const int colorType = png_get_color_type(png, info);
        const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (transparency) png_set_tRNS_to_alpha(png);
        png_set_strip_16(png);
        if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        if (!(colorType & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    }
    const bool interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    stride = size_t(width) * 4;
    if (png_get_rowbytes(png, info) != stride) png_error(png, "unsupported PNG pixel layout");
    out.width = int(width);
    out.height = int(height);
    if (interlaced) {
        // Every pass writes into the whole picture: it is needed at once.
        out.rgba.resize(stride * height);
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.rgba.data() + stride * y;
        png_read_image(png, rows.data());
    } else {
        // Row by row: past a first block, memory follows the rows the data
        // really holds (a game's pictures fit the first block).
        out.rgba.reserve(std::min(stride * height, kFirstBlock));
        row.resize(stride);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            out.rgba.insert(out.rgba.end(), row.begin(), row.end());
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// The library's warnings (a damaged but decodable stream) would go to
// stderr; a picture either loads or is refused with its reason. A stream
// that ends early is refused, as a cut PNG is, rather than padded with grey
// (which would also fill a huge claimed picture from a few bytes); so is one
// that keeps warning.
constexpr int kMaxJpegWarnings = 50;

void jpegWarning(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    // The scan's data ending at a marker before its last block is the same
    // cut: the rest would be padded grey.
    if (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER ||
        ++cinfo->err->num_warnings > kMaxJpegWarnings) {
        (*cinfo->err->format_message)(cinfo, errors->message);
        std::longjmp(errors->jump, 1);
    }
}

void jpegLimitScans(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxJpegScans) {
        std::snprintf(reinterpret_cast<JpegErrors*>(cinfo->err)->message, JMSG_LENGTH_MAX,
                      "JPEG has more than %d scans", kMaxJpegScans);
        std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
    }
}

std::optional<DecodedImage> decodeJpeg(const uint8_t* data, size_t size, std::string& error) {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors;
    jpeg_progress_mgr progress{};
    // Everything the jump may skip is declared before setjmp.
    DecodedImage out;
    std::vector<uint8_t> row;
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFail;
    errors.mgr.emit_message = jpegWarning;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = errors.message[0] ? errors.message : "JPEG decode failed";
        return std::nullopt;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = jpegLimitScans;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (!sideInRange(cinfo.image_width, cinfo.image_height)) {
        error = sizeRefusal(cinfo.image_width, cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return std::nullopt;
    }
    // A progressive picture is held whole as coefficients before its first
    // row, zeroed: its data must at least hold one bit a block of its first
    // component (every block's DC code), or a short body would cost them all.
    if (cinfo.progressive_mode && cinfo.num_components > 0 &&
        size_t(cinfo.comp_info[0].width_in_blocks) * cinfo.comp_info[0].height_in_blocks > size * 8) {
        jpeg_destroy_decompress(&cinfo);
        error = "the JPEG data is too short for the picture's size";
        return std::nullopt;
    }
    cinfo.out_color_space = JCS_EXT_RGBA;  // CMYK and other spaces are refused here
    // And that working memory is bounded.
    cinfo.mem->max_memory_to_use = kMaxJpegWorkMemory;
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    {
        const size_t stride = size_t(out.width) * 4;
        // Row by row, as for PNG: a stream that ends early stops the growth.
        out.rgba.reserve(std::min(stride * size_t(out.height), kFirstBlock));
        row.resize(stride);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW at = row.data();
            if (jpeg_read_scanlines(&cinfo, &at, 1) != 1) break;
            out.rgba.insert(out.rgba.end(), row.begin(), row.end());
        }
        if (out.rgba.size() != stride * size_t(out.height)) {
            jpeg_destroy_decompress(&cinfo);
            error = "JPEG ends before its last row";
            return std::nullopt;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

}  // namespace

std::optional<DecodedImage> decodeImage(const uint8_t* data, size_t size, std::string& error) {
    if (!data || size == 0) {
        error = "empty file";
        return std::nullopt;
    }
    if (startsWith(data, size, kPngSignature, sizeof kPngSignature)) return decodePng(data, size, error);
    if (startsWith(data, size, kJpegSignature, sizeof kJpegSignature)) return decodeJpeg(data, size, error);
    error = "not a PNG or JPEG file";
    return std::nullopt;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        if (error) *error = "no pixels to write";
        return false;
    }
    // Opened here, so a refusal says what the system said.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    bool ok = png_image_write_to_stdio(&image, file, 0, rgba.data(), 0, nullptr) != 0;
    if (!ok && error) *error = image.message[0] ? image.message : "PNG encoding failed";
    png_image_free(&image);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        if (error) *error = std::strerror(errno);  // e.g. the disk filled up
    }
    if (!ok) std::remove(path.c_str());  // no half-written picture
    return ok;
}

}  // namespace vm
