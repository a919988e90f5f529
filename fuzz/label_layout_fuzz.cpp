// SPDX-License-Identifier: MIT
// The label layout alone, over any stations, dots and reserved boxes: every
// placement holds the rules a drawn map must hold (label_layout_check.h:
// labels clear of each other, of the marker, the reserved boxes and every
// dot; leaders that cross no label and keep apart from each other and from
// other stations' dots), and the dots' order changes nothing.
//
// Input: the font size, the dots' radius, the leaders' width, the canvas's
// width and height, the marker's radius (a byte each), a byte for the count
// of reserved boxes and four for each (left, top, width, height); then
// items of a byte for their kind (odd: a station with a label, even: a dot
// only), two bytes each for x and y over the canvas and a little beyond,
// and for a station a byte for its tag's length and the tag.
#include "fuzz_check.h"
#include "label_layout.h"
#include "label_layout_check.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class input {
public:
    input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    unsigned byte() { return at_ < size_ ? data_[at_++] : 0; }
    unsigned pair()
    {
        const unsigned high = byte();  // read first: the order of a call's operands is not fixed
        return high << 8 | byte();
    }
    std::string text(std::size_t length)
    {
        std::string t;
        while (t.size() < length && !empty())
            t += static_cast<char>(byte());
        return t;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
};

bool same(const std::vector<divaviv::placed_label>& a, const std::vector<divaviv::placed_label>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].fit != b[i].fit || a[i].text_x != b[i].text_x || a[i].text_y != b[i].text_y ||
            a[i].leader_x != b[i].leader_x || a[i].leader_y != b[i].leader_y)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    input in(data, size);
    divaviv::label_layout_settings settings{};
    settings.font_size = 20 + in.byte();
    settings.dot_radius = 1 + in.byte() % 40;
    settings.leader_width = 1 + in.byte() % 10;
    const double width = 200 + 40.0 * in.byte(), height = 200 + 40.0 * in.byte();
    settings.canvas = {0, 0, width, height};
    settings.marker = {width / 2, height / 2, static_cast<double>(in.byte() % 80)};
    for (unsigned boxes = in.byte() % 8; boxes > 0; --boxes) {
        const double left = in.byte() * width / 256, top = in.byte() * height / 256;
        settings.reserved.push_back({left, top, left + in.byte() * width / 512, top + in.byte() * height / 512});
    }
    std::vector<divaviv::layout_circle> dots;
    std::vector<std::string> tags;
    std::vector<divaviv::label_request> labels;
    while (!in.empty() && labels.size() < 64 && dots.size() < 160) {
        const bool station = in.byte() & 1;
        const double x = (in.pair() / 65535.0 * 1.2 - 0.1) * width, y = (in.pair() / 65535.0 * 1.2 - 0.1) * height;
        if (station) {
            tags.push_back(in.text(in.byte() % 12));
            labels.push_back({x, y, {}});
        } else {
            dots.push_back({x, y, settings.dot_radius * (0.5 + in.byte() / 256.0)});
        }
    }
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i].text = tags[i];

    const std::vector<divaviv::placed_label> placed = divaviv::place_labels(dots, labels, settings);
    const testing_support::layout_check check = testing_support::check_layout(dots, labels, settings, placed);
    for (const std::string& fault : check.faults)
        std::fprintf(stderr, "%s\n", fault.c_str());
    FUZZ_CHECK(check.faults.empty());
    // The dots are obstacles only: their order does not count.
    std::vector<divaviv::layout_circle> reversed(dots.rbegin(), dots.rend());
    FUZZ_CHECK(same(placed, divaviv::place_labels(reversed, labels, settings)));
    return 0;
}
