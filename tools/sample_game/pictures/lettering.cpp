// The large typeface.
#include "sample_game/pictures/lettering.h"

#include <algorithm>
#include <map>
#include <optional>

namespace sample::pictures {
namespace {

// Turns text into figures and embosses them. SetLine walks the text, looks up each character's
// code in PATHS and hands it to Trace with a function that places grid points in the picture.
// Trace decodes the points into strokes, whose bounds tell SetLine where the next letter starts.
// LetterCentered sets the line once as a trial to measure it and then draws it through Letter.
constexpr float GRID_HEIGHT = 8;
constexpr float SMALL_CAPITALS = 0.8f;

// A point is two digits, across and down. A blank lifts the pen, and a tilde marks the corner round
// which the pen curves to the point after it.
const std::map<char, std::string_view> PATHS = {
    {'A', "083068 1656"},
    {'B', "080030~5052~543404 34~6466~683808"},
    {'C', "61~5040~0004~0848~5867"},
    {'D', "080020~6064~682808"},
    {'E', "50000858 0444"},
    {'F', "500008 0444"},
    {'G', "61~5040~0004~0848~58676444"},
    {'H', "0008 6068 0464"},
    {'I', "0008"},
    {'J', "4045~4828~0806"},
    {'K', "0008 5005 2358"},
    {'L', "000858"},
    {'M', "0800468088"},
    {'N', "08006860"},
    {'O', "40~0004~0848~8884~8040"},
    {'P', "080030~5052~553505"},
    {'Q', "40~0004~0848~8884~8040 5588"},
    {'R', "080030~5052~543404 2458"},
    {'S', "51~4030~0002~0324~5556~5828~1807"},
    {'T', "0060 3038"},
    {'U', "0005~0838~686560"},
    {'V', "003860"},
    {'W', "0028426880"},
    {'X', "0068 6008"},
    {'Y', "003460 3438"},
    {'Z', "00600868"},
    {'0', "30~0004~0838~6864~6030"},
    {'1', "123038 1858"},
    {'2', "02~0030~6062~63440868"},
    {'3', "01~1030~6062~6434~6466~6838~1807"},
    {'4', "58500666"},
    {'5', "60100333~6365~6838~1807"},
    {'6', "50~0005~0838~6865~6333~1305"},
    {'7', "006028"},
    {'8', "34~0402~0030~6062~6434~0406~0838~6866~6434"},
    {'9', "18~6863~6030~0003~0535~5563"},
    {'-', "0454"},
    {'/', "0830"},
    {':', "0202 0606"},
};

// `place` turns a point of the grid into one of the picture.
Figure Trace(std::string_view code, float weight, const auto& place)
{
    const auto take = [&] {
        // Reads two digits without looking at what is there, so a code needs a whole point after
        // each mark and two points after a tilde.
        const Point point = place(code[0] - '0', code[1] - '0');
        code.remove_prefix(2);
        return point;
    };
    const auto skip = [&](char mark) {
        const bool found = code.starts_with(mark);
        code.remove_prefix(found);
        return found;
    };

    std::vector<Point> path{take()};
    while (!code.empty()) {
        if (skip(' '))
            return Stroke(path, weight) | Trace(code, weight, place);
        if (!skip('~')) {
            path.push_back(take());
            continue;
        }
        const Point from = path.back();
        const Point corner = take();
        const Point to = take();
        // Five steps along a quadratic curve. From (2, 0) round (6, 0) to (6, 4), t = 0.4 gives
        // (4.56, 0.64), and t = 1 lands on the end point, from which the next stroke goes on.
        for (const float t : {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}) {
            const auto blend = [t](float a, float b, float c) {
                return std::lerp(std::lerp(a, b, t), std::lerp(b, c, t), t);
            };
            path.push_back({blend(from.x, corner.x, to.x), blend(from.y, corner.y, to.y)});
        }
    }
    return Stroke(path, weight);
}

// Points are snapped so that upright and level strokes cover whole pixels.
std::vector<Figure> SetLine(float left, float middle, std::string_view text, const Pen& pen)
{
    const float half = std::round(pen.weight) / 2;
    // Puts the middle of a stroke where its edges fall between pixels: on a whole number for a
    // weight of 2, on a half for 3.
    const auto snap = [&](float value) { return std::round(value - half) + half; };
    const float baseline = snap(middle + pen.height / 2);

    std::vector<Figure> letters;
    for (const char character : text) {
        if (character == ' ') {
            left += pen.height / 2;
            continue;
        }
        const bool small = character >= 'a' && character <= 'z';
        const float unit = pen.height * (small ? SMALL_CAPITALS : 1) / GRID_HEIGHT;
        const auto place = [&](float x, float y) {
            // Heights are measured up from the baseline, so small capitals stand on the same line
            // as large ones. Adding `half` makes `left` the outer edge of the stroke.
            return Point{snap(left + half + x * unit * pen.stretch),
                         snap(baseline - (GRID_HEIGHT - y) * unit)};
        };
        letters.push_back(
            Trace(PATHS.at(small ? character - 'a' + 'A' : character), pen.weight, place));
        // The bounds include half the stroke's weight, so this leaves a gap of a sixth of the
        // height, 2 pixels for a height of 12.
        left = std::round(letters.back().max.x + pen.height / 6);
    }
    return letters;
}

} // namespace

void Letter(Image& image, float left, float middle, std::string_view text, const Pen& pen)
{
    for (const Figure& letter : SetLine(left, middle, text, pen))
        Emboss(image, letter, pen.finish);
}

void LetterCentered(Image& image, float center, float middle, std::string_view text, const Pen& pen)
{
    // Blanks yield no figure, so the text needs at least one letter for `front` and `back` to
    // exist.
    const std::vector<Figure> trial = SetLine(0, middle, text, pen);
    const float offset = (trial.front().min.x + trial.back().max.x) / 2;
    // Moving by whole pixels keeps the snapped shapes that were measured in the trial.
    Letter(image, std::round(center - offset), middle, text, pen);
}

} // namespace sample::pictures
