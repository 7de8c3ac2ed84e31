// Picture decoding and PNG writing on SDL_image: PNG and JPEG only (told by their signatures and
// checked whole by ImageHeader first), converted to RGBA rows; PNGs written through an in-memory stream.
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/base/Log.h"

namespace gx {

Image decodeImage(const std::vector<uint8_t>& data, int maxSide) {
    Image image;
    if (data.empty()) return image;
    // The whole file is checked first: a chunk claiming more bytes than the file holds keeps the
    // PNG decoder reading forever, and a header's size is allocated before a pixel is read.
    ImageHeader header;
    if (std::string refused = checkImage(data.data(), data.size(), header, ImageCheck::WholeFile, maxSide);
        !refused.empty()) {
        log("image: refused: %s", refused.c_str());
        return image;
    }
    if (data.size() > 0x7FFFFFFF) {
        log("image: refused: a picture file of %zu bytes", data.size());
        return image;
    }
    // A PNG reaches its decoder as the chunks it is drawn from alone (ImageHeader.h says which):
    // no damaged background, text or colour profile is worked through, warning after warning.
    std::vector<uint8_t> png;
    if (header.format == ImageFormat::Png) {
        bool damagedTransparency = false;
        png = pngDecoderInput(data.data(), data.size(), damagedTransparency);
        if (damagedTransparency) {
            log("image: the PNG's tRNS chunk is damaged (its CRC does not match); the picture is read "
                "without its transparent colour");
        }
    }
    const std::vector<uint8_t>& bytes = header.format == ImageFormat::Png ? png : data;
    // PNG and JPEG only, told by their signatures and read by their own loaders: SDL_image's
    // general loader sniffs every format it knows (vector and text formats among them) whatever
    // the signature says.
    SDL_Surface* (*load)(SDL_RWops*) = header.format == ImageFormat::Png ? IMG_LoadPNG_RW : IMG_LoadJPG_RW;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return image;
    SDL_Surface* loaded = load(rw);
    SDL_RWclose(rw);
    if (!loaded) {
        log("image: cannot decode picture (%s)", IMG_GetError());
        return image;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

namespace {

// An SDL stream that appends everything written to a byte vector.
size_t vectorWrite(SDL_RWops* rw, const void* src, size_t size, size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
    const auto* bytes = static_cast<const uint8_t*>(src);
    out->insert(out->end(), bytes, bytes + size * count);
    return count;
}
Sint64 vectorSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
}
Sint64 vectorSeek(SDL_RWops* rw, Sint64, int) { return vectorSize(rw); }
size_t vectorRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
int vectorClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::vector<uint8_t> encodePng(const Image& image) {
    std::vector<uint8_t> out;
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) {
        return out;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return out;
    SDL_RWops* rw = SDL_AllocRW();
    if (rw) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &out;
        rw->write = vectorWrite;
        rw->size = vectorSize;
        rw->seek = vectorSeek;
        rw->read = vectorRead;
        rw->close = vectorClose;
        if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
            log("image: PNG encoding failed (%s)", IMG_GetError());
            out.clear();
        }
    }
    SDL_FreeSurface(surface);
    return out;
}

bool writePng(const Image& image, const std::string& path) {
    std::vector<uint8_t> png = encodePng(image);
    if (png.empty()) return false;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    if (!file) {
        log("image: cannot write %s", path.c_str());
        return false;
    }
    bool ok = SDL_RWwrite(file, png.data(), 1, png.size()) == png.size();
    ok = SDL_RWclose(file) == 0 && ok;
    if (!ok) log("image: cannot write %s", path.c_str());
    return ok;
}

}  // namespace gx
