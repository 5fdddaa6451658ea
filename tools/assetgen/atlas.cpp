/*
 * Turns drawn canvases or whole images into sprites, then packs them into one page image with a
 * JSON description. Sprites are sorted by height and laid out in shelves at a range of page
 * widths; the best layout is kept, copied to the page and written out as frames. The same
 * placements feed both the pixels and the JSON, so the two agree.
 */
#include "tools/assetgen/atlas.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/json/json.h"

namespace art {

namespace {

constexpr int kGutter = 2;

struct Placement {
    int x = 0, y = 0;
};

// Shelf packing at a given page width; returns the page height.
int PackShelves(const std::vector<AtlasSprite>& sprites, const std::vector<std::size_t>& order, int width,
                std::vector<Placement>& out) {
    // Sprites run left to right and wrap when the next one doesn't fit. At width 64, a 40x30
    // sprite goes to (2, 2); a 30x20 one would need 44 + 30 + 2 = 76, so it starts a shelf at y =
    // 34 and the height is 56.
    out.assign(sprites.size(), {});
    int x = kGutter, y = kGutter, shelf = 0;
    for (std::size_t i : order) {
        int w = sprites[i].img.w, h = sprites[i].img.h;
        if (w + 2 * kGutter > width) return -1;
        if (x + w + kGutter > width) {
            y += shelf + kGutter;
            x = kGutter;
            shelf = 0;
        }
        out[i] = {x, y};
        x += w + kGutter;
        shelf = std::max(shelf, h);
    }
    return y + shelf + kGutter;
}

void Blit(Image& page, const Image& img, int px, int py) {
    for (int y = 0; y < img.h; ++y)
        std::memcpy(page.At(px, py + y), img.At(0, y), std::size_t(img.w) * 4);
    // One pixel of edge repeat around the sprite.
    auto copy = [&](int dx, int dy, int sx, int sy) { std::memcpy(page.At(dx, dy), img.At(sx, sy), 4); };
    for (int y = 0; y < img.h; ++y) {
        copy(px - 1, py + y, 0, y);
        copy(px + img.w, py + y, img.w - 1, y);
    }
    // Running from -1 to img.w with a clamped source column fills the corners too. The repeat
    // needs a gutter of at least 1; with 2, neighbouring sprites' repeats don't overlap.
    for (int x = -1; x <= img.w; ++x) {
        int sx = std::clamp(x, 0, img.w - 1);
        copy(px + x, py - 1, sx, 0);
        copy(px + x, py + img.h, sx, img.h - 1);
    }
}

}  // namespace

AtlasSprite TrimmedSprite(const std::string& name, const Canvas& canvas) {
    AtlasSprite s;
    s.name = name;
    s.srcW = canvas.Width();
    s.srcH = canvas.Height();
    Rect r = canvas.OpaqueBounds();
    // A blank canvas still yields a 1x1 sprite, so its name stays in the atlas.
    if (r.Empty()) r = {0, 0, 1, 1};
    s.offX = r.x0;
    s.offY = r.y0;
    s.img = canvas.ToImage(r);
    return s;
}

AtlasSprite WholeSprite(const std::string& name, Image img) {
    AtlasSprite s;
    s.name = name;
    s.srcW = img.w;
    s.srcH = img.h;
    s.img = std::move(img);
    return s;
}

PackedAtlas PackAtlas(const std::string& imageFile, const std::vector<AtlasSprite>& sprites) {
    std::vector<std::size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), 0);
    // Tall sprites first keeps the shelves evenly filled; the stable sort leaves equal sizes in
    // input order, so the layout is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (sprites[a].img.h != sprites[b].img.h) return sprites[a].img.h > sprites[b].img.h;
        return sprites[a].img.w > sprites[b].img.w;
    });
    int widest = 0;
    for (const auto& s : sprites) widest = std::max(widest, s.img.w + 2 * kGutter);
    // Near-square pages: the smallest longest side, then the smallest area.
    std::vector<Placement> best, trial;
    long bestSide = -1, bestArea = -1;
    int bestW = 0, bestH = 0;
    // Starting at the widest sprite plus gutters means at least one width always fits. With no
    // sprites the result is a 64x4 page.
    for (int w = std::max(64, widest); w <= std::max(8192, widest); w += 32) {
        int h = PackShelves(sprites, order, w, trial);
        if (h < 0) continue;
        long side = std::max(w, h), area = long(w) * h;
        if (bestSide < 0 || side < bestSide || (side == bestSide && area < bestArea)) {
            bestSide = side;
            bestArea = area;
            best = trial;
            bestW = w;
            bestH = h;
        }
        if (h < w) break;  // wider pages only get longer sides from here on
    }
    PackedAtlas out;
    out.page = Image(bestW, bestH);
    eng::Json frames = eng::Json::object();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const AtlasSprite& s = sprites[i];
        Blit(out.page, s.img, best[i].x, best[i].y);
        eng::Json f;
        f["frame"] = {{"x", best[i].x}, {"y", best[i].y}, {"w", s.img.w}, {"h", s.img.h}};
        f["rotated"] = false;
        f["trimmed"] = s.img.w != s.srcW || s.img.h != s.srcH;
        f["spriteSourceSize"] = {{"x", s.offX}, {"y", s.offY}, {"w", s.img.w}, {"h", s.img.h}};
        f["sourceSize"] = {{"w", s.srcW}, {"h", s.srcH}};
        if (s.borders) f["borders"] = {(*s.borders)[0], (*s.borders)[1], (*s.borders)[2], (*s.borders)[3]};
        if (s.pivot) f["pivot"] = {{"x", s.pivot->x}, {"y", s.pivot->y}};
        frames[s.name] = std::move(f);
    }
    eng::Json doc;
    doc["frames"] = std::move(frames);
    doc["meta"] = {{"app", "assetgen"},
                   {"version", "1.0"},
                   {"image", imageFile},
                   {"format", "RGBA8888"},
                   {"size", {{"w", bestW}, {"h", bestH}}},
                   {"scale", "1"}};
    out.json = doc.dump(1) + "\n";
    return out;
}

}  // namespace art
