// A small chart drawn as inline SVG by the service, for the operator page: bars, lines and
// intervals over one row of categories (levels or days). No script and no outside resource; every
// label is escaped. Each mark carries its category and value as data-x and data-y, and a title.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace svc {

struct ChartPoint {
    double y = 0;
    // An interval drawn as a whisker (Interval series only).
    double low = 0;
    double high = 0;
    std::string note;  // the mark's title (a tooltip)
};

struct ChartSeries {
    enum Kind { Bars, Line, Interval };
    std::string name;  // the legend
    std::string cls;   // the marks' class
    Kind kind = Bars;
    std::string colour;                             // a CSS colour of our own (never outside text)
    std::vector<std::optional<ChartPoint>> points;  // one per category; empty: none there
};

struct Chart {
    std::string id;
    std::string title;
    std::vector<std::string> categories;
    bool percent = false;  // the y axis runs 0-100 %
    std::vector<ChartSeries> series;
};

std::string svgChart(const Chart& chart);

// The shortest text of a figure: "3", "2.5", "66.67".
std::string figureText(double v);

}  // namespace svc
