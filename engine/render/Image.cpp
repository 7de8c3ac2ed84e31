// Picture decoding and PNG writing on SDL_image, plus a bounded header reader for PNG and JPEG
// sizes that never decodes pixels (the null renderer needs real sizes without the cost).
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/base/Log.h"

namespace gx {

Image decodeImage(const std::vector<uint8_t>& data) {
    Image image;
    if (data.empty()) return image;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!rw) return image;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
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

uint32_t readBigEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

bool probeJpeg(const std::vector<uint8_t>& d, int& width, int& height) {
    size_t i = 2;
    while (i + 4 <= d.size()) {
        if (d[i] != 0xFF) return false;
        uint8_t marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;  // markers without a length
            continue;
        }
        uint32_t length = readBigEndian(&d[i + 2], 2);
        if (length < 2) return false;
        bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                            marker != 0xCC;
        if (startOfFrame) {
            if (i + 9 > d.size()) return false;
            height = static_cast<int>(readBigEndian(&d[i + 5], 2));
            width = static_cast<int>(readBigEndian(&d[i + 7], 2));
            return width > 0 && height > 0;
        }
        i += 2 + length;
    }
    return false;
}

}  // namespace

bool probeImageSize(const std::vector<uint8_t>& d, int& width, int& height) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (d.size() >= 24 && std::memcmp(d.data(), kPngSignature, 8) == 0 &&
        std::memcmp(&d[12], "IHDR", 4) == 0) {
        uint32_t w = readBigEndian(&d[16], 4), h = readBigEndian(&d[20], 4);
        if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    if (d.size() >= 4 && d[0] == 0xFF && d[1] == 0xD8) return probeJpeg(d, width, height);
    return false;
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
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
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
