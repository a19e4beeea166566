/*
 * Converts between PNG files and 8-bit RGBA pixels held in memory, top row first, through libpng.
 * Loading sets up libpng transforms so that the accepted colour types and bit depths end up in
 * that one layout, and saving writes it straight out. Both directions share one error path: the
 * handler stores libpng's message in a string owned by the caller, then jumps back to the caller's
 * setjmp, where the libpng structs are released and the failure is logged. The file handle closes
 * itself on each return.
 */
#include "platform/render/PngImage.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/engine/Log.h"

namespace engine::render {

namespace {

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// libpng reports errors through longjmp by default; these handlers keep the message for our log.
void OnPngError(png_structp png, png_const_charp message) {
    auto* where = static_cast<std::string*>(png_get_error_ptr(png));
    if (where) *where = message ? message : "unknown error";
    // libpng requires that an error handler does not return, so control goes back to the setjmp in
    // Load or Save.
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

std::optional<PngImage> PngImage::Load(const std::string& path, int maxSide) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        DT_LOG_WARNING("png: cannot open {}", path);
        return std::nullopt;
    }
    uint8_t header[8] = {};
    if (std::fread(header, 1, 8, file.get()) != 8 || png_sig_cmp(header, 0, 8) != 0) {
        DT_LOG_WARNING("png: {} is not a PNG file", path);
        return std::nullopt;
    }
    std::string error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    PngImage image;
    std::vector<png_bytep> rows;
    // Locals touched after setjmp are declared before it, so a longjmp leaves them valid.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        DT_LOG_WARNING("png: {} is corrupt ({})", path, error.empty() ? "no info" : error);
        return std::nullopt;
    }
    png_init_io(png, file.get());
    // The signature check already consumed 8 bytes of the stream, so libpng must be told not to
    // expect them again.
    png_set_sig_bytes(png, 8);
    // A picture wider or taller than maxSide makes png_read_info raise an error, before any pixel
    // memory is allocated.
    png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    int depth = png_get_bit_depth(png, info);
    int type = png_get_color_type(png, info);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Opaque pictures get a fourth byte of 0xFF. Those with a tRNS chunk are left out because
    // their alpha comes from the transform above.
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow all the transform calls, since it recomputes the row size that the next check
    // compares with four bytes per pixel.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != w * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        DT_LOG_WARNING("png: {} has an unsupported layout", path);
        return std::nullopt;
    }
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    rows.resize(h);
    // Rows point into the one pixel buffer, so libpng decodes in place; at width 3, row 1 starts
    // at byte 12.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = image.rgba.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

bool PngImage::Save(const std::string& path) const {
    // Checked before the file is opened, because "wb" would already have emptied an existing one.
    // A 2 by 3 picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        DT_LOG_ERROR("png: refusing to save an empty or inconsistent picture to {}", path);
        return false;
    }
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        DT_LOG_ERROR("png: cannot write {}", path);
        return false;
    }
    std::string error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        DT_LOG_ERROR("png: writing {} failed ({})", path, error);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    rows.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::array<uint8_t, 4> PngImage::At(int x, int y) const {
    // Coordinates outside the picture read as transparent black. Inside, at width 4, pixel (1, 2)
    // starts at byte (2 * 4 + 1) * 4 = 36.
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

}  // namespace engine::render
