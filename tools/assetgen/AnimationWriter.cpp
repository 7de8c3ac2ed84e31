// Writes the armature exports (texture atlas, sprite-sheet .plist, animation .xml) and the
// particle files in the engine's formats, and poses armatures for the contact sheet.
#include "Animation.h"
#include "Jobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace assetgen {

namespace {

std::string num(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.3f", v);
    std::string r = s;
    while (!r.empty() && r.back() == '0') r.pop_back();
    if (!r.empty() && r.back() == '.') r.pop_back();
    // A tiny negative such as -0.0001 prints as -0.000 and is cut down to -0, which is written as
    // a plain zero.
    if (r == "-0") r = "0";
    return r;
}

// Works on the source one character at a time, so the ampersand of an entity it has just added is
// not escaped again. A single quote passes unchanged, which is enough because the attributes below
// are written in double quotes.
std::string escape(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '&') r += "&amp;";
        else if (c == '<') r += "&lt;";
        else if (c == '>') r += "&gt;";
        else if (c == '"') r += "&quot;";
        else r += c;
    }
    return r;
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The top left corner of a frame in the atlas, in pixels. The pointer leads into the vector given
// to pack, so that vector must outlive the result and must not be resized meanwhile.
struct Placed {
    const FramePic* frame;
    int x, y;
};

