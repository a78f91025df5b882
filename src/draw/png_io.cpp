// PNG reading and writing with libpng.
//
// Reading decodes the whole image with the strip-16, packing, expand and
// BGR transforms, so every file arrives as 8-bit grey, grey with alpha,
// BGR or BGRA samples, which become RGB565 pixels (alpha ignored). The
// image size is limited to the target before decoding starts, so a file
// claiming a huge picture is refused without allocating for it. Writing
// turns each 16-bit pixel into red, green and blue bytes with the low bits
// zero (white is 248, 252, 248), so a written file reads back exactly.
// libpng reports errors by jumping back to the setjmp in the function that
// called it; its messages are not printed.
#include "draw/png_io.h"

#include <SDL.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "draw/surface_access.h"
#include "machine/replace_file.h"

namespace {

constexpr int kSignatureSize = 8;
constexpr int kReadTransforms =
    PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_PACKING | PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_BGR;
static_assert(kReadTransforms == 0x95, "strip 16, packing, expand, BGR");

// Shifts between the 8-bit samples and the 5- and 6-bit components.
constexpr int kRedLoss = 3;
constexpr int kGreenLoss = 2;
constexpr int kBlueLoss = 3;

void silent_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silent_warning(png_structp, png_const_charp) {}

// Sample layout of each colour type after the transforms: bytes per pixel
// and the byte offsets of red, green and blue (all the same for grey).
struct SampleLayout {
  int colour_type;
  int bytes;
  int red, green, blue;
};
constexpr SampleLayout kLayouts[] = {
    {PNG_COLOR_TYPE_GRAY, 1, 0, 0, 0},
    {PNG_COLOR_TYPE_GRAY_ALPHA, 2, 0, 0, 0},
    {PNG_COLOR_TYPE_RGB, 3, 2, 1, 0},
    {PNG_COLOR_TYPE_RGB_ALPHA, 4, 2, 1, 0},
};

const SampleLayout* layout_of(int colour_type) {
  for (const SampleLayout& l : kLayouts)
    if (l.colour_type == colour_type) return &l;
  return nullptr;
}

// The decode itself; false when libpng failed. Only libpng calls are made
// between the setjmp and the return, so the jump skips nothing.
bool decode(png_structp png, png_infop info, std::FILE* f, int max_w, int max_h) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_sig_bytes(png, kSignatureSize);
  png_set_user_limits(png, static_cast<png_uint_32>(max_w), static_cast<png_uint_32>(max_h));
  png_read_png(png, info, kReadTransforms, nullptr);
  return true;
}

void store_pixels(SDL_Surface* target, png_structp png, png_infop info) {
  const int w = static_cast<int>(png_get_image_width(png, info));
  const int h = static_cast<int>(png_get_image_height(png, info));
  const SampleLayout* l = layout_of(png_get_color_type(png, info));
  if (l != nullptr && png_get_rowbytes(png, info) < static_cast<size_t>(w) * l->bytes) l = nullptr;
  png_bytepp rows = png_get_rows(png, info);
  const SDL_PixelFormat* f = target->format;
  SurfaceAccess out(target);
  if (!out.ok()) return;
  for (int y = 0; y < h; ++y) {
    uint16_t* dst = out.row(y);
    const png_byte* src = rows[y];
    for (int x = 0; x < w; ++x) {
      uint32_t pixel = 0;
      if (l != nullptr) {
        const png_byte* p = src + x * l->bytes;
        pixel = (uint32_t{p[l->red]} >> kRedLoss) << f->Rshift |
                (uint32_t{p[l->green]} >> kGreenLoss) << f->Gshift |
                (uint32_t{p[l->blue]} >> kBlueLoss) << f->Bshift;
      }
      dst[x] = static_cast<uint16_t>(pixel);
    }
  }
}

bool encode(png_structp png, png_infop info, std::FILE* f, SDL_Surface* source) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int w = source->w;
  const int h = source->h;
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const SDL_PixelFormat* fmt = source->format;
  png_byte row[kPngMaxRowPixels * 3];
  const uint8_t* pixels = static_cast<const uint8_t*>(source->pixels);
  for (int y = 0; y < h; ++y) {
    const uint16_t* in = reinterpret_cast<const uint16_t*>(pixels + y * source->pitch);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = in[x];
      row[3 * x + 0] = static_cast<png_byte>(((p & fmt->Rmask) >> fmt->Rshift) << kRedLoss);
      row[3 * x + 1] = static_cast<png_byte>(((p & fmt->Gmask) >> fmt->Gshift) << kGreenLoss);
      row[3 * x + 2] = static_cast<png_byte>(((p & fmt->Bmask) >> fmt->Bshift) << kBlueLoss);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

bool is_16_bit(const SDL_Surface* s) {
  return s != nullptr && s->format != nullptr && s->format->BytesPerPixel == 2;
}

}  // namespace

int read_png_into(SDL_Surface* target, const char* path) {
  if (!is_16_bit(target) || path == nullptr) return 0;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return 0;
  png_byte signature[kSignatureSize];
  if (std::fread(signature, 1, kSignatureSize, f) != kSignatureSize ||
      png_sig_cmp(signature, 0, kSignatureSize) != 0) {
    std::fclose(f);
    return 0;
  }
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silent_error, silent_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  int result = 0;
  if (info != nullptr && decode(png, info, f, target->w, target->h)) {
    const int w = static_cast<int>(png_get_image_width(png, info));
    const int h = static_cast<int>(png_get_image_height(png, info));
    if (w <= target->w && h <= target->h) {
      store_pixels(target, png, info);
      result = 1;
    }
  }
  png_destroy_read_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr,
                          nullptr);
  std::fclose(f);
  return result;
}

int write_png_file(SDL_Surface* source, const char* path) {
  if (!is_16_bit(source) || path == nullptr || source->w > kPngMaxRowPixels) return 0;
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 0;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, silent_error, silent_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (info != nullptr) {
    SurfaceAccess in(source);
    ok = in.ok() && encode(png, info, f, source);
  }
  png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
  ok = ok && std::fflush(f) == 0 && !std::ferror(f) && ::fsync(::fileno(f)) == 0;
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}

int write_png_from(SDL_Surface* source, const char* path) {
  if (path == nullptr) return 0;
  char temp[4096];
  if (!temp_path_of(path, temp, sizeof temp)) return 0;
  if (!write_png_file(source, temp)) {
    std::remove(temp);
    return 0;
  }
  return commit_replacement(temp, path) ? 1 : 0;
}
