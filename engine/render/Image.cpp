// Image: PNG decoding and writing through libpng, JPEG decoding through
// libjpeg(-turbo). Only these two formats are accepted, recognised by their
// signature; both libraries are fuzzed upstream for hostile files. The side
// limit is checked on the header before any pixel memory is allocated.
#include "engine/render/Image.h"

#include <jpeglib.h>
#include <jerror.h>  // message codes, after jpeglib.h
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace vm {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
constexpr uint8_t kJpegSignature[3] = {0xff, 0xd8, 0xff};
// A real picture has a handful of scans; thousands only burn time.
constexpr int kMaxJpegScans = 200;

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

std::optional<DecodedImage> decodePng(const uint8_t* data, size_t size, std::string& error) {
    // The first chunk is the header; its size is refused before libpng reads on.
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0 &&
        !sideInRange(bigEndian32(data + 16), bigEndian32(data + 20))) {
        error = sizeRefusal(bigEndian32(data + 16), bigEndian32(data + 20));
        return std::nullopt;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    auto fail = [&](const char* fallback) {
        error = image.message[0] ? image.message : fallback;
        png_image_free(&image);
        return std::nullopt;
    };
    if (!png_image_begin_read_from_memory(&image, data, size)) return fail("not a PNG file");
    if (!sideInRange(image.width, image.height)) {
        png_image_free(&image);
        error = sizeRefusal(image.width, image.height);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    DecodedImage out;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return fail("PNG decode failed");
    png_image_free(&image);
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
    if (cinfo->err->msg_code == JWRN_JPEG_EOF || ++cinfo->err->num_warnings > kMaxJpegWarnings) {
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
    cinfo.out_color_space = JCS_EXT_RGBA;  // CMYK and other spaces are refused here
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    const size_t stride = size_t(out.width) * 4;
    out.rgba.resize(stride * size_t(out.height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgba.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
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