// Shelf packing, tallest first, one pixel of air between frames.
std::vector<Placed> pack(const std::vector<FramePic>& frames, int& width, int& height) {
    std::vector<const FramePic*> order;
    for (const auto& f : frames) order.push_back(&f);
    // With the tallest first, the first frame on a shelf sets its height and the later ones fit
    // under it. The stable sort keeps frames of equal height in the export's order, so the layout
    // depends only on the list.
    std::stable_sort(order.begin(), order.end(),
                     [](const FramePic* a, const FramePic* b) { return a->h > b->h; });
    width = 512;
    // The extra two pixels are the margins left and right, so even the widest frame fits on a
    // fresh shelf.
    for (const auto* f : order) width = std::max(width, f->w + 2);
    std::vector<Placed> placed;
    int x = 1, y = 1, shelf = 0;
    for (const auto* f : order) {
        // Three frames 200 wide and 100 high in a 512 atlas: the first two go to x 1 and 202,
        // which leaves x at 403. The third would need 403 + 200 + 1 = 604, so it starts a new
        // shelf at x 1, y 1 + 100 + 1 = 102.
        if (x + f->w + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        placed.push_back({f, x, y});
        x += f->w + 1;
        shelf = std::max(shelf, f->h);
    }
    // The open shelf has not been added to y yet, so its height is added here with the bottom
    // margin. An empty list gives 512 by 2.
    height = y + shelf + 1;
    return placed;
}

void writeExport(Output& out, const Export& e) {
    int w = 0, h = 0;
    std::vector<Placed> placed = pack(e.frames, w, h);
    Pic atlas(w, h);
    for (const auto& p : placed) {
        // The clip keeps a drawing that overshoots its size from spilling into its neighbours. It
        // is set in atlas coordinates, before the translate that lets each draw function work from
        // (0, 0). The restore is essential: clips intersect, so without it the next frame would be
        // cut away entirely.
        cairo_save(atlas.cr());
        cairo_rectangle(atlas.cr(), p.x, p.y, p.frame->w, p.frame->h);
        cairo_clip(atlas.cr());
        cairo_translate(atlas.cr(), p.x, p.y);
        p.frame->draw(atlas.cr(), p.frame->w, p.frame->h);
        cairo_restore(atlas.cr());
    }
    // Only the file name goes into the sheet, boom1.png for Effects/boom1, as both files are
    // written to the same folder.
    std::string texture = baseName(e.base) + ".png";
    out.png(e.base + ".png", atlas);

    std::ostringstream plist;
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
          << "  <key>texture</key><string>" << escape(texture)
          << "</string>\n  <key>frames</key>\n  <dict>\n";
    for (const auto& p : placed)
        plist << "    <key>" << escape(p.frame->name) << "</key>\n    <dict>\n"
              << "      <key>x</key><integer>" << p.x << "</integer><key>y</key><integer>" << p.y
              << "</integer>\n"
              << "      <key>w</key><integer>" << p.frame->w << "</integer><key>h</key><integer>"
              << p.frame->h << "</integer>\n    </dict>\n";
    plist << "  </dict>\n</dict>\n</plist>\n";
    out.file(e.base + ".plist", plist.str());

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<animations version=\"1\">\n";
    for (const auto& a : e.armatures) {
        xml << "  <armature name=\"" << escape(a.name) << "\">\n";
        for (const auto& b : a.bones)
            xml << "    <bone name=\"" << escape(b.name) << "\" frame=\"" << escape(b.frame) << "\" x=\""
                << num(b.x) << "\" y=\"" << num(b.y) << "\" z=\"" << b.z << "\"/>\n";
        for (const auto& m : a.movements) {
            xml << "    <movement name=\"" << escape(m.name) << "\" frames=\"" << m.frames << "\" fps=\""
                << m.fps << "\" loop=\"" << (m.loop ? 1 : 0) << "\">\n";
            for (const auto& t : m.tracks) {
                xml << "      <track bone=\"" << escape(t.bone) << "\">\n";
                for (const auto& k : t.keys) {
                    // Key values are written as absolute ones, not as offsets from the bone's x
                    // and y above. Opacity alone is clamped, to 0 to 255; position, rotation and
                    // scale go out as they are, apart from rounding.
                    xml << "        <key frame=\"" << k.frame << "\" x=\"" << num(k.x) << "\" y=\""
                        << num(k.y) << "\" rotation=\"" << num(k.rotation) << "\" scaleX=\"" << num(k.scaleX)
                        << "\" scaleY=\"" << num(k.scaleY) << "\" opacity=\""
                        << num(std::clamp(k.opacity, 0.0, 255.0)) << "\"";
                    // Left out when the key does not switch the picture; poseAt likewise keeps the
                    // last named picture across such keys.
                    if (!k.frameName.empty()) xml << " frameName=\"" << escape(k.frameName) << "\"";
                    xml << "/>\n";
                }
                xml << "      </track>\n";
            }
            xml << "    </movement>\n";
        }
        xml << "  </armature>\n";
    }
    xml << "</animations>\n";
    out.file(e.base + ".xml", xml.str());
}

// A list of pairs, not a map, so the file keeps the order in which the values are given. A key
// given twice would be written twice.
struct Particle {
    std::string path;
    std::vector<std::pair<std::string, std::string>> values;  // key, "<real>…" or similar element
};

// These four build the finished elements that Particle holds. Reals go through num, so anything
// finer than three decimals is rounded away. Only str escapes its text.
std::string real(double v) { return "<real>" + num(v) + "</real>"; }
std::string integer(int v) { return "<integer>" + std::to_string(v) + "</integer>"; }
std::string str(const std::string& v) { return "<string>" + escape(v) + "</string>"; }
std::string flag(bool v) { return v ? "<true/>" : "<false/>"; }

// Keys and values go out exactly as given, so a key must be plain text and a value must already be
// a complete element from the helpers above.
void writeParticle(Output& out, const Particle& p) {
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, v] : p.values) s << "  <key>" << k << "</key>" << v << "\n";
    s << "</dict>\n</plist>\n";
    out.file(p.path, s.str());
}

