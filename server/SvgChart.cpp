// Layout: a fixed 820 x 230 drawing scaled to the page's width; the y axis from 0 to the largest
// value (or 100 %), with three grid lines; at most about 20 category labels under the x axis.
#include "SvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "AdminPage.h"

namespace svc {
namespace {

// Builds one SVG string in passes: it scans the points for the top of the y axis, sets up the
// mappings from category index and value to drawing units, then appends grid, category labels,
// marks and legend. Later elements paint over earlier ones, so the marks lie on the grid. Nothing
// is kept between calls, and the chart's own text is escaped as it enters the markup.
constexpr double kWidth = 820, kHeight = 230;
// These margins leave a plot of 758 x 178 units, with value 0 at y = 190 and the top value at y =
// 12. The viewBox in svgChart spells out 820 and 230, so it has to change together with kWidth and
// kHeight.
constexpr double kLeft = 52, kRight = 10, kTop = 12, kBottom = 40;

std::string num(double v) {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

// A round number at or above v: 1, 2 or 5 times a power of ten.
double niceCeiling(double v) {
    // A chart with no points or only zeros still needs a positive top, because yAt divides by it.
    if (v <= 0) return 1;
    // For 37 the power is 10 and 50 is the first step that fits; for 0.3 it is 0.1, giving 0.5.
    const double power = std::pow(10.0, std::floor(std::log10(v)));
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        if (v <= step * power) return step * power;
    }
    return 10 * power;
}

}  // namespace

std::string figureText(double v) {
    char buffer[32];
    if (std::fabs(v - std::round(v)) < 1e-9) snprintf(buffer, sizeof buffer, "%.0f", v);
    else snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    // Without a point the zeros count, or 100 would shrink to 1. 2.999 is printed as 3.00 and ends
    // as 3.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

std::string svgChart(const Chart& chart) {
    const size_t n = chart.categories.size();
    double top = 0;
    for (const auto& s : chart.series) {
        for (const auto& p : s.points) {
            // An interval's upper end counts too, so that its whisker fits under the top.
            if (p) top = std::max({top, p->y, s.kind == ChartSeries::Interval ? p->high : 0.0});
        }
    }
    top = chart.percent ? 100 : niceCeiling(top);
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    const double step = n ? plotW / static_cast<double>(n) : plotW;
    // The middle of the category's slot: ten categories give slots of 75.8 units and a first
    // centre at 89.9.
    auto xAt = [&](size_t i) { return kLeft + step * (static_cast<double>(i) + 0.5); };
    // SVG's y grows downwards, hence 1 minus the share. The clamp holds values outside 0 to top at
    // the plot's edge.
    auto yAt = [&](double v) { return kTop + plotH * (1 - std::clamp(v / top, 0.0, 1.0)); };

    std::string svg =
        "<svg class=\"chart\" id=\"" + htmlEscape(chart.id) +
        "\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 820 230\" role=\"img\" aria-label=\"" +
        htmlEscape(chart.title) + "\">";
    // Grid and y labels.
    for (int g = 0; g <= 2; ++g) {
        const double v = top * g / 2;
        const std::string y = num(yAt(v));
        svg += "<line x1=\"" + num(kLeft) + "\" x2=\"" + num(kWidth - kRight) + "\" y1=\"" + y + "\" y2=\"" +
               y + "\" stroke=\"#ddd\"/><text x=\"" + num(kLeft - 6) + "\" y=\"" + y +
               "\" text-anchor=\"end\" dominant-baseline=\"middle\" font-size=\"11\" fill=\"#555\">" +
               figureText(v) + (chart.percent ? " %" : "") + "</text>";
    }
    // Category labels, thinned to about 20.
    const size_t every = std::max<size_t>(1, (n + 19) / 20);
    // 45 categories give every = 3 and 15 labels; 20 or fewer are all labelled.
    for (size_t i = 0; i < n; i += every) {
        svg += "<text x=\"" + num(xAt(i)) + "\" y=\"" + num(kHeight - kBottom + 14) +
               "\" text-anchor=\"middle\" font-size=\"10\" fill=\"#555\">" + htmlEscape(chart.categories[i]) +
               "</text>";
    }
    // Marks.
    for (const auto& s : chart.series) {
        const std::string cls = htmlEscape(s.cls), colour = htmlEscape(s.colour);
        std::string line;
        // A series may have fewer points than there are categories; surplus points are ignored.
        for (size_t i = 0; i < n && i < s.points.size(); ++i) {
            const auto& p = s.points[i];
            // A missing point gets no mark, but a line series still joins its neighbours straight
            // across the gap.
            if (!p) continue;
            const std::string data =
                " data-x=\"" + htmlEscape(chart.categories[i]) + "\" data-y=\"" + figureText(p->y) + "\"";
            const std::string title = "<title>" + htmlEscape(p->note) + "</title>";
            switch (s.kind) {
                case ChartSeries::Bars: {
                    const double w = std::max(1.0, step * 0.8);
                    svg += "<rect class=\"" + cls + "\"" + data + " x=\"" + num(xAt(i) - w / 2) + "\" y=\"" +
                           num(yAt(p->y)) + "\" width=\"" + num(w) + "\" height=\"" +
                           num(yAt(0) - yAt(p->y)) + "\" fill=\"" + colour + "\">" + title + "</rect>";
                    break;
                }
                case ChartSeries::Line:
                    // The circles go out now and the coordinates are gathered for one polyline
                    // after the loop.
                    line += num(xAt(i)) + "," + num(yAt(p->y)) + " ";
                    svg += "<circle class=\"" + cls + "\"" + data + " cx=\"" + num(xAt(i)) + "\" cy=\"" +
                           num(yAt(p->y)) + "\" r=\"3\" fill=\"" + colour + "\">" + title + "</circle>";
                    break;
                case ChartSeries::Interval:
                    // The group carries the class, data and title for both whisker and dot.
                    svg += "<g class=\"" + cls + "\"" + data + " data-low=\"" + figureText(p->low) +
                           "\" data-high=\"" + figureText(p->high) + "\">" + title + "<line x1=\"" +
                           num(xAt(i)) + "\" x2=\"" + num(xAt(i)) + "\" y1=\"" + num(yAt(p->low)) +
                           "\" y2=\"" + num(yAt(p->high)) + "\" stroke=\"" + colour +
                           "\" stroke-width=\"2\"/><circle cx=\"" + num(xAt(i)) + "\" cy=\"" +
                           num(yAt(p->y)) + "\" r=\"2.5\" fill=\"" + colour + "\"/></g>";
                    break;
            }
        }
        if (!line.empty())
            svg += "<polyline class=\"" + cls + "-line\" points=\"" + line + "\" fill=\"none\" stroke=\"" +
                   colour + "\" stroke-width=\"1.5\"/>";
    }
    // Legend.
    double lx = kLeft;
    for (const auto& s : chart.series) {
        svg += "<rect x=\"" + num(lx) + "\" y=\"" + num(kHeight - 16) +
               "\" width=\"10\" height=\"10\" fill=\"" + htmlEscape(s.colour) + "\"/><text x=\"" +
               num(lx + 14) + "\" y=\"" + num(kHeight - 7) + "\" font-size=\"11\" fill=\"#333\">" +
               htmlEscape(s.name) + "</text>";
        // 24 covers the swatch and gaps; 6.5 per byte estimates the text's width, so a five-letter
        // name moves the next entry by 56.5.
        lx += 24 + 6.5 * static_cast<double>(s.name.size());
    }
    return svg + "</svg>";
}

}  // namespace svc
