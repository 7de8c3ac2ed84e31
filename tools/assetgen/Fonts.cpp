// The two bitmap digit fonts: "fonts/number.png" (18 x 24 glyphs from '0', the lives count) and
// "fonts/itemnumberlist.png" (24 x 30 glyphs from '0', the tool counts), drawn with the game font.
#include "Jobs.h"

namespace assetgen {

namespace {

void digitStrip(Output& out, const std::string& path, int cellW, int cellH, Rgb fill, Rgb outline,
                double outlineShare = 0.07) {
    Pic p(cellW * 10, cellH);
    for (int d = 0; d < 10; ++d) {
        std::string s(1, char('0' + d));
        double size = cellH * 0.9;
        text(p.cr(), s, size, cellW * d + cellW / 2.0, cellH / 2.0, fill, cellH * outlineShare, outline);
    }
    out.png(path, p);
}

}  // namespace

void fontJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Output& out) {
        // The lives count sits on the red heart: a dark outline keeps it apart from the red.
        digitStrip(out, "fonts/number.png", 18, 24, pal::white, rgb255(90, 10, 30), 0.11);
        digitStrip(out, "fonts/itemnumberlist.png", 24, 30, pal::white, rgb255(150, 30, 50));
    });
}

}  // namespace assetgen