// All three pictures are white with varying alpha; the colours stand in the particle files, as
// startColor and endColor.
void particleTextures(Output& out) {
    {
        Pic p(32, 32);
        // The gradient runs from the centre to the edge of the 32 pixel picture: full at the
        // centre, 0.6 at about 7 pixels, nothing at 16. The corners lie beyond the outer circle
        // and take the last stop, so they stay transparent.
        cairo_pattern_t* g = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0.6);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(p.cr(), g);
        cairo_paint(p.cr());
        // The context holds its own reference to the pattern, so this gives up only the one from
        // the create call.
        cairo_pattern_destroy(g);
        out.png("Effects/halo.png", p);
    }
    {
        Pic p(32, 32);
        star(p.cr(), 16, 16, 15, 6, 5);
        setColor(p.cr(), pal::white);
        cairo_fill(p.cr());
        out.png("Effects/star.png", p);
    }
    {
        Pic p(24, 24);
        cairo_move_to(p.cr(), 12, 1);
        cairo_line_to(p.cr(), 22, 12);
        cairo_line_to(p.cr(), 12, 23);
        cairo_line_to(p.cr(), 2, 12);
        cairo_close_path(p.cr());
        setColor(p.cr(), pal::white, 0.95);
        cairo_fill(p.cr());
        out.png("Effects/shard.png", p);
    }
}

// In each timed burst, emissionRate times duration stays within maxParticles: 260 * 0.15 = 39 of
// 40 for the stars, 240 * 0.1 = 24 of 24 for the shards. Change the three together, or the limit
// may cut the burst short. Textures are named without a folder, as they are written to Effects
// beside these files.
void particles(Output& out) {
    particleTextures(out);
    // The win dialog's star burst.
    writeParticle(out, {"Effects/particle.plist",
                        {{"texture", str("star.png")},
                         {"maxParticles", integer(40)},
                         {"duration", real(0.15)},
                         {"emissionRate", real(260)},
                         {"life", real(0.7)},
                         {"lifeVariance", real(0.2)},
                         {"angle", real(90)},
                         {"angleVariance", real(180)},
                         {"speed", real(220)},
                         {"speedVariance", real(60)},
                         {"gravityY", real(-300)},
                         {"startSize", real(26)},
                         {"startSizeVariance", real(8)},
                         {"endSize", real(8)},
                         {"startSpinVariance", real(180)},
                         {"endSpin", real(360)},
                         {"startColor", str("1 0.86 0.3 1")},
                         {"endColor", str("1 0.7 0.2 0")},
                         {"additive", flag(false)},
                         {"positionType", str("free")},
                         {"autoRemove", flag(true)}}});
    // Ice breaking: white shards.
    writeParticle(out, {"Effects/particle1.plist",
                        {{"texture", str("shard.png")},
                         {"maxParticles", integer(24)},
                         {"duration", real(0.1)},
                         {"emissionRate", real(240)},
                         {"life", real(0.45)},
                         {"lifeVariance", real(0.1)},
                         {"angle", real(90)},
                         {"angleVariance", real(180)},
                         {"speed", real(160)},
                         {"speedVariance", real(50)},
                         {"gravityY", real(-400)},
                         {"sourceVarianceX", real(20)},
                         {"sourceVarianceY", real(20)},
                         {"startSize", real(16)},
                         {"startSizeVariance", real(6)},
                         {"endSize", real(6)},
                         {"startSpinVariance", real(180)},
                         {"endSpinVariance", real(180)},
                         {"startColor", str("0.9 0.97 1 1")},
                         {"endColor", str("0.8 0.92 1 0")},
                         {"positionType", str("free")}}});
    // Ice breaking: a warm sparkle ring around the shards.
    writeParticle(out, {"Effects/particle_IceOrange.plist",
                        {{"texture", str("halo.png")},
                         {"maxParticles", integer(20)},
                         {"duration", real(0.1)},
                         {"emissionRate", real(200)},
                         {"life", real(0.4)},
                         {"lifeVariance", real(0.1)},
                         {"angle", real(90)},
                         {"angleVariance", real(180)},
                         {"speed", real(90)},
                         {"speedVariance", real(20)},
                         {"startSize", real(18)},
                         {"endSize", real(2)},
                         {"startColor", str("1 0.75 0.35 0.9")},
                         {"endColor", str("1 0.6 0.2 0")},
                         {"additive", flag(true)},
                         {"positionType", str("free")}}});
    // Poison taking over a dot.
    writeParticle(out, {"Effects/particle2.plist",
                        {{"texture", str("halo.png")},
                         {"maxParticles", integer(30)},
                         {"duration", real(0.25)},
                         {"emissionRate", real(120)},
                         {"life", real(0.5)},
                         {"lifeVariance", real(0.15)},
                         {"angle", real(90)},
                         {"angleVariance", real(180)},
                         {"speed", real(60)},
                         {"speedVariance", real(20)},
                         {"sourceVarianceX", real(12)},
                         {"sourceVarianceY", real(12)},
                         {"startSize", real(22)},
                         {"endSize", real(6)},
                         {"startColor", str("0.62 0.3 0.78 0.9")},
                         {"endColor", str("0.55 0.9 0.3 0")},
                         {"positionType", str("free")}}});
    // Bubbles rising behind every poison dot, for as long as it lives.
    writeParticle(out, {"Effects/particlepoison.plist",
                        {{"texture", str("halo.png")},
                         {"maxParticles", integer(12)},
                         {"duration", real(-1)},
                         {"emissionRate", real(10)},
                         {"life", real(1.0)},
                         {"lifeVariance", real(0.3)},
                         {"angle", real(90)},
                         {"angleVariance", real(25)},
                         {"speed", real(28)},
                         {"speedVariance", real(8)},
                         {"sourceVarianceX", real(14)},
                         {"sourceVarianceY", real(6)},
                         {"startSize", real(12)},
                         {"startSizeVariance", real(4)},
                         {"endSize", real(4)},
                         {"startColor", str("0.7 0.4 0.85 0.8")},
                         {"endColor", str("0.6 0.95 0.35 0")},
                         {"positionType", str("relative")},
                         {"autoRemove", flag(false)}}});
    // A poison dot cleared: a violet puff.
    writeParticle(out, {"Effects/poisondisappear.plist",
                        {{"texture", str("halo.png")},
                         {"maxParticles", integer(30)},
                         {"duration", real(0.12)},
                         {"emissionRate", real(250)},
                         {"life", real(0.5)},
                         {"lifeVariance", real(0.1)},
                         {"angle", real(90)},
                         {"angleVariance", real(180)},
                         {"speed", real(120)},
                         {"speedVariance", real(30)},
                         {"startSize", real(26)},
                         {"endSize", real(4)},
                         {"startColor", str("0.62 0.3 0.78 1")},
                         {"endColor", str("0.75 1 0.4 0")},
                         {"positionType", str("free")}}});
}

