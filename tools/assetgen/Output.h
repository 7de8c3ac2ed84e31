// The asset tree being written: pictures (PNG with alpha, real JPEGs), text and binary files,
// plus, when a contact sheet is wanted, a small copy of every picture for it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace assetgen {

class Pic;

struct Thumb {
    std::string label;
    int w = 0, h = 0;                  // the full picture's size
    cairo_surface_t* image = nullptr;  // fits the sheet's cell
};

class Output {
public:
    Output(std::string root, bool keepThumbs);
    ~Output();

    void png(const std::string& rel, const Pic& pic);
    void jpg(const std::string& rel, const Pic& pic, int quality = 90);
    void file(const std::string& rel, const std::string& data);
    void thumb(const std::string& label, cairo_surface_t* s, int w, int h);
    // Keeps a full-size copy of these pictures for the contact sheet's previews.
    void keepFull(std::vector<std::string> paths);
    cairo_surface_t* full(const std::string& rel) const;  // owned by the output; null if not kept

    const std::string& root() const { return root_; }
    bool failed() const { return failed_; }
    std::vector<std::string> written() const;
    std::vector<Thumb> thumbs() const;  // sorted by label

    static constexpr int kThumb = 112;

private:
    std::string prepare(const std::string& rel);
    void remember(const std::string& rel);

    std::string root_;
    bool keepThumbs_;
    mutable std::mutex mutex_;
    std::vector<std::string> written_;
    std::vector<Thumb> thumbs_;
    std::vector<std::string> keep_;
    std::vector<std::pair<std::string, cairo_surface_t*>> full_;
    bool failed_ = false;
};

}  // namespace assetgen
