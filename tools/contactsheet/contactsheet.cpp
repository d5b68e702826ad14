/*
 * Gathers PNG files and paints them as labelled thumbnails on one canvas. AddFolder stores only
 * names and paths, and may be called for several roots before Render. It leaves the entries sorted
 * by group and label, and Render relies on that order to print each group's header once. Render
 * fixes the place of every entry first, then loads the pictures one at a time, passes them through
 * Thumbnail and copies the result into its cell.
 */
#include "tools/contactsheet/contactsheet.h"

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <utility>

#include "tools/datamaker/imagefile.h"
#include "tools/datamaker/textpainter.h"

namespace {

// A row is CELL + LABEL_HEIGHT = 198 pixels high. THUMB has to stay within CELL, or centred
// thumbnails would run into their neighbours.
constexpr int COLUMNS = 8;
constexpr int CELL = 180;
constexpr int THUMB = 160;
constexpr int LABEL_HEIGHT = 18;
constexpr int HEADER_HEIGHT = 34;
constexpr int MARGIN = 10;
constexpr int CHECKER = 8;
constexpr int LABEL_PIXELS = 10;
constexpr int HEADER_PIXELS = 20;
const Colour SHEET = {0.16f, 0.17f, 0.2f};
const Colour CHECKER_LIGHT = {0.32f, 0.32f, 0.36f};
const Colour CHECKER_DARK = {0.24f, 0.24f, 0.28f};
const Colour LABEL = {0.85f, 0.88f, 0.92f};
const Colour HEADER = {1.0f, 0.8f, 0.35f};

// The game adds these pictures onto what lies below, so they are shown as light on black.
bool DrawnAdditively(const std::string& group)
{
    // The search covers the whole folder path and minds letter case, so pictures in subfolders of
    // Explosions count too.
    return group.find("Explosions") != std::string::npos;
}

// The picture shrunk to fit the thumbnail box, over the checkerboard where it is pure black.
Canvas Thumbnail(const Canvas& picture, bool additive)
{
    // The 1.0f forces float division, as 160 / 256 in integers is 0. A 256x64 picture gets scale
    // 0.625 and becomes 160x40; one smaller than the box is enlarged.
    const float scale = std::min(1.0f * THUMB / picture.Width(), 1.0f * THUMB / picture.Height());
    // A very flat picture would otherwise lose a side: 1024x4 at scale 0.15625 gives a height of
    // 0.
    const int width = std::max(1, static_cast<int>(picture.Width() * scale));
    const int height = std::max(1, static_cast<int>(picture.Height() * scale));
    Canvas opacity(picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const Colour c = picture.At(x, y);
            opacity.Put(x, y, Colour::Grey(c.r > 0.0f || c.g > 0.0f || c.b > 0.0f ? 1.0f : 0.0f));
        }
    }
    const Canvas colour = picture.Resized(width, height);
    const Canvas cover = opacity.Resized(width, height);
    Canvas thumb(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour back = ((x / CHECKER + y / CHECKER) % 2 == 0) ? CHECKER_LIGHT : CHECKER_DARK;
            // The colour is not multiplied by the cover, because black pixels add no light of
            // their own. Where the cover is 0.25, three quarters of the checker colour is added.
            thumb.Put(x, y, additive ? colour.At(x, y) : colour.At(x, y) + back * (1.0f - cover.At(x, y).r));
        }
    }
    return thumb;
}

}  // namespace

ContactSheet::ContactSheet(std::string fontFolder) : fontFolder(std::move(fontFolder)) {}

void ContactSheet::AddFolder(const std::string& root, const std::string& filter)
{
    std::error_code error;
    // With an error code given, a root that cannot be opened yields an empty walk instead of an
    // exception from the constructor.
    for (const auto& item : std::filesystem::recursive_directory_iterator(root, error)) {
        const std::filesystem::path& path = item.path();
        if (!item.is_regular_file() || path.extension() != ".png") {
            continue;
        }
        const std::string relative = std::filesystem::relative(path, root).string();
        if (relative.find(filter) == std::string::npos) {
            continue;
        }
        const std::string group = std::filesystem::relative(path.parent_path(), root).string();
        // Pictures lying directly in the root have the relative folder ".", so the root's own name
        // becomes their heading.
        entries.push_back({group == "." ? std::filesystem::path(root).filename().string() : group,
                           path.filename().string(), path.string()});
    }
    // Sorting everything again after each call merges equal groups from different roots.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return std::tie(a.group, a.label) < std::tie(b.group, b.label); });
}

Canvas ContactSheet::Render() const
{
    // First place everything, then paint: the sheet's height is known only at the end.
    std::vector<int> cellTops(entries.size());
    std::vector<int> cellLefts(entries.size());
    std::vector<std::pair<std::string, int>> headerBaselines;
    int top = MARGIN;
    int column = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // While the loop runs, top is the top of the current row. The first group's header puts
        // its cells at 10 + 34 = 44; a ninth picture in that group wraps to 44 + 198 = 242.
        // Wrapping is tested before placing, so a group of exactly eight leaves no blank row.
        if (i == 0 || entries[i].group != entries[i - 1].group) {
            if (i != 0) {
                top += CELL + LABEL_HEIGHT;
            }
            headerBaselines.emplace_back(entries[i].group, top + HEADER_HEIGHT - 10);
            top += HEADER_HEIGHT;
            column = 0;
        } else if (column == COLUMNS) {
            top += CELL + LABEL_HEIGHT;
            column = 0;
        }
        cellTops[i] = top;
        cellLefts[i] = MARGIN + column * CELL;
        ++column;
    }
    // Here top still marks the last row, so that row's height is added. Without entries the sheet
    // is 10 + 198 + 10 = 218 pixels high.
    Canvas sheet(2 * MARGIN + COLUMNS * CELL, top + CELL + LABEL_HEIGHT + MARGIN);
    sheet.Clear(SHEET);
    const TextPainter labels(fontFolder + "/DejaVuSans.ttf", LABEL_PIXELS);
    const TextPainter headers(fontFolder + "/DejaVuSans-Bold.ttf", HEADER_PIXELS);
    for (const auto& [group, baseline] : headerBaselines) {
        sheet.Fill(headers.Line(group, MARGIN, baseline), Paint::Solid(HEADER));
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const Canvas picture = ImageFile::Load(entries[i].path);
        // Zero width would make Thumbnail divide by zero. Such an entry keeps its cell and its
        // label, which then shows the zero size.
        if (picture.Width() > 0) {
            const Canvas thumb = Thumbnail(picture, DrawnAdditively(entries[i].group));
            for (int y = 0; y < thumb.Height(); ++y) {
                for (int x = 0; x < thumb.Width(); ++x) {
                    sheet.Put(cellLefts[i] + (CELL - thumb.Width()) / 2 + x,
                              cellTops[i] + (CELL - thumb.Height()) / 2 + y, thumb.At(x, y));
                }
            }
        }
        const std::string label =
            entries[i].label + " " + std::to_string(picture.Width()) + "x" + std::to_string(picture.Height());
        sheet.Fill(labels.Line(label, cellLefts[i] + 4, cellTops[i] + CELL + LABEL_HEIGHT - 4), Paint::Solid(LABEL));
    }
    return sheet;
}