// Starts as a copy of a, so frame and frameName stay those of the earlier key and only the numbers
// blend. Rotation is blended as a plain number, not the short way round: halfway from 350 to 10 is
// 180.
Key lerp(const Key& a, const Key& b, double t) {
    Key k = a;
    k.x = a.x + (b.x - a.x) * t;
    k.y = a.y + (b.y - a.y) * t;
    k.rotation = a.rotation + (b.rotation - a.rotation) * t;
    k.scaleX = a.scaleX + (b.scaleX - a.scaleX) * t;
    k.scaleY = a.scaleY + (b.scaleY - a.scaleY) * t;
    k.opacity = a.opacity + (b.opacity - a.opacity) * t;
    return k;
}

}  // namespace

// Each pose points at a bone of the armature passed in, so the armature must outlive the result. A
// bone without keys in this movement stays at its own x and y, with no rotation, scale 1 and full
// opacity. Where there is a track, its values replace the bone's position and are not added to it.
std::vector<Pose> poseAt(const Armature& a, const Movement& m, double frame) {
    std::vector<Pose> poses;
    for (const auto& b : a.bones) {
        Pose p{&b, {}, b.frame};
        p.key.x = b.x;
        p.key.y = b.y;
        for (const auto& t : m.tracks) {
            if (t.bone != b.name || t.keys.empty()) continue;
            const Key* prev = nullptr;
            const Key* next = nullptr;
            // Finds the last key at or before the frame and the first at or after it, which relies
            // on the keys being in frame order.
            for (const auto& k : t.keys) {
                if (k.frame <= frame) prev = &k;
                if (!next && k.frame >= frame) next = &k;
            }
            // Outside the keyed range both pointers end on the same key, so the first pose holds
            // before the track starts and the last one after it ends.
            if (!prev) prev = &t.keys.front();
            if (!next) next = &t.keys.back();
            double span = next->frame - prev->frame;
            // With keys at frames 0 and 12, frame 3 gives t = 3 / 12 = 0.25, so x going from 0 to
            // 8 is 2. Exactly on a key the span is 0, and taking that key avoids a division by
            // zero. Of two keys on the same frame the later one wins there, which allows a jump.
            p.key = span > 0 ? lerp(*prev, *next, (frame - prev->frame) / span) : *prev;
            // Pictures switch and do not blend. The whole track is searched because the nearest
            // earlier key may carry no name; until a named key is reached, the bone's own frame
            // shows.
            for (const auto& k : t.keys)
                if (k.frame <= frame && !k.frameName.empty()) p.frame = k.frameName;
        }
        poses.push_back(p);
    }
    // Low z comes first and so is painted underneath; bones with equal z keep the armature's
    // order.
    std::stable_sort(poses.begin(), poses.end(),
                     [](const Pose& x, const Pose& y) { return x.bone->z < y.bone->z; });
    return poses;
}

