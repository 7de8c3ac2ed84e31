// Writing the asset tree: PNG through cairo, JPEG through libjpeg, folders made on demand.
// Every write is recorded so the generator can check that nothing the game opens is missing.
#include "Output.h"

#include "Draw.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace assetgen {

// Saves pictures and data under one root folder and keeps a record of what was written. png, jpg
// and file each get their full path from prepare, write, and then call remember; pictures also go
// through thumb. A write found to have failed sets failed_ and leaves the path out of the record.
// Jobs on several threads can share one Output, because the mutex guards the growing lists while
// the drawing and disk work stay outside it.
Output::Output(std::string root, bool keepThumbs) : root_(std::move(root)), keepThumbs_(keepThumbs) {}

// Frees the surfaces that thumbs() and full() hand out as plain pointers, so those are valid only
// while this object lives.
Output::~Output() {
    for (auto& t : thumbs_) cairo_surface_destroy(t.image);
    for (auto& f : full_) cairo_surface_destroy(f.second);
}

// Call before the jobs start: thumb reads this list without taking the lock.
void Output::keepFull(std::vector<std::string> paths) { keep_ = std::move(paths); }

cairo_surface_t* Output::full(const std::string& rel) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& f : full_)
        if (f.first == rel) return f.second;
    return nullptr;
}

// rel must be relative, since an absolute path would replace the root. A folder error is not
// thrown; it shows up when the file itself cannot be written.
std::string Output::prepare(const std::string& rel) {
    std::filesystem::path p = std::filesystem::path(root_) / rel;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    return p.string();
}

// Takes the lock itself, so a caller must not already hold it: std::mutex cannot be locked twice
// by one thread.
void Output::remember(const std::string& rel) {
    std::lock_guard<std::mutex> lock(mutex_);
    written_.push_back(rel);
}

void Output::png(const std::string& rel, const Pic& pic) {
    cairo_surface_flush(pic.surface());
    std::string path = prepare(rel);
    if (cairo_surface_write_to_png(pic.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = true;
        return;
    }
    remember(rel);
    thumb(rel, pic.surface(), pic.w(), pic.h());
}

void Output::jpg(const std::string& rel, const Pic& pic, int quality) {
    // Finishes pending drawing before the pixels are read straight from memory below.
    cairo_surface_flush(pic.surface());
    std::string path = prepare(rel);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = true;
        return;
    }
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // libjpeg needs this order: error handler before create, colour space before set_defaults, and
    // quality after the defaults, which would otherwise reset it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = static_cast<JDIMENSION>(pic.w());
    c.image_height = static_cast<JDIMENSION>(pic.h());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    const unsigned char* data = cairo_image_surface_get_data(pic.surface());
    int stride = cairo_image_surface_get_stride(pic.surface());
    std::vector<unsigned char> row(static_cast<size_t>(pic.w()) * 3);
    for (int y = 0; y < pic.h(); ++y) {
        // The stride counts bytes and may exceed four per pixel, so rows are found by byte offset
        // before the cast.
        const uint32_t* px = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < pic.w(); ++x) {
            // Pictures saved as JPEG are drawn opaque; any leftover alpha goes over white.
            uint32_t v = px[x];
            unsigned a = v >> 24;
            // Cairo's colours are already multiplied by alpha, so adding 255 - a completes the
            // blend over white. Half-transparent red with a = 128 and red 128 gives 255 for red
            // and 127 for green and blue. No channel exceeds a, so the sum fits a byte.
            auto ch = [&](int shift) {
                unsigned c8 = (v >> shift) & 0xff;
                return static_cast<unsigned char>(c8 + (255 - a));
            };
            row[x * 3] = ch(16);
            row[x * 3 + 1] = ch(8);
            row[x * 3 + 2] = ch(0);
        }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    remember(rel);
    thumb(rel, pic.surface(), pic.w(), pic.h());
}

void Output::file(const std::string& rel, const std::string& data) {
    std::string path = prepare(rel);
    // Binary mode keeps the bytes exactly as given, with no line-ending conversion.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = true;
        return;
    }
    remember(rel);
}

void Output::thumb(const std::string& label, cairo_surface_t* s, int w, int h) {
    if (!keepThumbs_) return;
    if (std::find(keep_.begin(), keep_.end(), label) != keep_.end()) {
        // A real copy is needed because the caller's Pic may be freed soon after this returns.
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* c = cairo_create(copy);
        cairo_set_source_surface(c, s, 0, 0);
        cairo_paint(c);
        cairo_destroy(c);
        // Released at the end of this block, before the lock is taken again below.
        std::lock_guard<std::mutex> lock(mutex_);
        full_.push_back({label, copy});
    }
    // Pictures are never enlarged. A 768 x 1136 page gets k of about 0.0986 and a width of 75; a
    // 400 x 2 strip would round down to height 0, so 1 is the minimum.
    double k = std::min(1.0, std::min(double(kThumb) / w, double(kThumb) / h));
    int tw = std::max(1, int(w * k)), th = std::max(1, int(h * k));
    cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
    cairo_t* cr = cairo_create(t);
    // Scale before setting the source, because cairo fixes the pattern to the transform in force
    // at that moment. The filter belongs to that pattern, so it comes after.
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::lock_guard<std::mutex> lock(mutex_);
    thumbs_.push_back({label, w, h, t});
}

std::vector<std::string> Output::written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
}

// Jobs may finish in any order, so sorting keeps the result steady. The copies share their images
// with this object and must not be destroyed by the caller.
std::vector<Thumb> Output::thumbs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Thumb> v = thumbs_;
    std::sort(v.begin(), v.end(), [](const Thumb& a, const Thumb& b) { return a.label < b.label; });
    return v;
}

}  // namespace assetgen