// Shows the first movement only. The frame is not wrapped, even for a looping movement, so a frame
// past the last key shows the final pose.
void drawArmature(cairo_t* cr, const Export& e, const Armature& a, double frame, double cx, double cy,
                  double scale) {
    if (a.movements.empty()) return;
    for (const Pose& p : poseAt(a, a.movements.front(), frame)) {
        const FramePic* pic = nullptr;
        for (const auto& f : e.frames)
            if (f.name == p.frame) pic = &f;
        // A bone whose picture is not among the export's frames is left out, and the rest is still
        // drawn.
        if (!pic) continue;
        cairo_save(cr);
        // Cairo's y grows downwards, hence the minus: with cy 100, a bone at y 10 and scale 0.5
        // lands at 95. The order matters: moving first makes the picture turn about the bone's
        // position, and scaling last stretches it along its own axes, not the screen's.
        cairo_translate(cr, cx + p.key.x * scale, cy - p.key.y * scale);
        cairo_rotate(cr, p.key.rotation * M_PI / 180);
        cairo_scale(cr, p.key.scaleX * scale, p.key.scaleY * scale);
        // The picture is drawn whole into a group and then faded once. Fading each shape
        // separately would let the lower ones show through where they overlap.
        cairo_push_group(cr);
        // Puts the middle of the picture on the bone's position. Popping the group ends this shift
        // again.
        cairo_translate(cr, -pic->w / 2.0, -pic->h / 2.0);
        pic->draw(cr, pic->w, pic->h);
        cairo_pop_group_to_source(cr);
        // Keys are not clamped before this point, so an opacity of 300 is cut to 1 here, just as
        // the .xml gets 255.
        cairo_paint_with_alpha(cr, std::clamp(p.key.opacity / 255.0, 0.0, 1.0));
        cairo_restore(cr);
    }
}

// Only queues the work; drawing and writing happen when a job runs. The index is captured by value
// because the loop is over by then, and it stays valid since the exports are built once. The
// particle files and their textures form a single job.
void animationJobs(std::vector<Job>& jobs) {
    for (size_t i = 0; i < armatureExports().size(); ++i)
        jobs.push_back([i](Output& out) { writeExport(out, armatureExports()[i]); });
    jobs.push_back([](Output& out) { particles(out); });
}

}  // namespace assetgen
