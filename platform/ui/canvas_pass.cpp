/*
 * Flattens the live canvas trees into ordered lists of DrawItem and uses these lists both to draw
 * and to hit-test. A walk from a root canvas downwards carries the transform, alpha and clip, and
 * puts graphics into batches that are then sorted and joined. DrawItems reads a list from the
 * front and Raycast from the back, so what is drawn last is hit first. The layout functions write
 * sizes into the transforms that the walk later reads. Items hold raw pointers to graphics and
 * cameras, so a list must be used before the scene changes.
 */
#include "platform/ui/canvas_pass.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_geometry.h"
#include "platform/ui/screen.h"
#include "platform/ui/shadow.h"
#include "platform/ui/ui_draw.h"

namespace eng::uipass {
namespace {

// Items that share one sorting order. `seq` is the order of creation and breaks ties: batches with
// orders 0, 5, 0 and seq 0, 1, 2 come out as seq 0, 2, 1.
struct Batch {
    int order = 0;
    int seq = 0;
    std::vector<DrawItem> items;
};

// What an object hands down to its children. It is copied at each level, so a change made for one
// subtree never reaches its siblings. `parentRect` counts only with `hasParent`, and `clip` only
// with `clipped`.
struct WalkState {
    Affine2 toView;
    Rect parentRect;
    bool hasParent = false;
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
};

// A rect grown by its own size on every side: what lies in it is one slide or one scroll
// from showing.
Rect Around(const Rect& r) { return {r.x - r.w, r.y - r.h, r.w * 3, r.h * 3}; }

// Walks one root canvas and appends to a batch list that canvases of the same camera share.
// `nextSeq` starts where the previous canvas stopped, and CollectCanvas reads it back afterwards.
struct Collector {
    std::vector<Batch>& batches;
    Camera* camera;
    Rect viewRect;
    int nextSeq = 0;

    // Gives an index and not a reference, because a nested canvas may add a batch in mid-walk and
    // make the vector move its elements.
    int NewBatch(int order) {
        batches.push_back(Batch{order, nextSeq++, {}});
        return static_cast<int>(batches.size()) - 1;
    }

    // Visits an object before its children, so children draw over their parent within a batch.
    // `batch` is passed by value: a nested canvas that overrides sorting redirects itself and its
    // subtree, while its siblings stay in the parent's batch.
    void Walk(SceneObject& o, const WalkState& ps, int batch, bool isRoot) {
        const RectNode node = ComputeRectNode(o.transform(), ps.hasParent ? &ps.parentRect : nullptr);
        WalkState s = ps;
        s.toView = ps.toView * node.toParent;
        s.parentRect = node.rect;
        s.hasParent = true;

        Graphic* graphic = nullptr;
        bool clipper = false, showGraphic = true;
        DrawItem item;
        // One pass gathers what the components say, and the item is filled only afterwards. A
        // group or nested canvas listed after the graphic therefore still applies to it.
        for (const auto& c : o.components()) {
            auto* ub = dynamic_cast<UIBehaviour*>(c.get());
            if (!ub || !ub->enabled()) continue;
            const unsigned kind = ub->uiKind();
            if (kind & UIBehaviour::kGraphic) {
                // The first enabled graphic is the one that draws; further ones on the same object
                // are passed over.
                if (!graphic) graphic = static_cast<Graphic*>(ub);
            } else if (kind & UIBehaviour::kCanvasGroup) {
                const auto* group = static_cast<CanvasGroup*>(ub);
                // Alphas multiply down the tree: 0.5 above and 0.5 here give 0.25. With
                // ignoreParentGroups the result is 0.5, as the inherited value is dropped. The
                // clip is not affected by that flag.
                s.alpha = group->ignoreParentGroups ? group->alpha : s.alpha * group->alpha;
                s.blocks = group->ignoreParentGroups ? group->blocksRaycasts : s.blocks && group->blocksRaycasts;
            } else if (kind & UIBehaviour::kClipper) {
                clipper = true;
                if (const auto* mask = dynamic_cast<const Mask*>(ub)) showGraphic = mask->showMaskGraphic;
            } else if (kind & UIBehaviour::kShadow) {
                // DrawItem has room for four effects, kept in component order; later ones are left
                // out.
                if (item.effectCount < 4) item.effects[item.effectCount++] = static_cast<const Shadow*>(ub);
            } else if ((kind & UIBehaviour::kCanvas) && !isRoot) {
                // The root's own canvas is skipped here since CollectCanvas has already opened its
                // batch.
                const auto* nested = static_cast<const Canvas*>(ub);
                if (nested->overrideSorting) batch = NewBatch(nested->sortingOrder);
            }
        }
        if (graphic) {
            // Culling uses the graphic's own draw bounds, which need not equal its layout rect,
            // mapped to an upright box in view pixels.
            const Rect bounds = MapBounds(s.toView, graphic->DrawBounds(node.rect));
            const bool visible = Overlaps(bounds, viewRect) && (!s.clipped || Overlaps(bounds, s.clip));
            if (visible) {
                item.graphic = graphic;
                item.toView = s.toView;
                item.rect = node.rect;
                item.alpha = s.alpha;
                item.blocksRaycasts = s.blocks;
                item.clipped = s.clipped;
                item.clip = s.clip;
                // A mask graphic that is not shown still enters the list, so Raycast can hit it
                // even though DrawItems passes over it.
                item.drawSelf = showGraphic || !clipper;
                item.camera = camera;
                batches[static_cast<std::size_t>(batch)].items.push_back(item);
            } else if (Overlaps(bounds, Around(viewRect)) && (!s.clipped || Overlaps(bounds, Around(s.clip)))) {
                // Out of sight but near: for a view 1080 wide this covers x from -1080 to 2160.
                // Starting the decode now means the picture can be ready when it slides in.
                graphic->DecodeAhead();
            }
        }
        // Done after the object's own graphic was collected, so a clipper limits its descendants
        // and not itself. Nested clips can only shrink. A rotated clipper clips to the upright box
        // around it.
        if (clipper) {
            const Rect b = MapBounds(s.toView, node.rect);
            s.clip = s.clipped ? Intersect(s.clip, b) : b;
            s.clipped = true;
        }
        // An inactive child takes its whole subtree out of the list, for drawing and for hits
        // alike.
        for (const auto& child : o.children())
            if (child->activeSelf()) Walk(*child, s, batch, false);
    }
};

// Moves world space so that the camera's position lands in the middle of its view. For a 1080x1920
// view, a camera at (0, 0) shifts everything by (540, 960), and one at (540, 960) shifts nothing.
Affine2 ViewMap(Camera* camera) {
    if (!camera) return {};
    const Vec3 p = camera->transform().position();
    return Affine2::Translate(Vec2{camera->pixelWidth() * 0.5f - p.x, camera->pixelHeight() * 0.5f - p.y});
}

// The canvas is placed first because the walk reads its transform. `seq` goes in and out so that
// canvases with equal sorting orders keep the order in which they were collected.
void CollectCanvas(Canvas& canvas, Camera* camera, std::vector<Batch>& batches, int& seq) {
    PlaceRootCanvas(canvas);
    const int w = camera ? camera->pixelWidth() : Screen::width();
    const int h = camera ? camera->pixelHeight() : Screen::height();
    Collector collector{batches, camera, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, seq};
    WalkState s;
    s.toView = ViewMap(camera);
    // A root canvas may hang below an ordinary object. The walk starts at the canvas, so the
    // parent's world map and rect must be supplied here.
    if (const SceneObject* parent = canvas.gameObject().parent()) {
        s.toView = s.toView * LocalToWorld(parent->transform());
        s.parentRect = LocalRectOf(parent->transform());
        s.hasParent = true;
    }
    const int batch = collector.NewBatch(canvas.sortingOrder);
    collector.Walk(canvas.gameObject(), s, batch, true);
    seq = collector.nextSeq;
}

// Appends to `out` and empties `batches`, so a caller can go on with the next camera. Sorting
// orders are thus compared only between canvases collected since the last call.
void Flatten(std::vector<Batch>& batches, std::vector<DrawItem>& out) {
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    for (auto& b : batches) out.insert(out.end(), b.items.begin(), b.items.end());
    batches.clear();
}

// Flips from y up to y down: with a view height of 1920, a rect at y 100 of height 50 becomes rows
// 1770 to 1820. Edges are rounded, not sizes, so two rects that meet at 10.6 both use pixel 11 and
// leave no gap.
RectI ToPixels(const Rect& r, float viewHeight) {
    const long x0 = std::lround(r.x), x1 = std::lround(r.x + r.w);
    const long y0 = std::lround(viewHeight - (r.y + r.h)), y1 = std::lround(viewHeight - r.y);
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

// Filters on the graphic's object and its ancestors, up to the root canvas.
bool FiltersAgree(SceneObject& from, Vec2 point, Camera* camera) {
    for (SceneObject* o = &from; o; o = o->parent()) {
        bool isCanvasRoot = false;
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get())) {
                // Starts as false so that a filter that throws counts as a refusal.
                bool ok = false;
                try {
                    ok = filter->IsRaycastLocationValid(point, camera);
                } catch (const std::exception& e) {
                    LogError("EventSystem: hit test of " + o->Path() + " threw: " + e.what());
                } catch (...) {
                    LogError("EventSystem: hit test of " + o->Path() + " threw");
                }
                if (!ok) return false;
            }
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isRootCanvas()) isCanvasRoot = true;
        }
        // Checked after all components of the object, so filters on the root canvas object itself
        // still have their say.
        if (isCanvasRoot) break;
    }
    return true;
}

}  // namespace

Camera* DrawingCamera(Canvas& canvas) { return canvas.RenderCamera(); }

// Must agree with ViewMap. For a camera the canvas is centred on the camera's position; for an
// overlay it is centred on half the screen size, which puts its lower left corner at (0, 0) in
// view pixels.
void PlaceRootCanvas(Canvas& canvas) {
    Camera* camera = DrawingCamera(canvas);
    if (camera) {
        const Vec3 p = camera->transform().position();
        canvas.PlaceInView(Vec2{static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())},
                           p.xy());
    } else {
        const Vec2 size{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        canvas.PlaceInView(size, size * 0.5f);
    }
}

// `cameraStarts` gets one entry per screen camera and a closing one where the overlays begin.
// Camera i therefore owns the items from starts[i] up to starts[i + 1], which may be an empty
// range.
void CollectScreen(std::vector<DrawItem>& out, std::vector<Camera*>* screenCameras,
                   std::vector<std::size_t>* cameraStarts) {
    out.clear();
    if (screenCameras) screenCameras->clear();
    if (cameraStarts) cameraStarts->clear();
    const std::vector<Canvas*> roots = Canvas::RootCanvases();
    std::vector<Batch> batches;
    int seq = 0;
    for (Camera* camera : Camera::allCameras()) {
        // A camera with a target texture does not draw to the screen; its canvases are gathered by
        // CollectCamera.
        if (camera->targetTexture) continue;
        if (screenCameras) screenCameras->push_back(camera);
        if (cameraStarts) cameraStarts->push_back(out.size());
        for (Canvas* canvas : roots)
            if (DrawingCamera(*canvas) == camera) CollectCanvas(*canvas, camera, batches, seq);
        Flatten(batches, out);
    }
    if (cameraStarts) cameraStarts->push_back(out.size());
    for (Canvas* canvas : roots)
        if (!DrawingCamera(*canvas)) CollectCanvas(*canvas, nullptr, batches, seq);
    Flatten(batches, out);
}

void CollectCamera(Camera& camera, std::vector<DrawItem>& out) {
    out.clear();
    std::vector<Batch> batches;
    int seq = 0;
    for (Canvas* canvas : Canvas::RootCanvases())
        if (DrawingCamera(*canvas) == &camera) CollectCanvas(*canvas, &camera, batches, seq);
    Flatten(batches, out);
}

// Draws the half-open range [begin, end), with `end` capped at the list's size. The clip is sent
// to the renderer only when it differs from the one in force.
void DrawItems(Renderer& renderer, const std::vector<DrawItem>& items, std::size_t begin, std::size_t end,
               float viewHeight) {
    bool clipped = false;
    Rect clip;
    // Brings the renderer in line with `clipped = false` above; without it a clip left by earlier
    // drawing would stay on until the first change.
    renderer.SetClip(std::nullopt);
    for (std::size_t i = begin; i < end && i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!item.drawSelf) continue;
        if (item.clipped != clipped || (item.clipped && !(item.clip == clip))) {
            clipped = item.clipped;
            clip = item.clip;
            renderer.SetClip(clipped ? std::optional<RectI>(ToPixels(clip, viewHeight)) : std::nullopt);
        }
        UIDrawContext ctx;
        ctx.renderer = &renderer;
        ctx.toView = item.toView;
        ctx.viewHeight = viewHeight;
        ctx.alpha = item.alpha;
        ctx.effectCount = item.effectCount;
        for (int k = 0; k < item.effectCount; ++k) ctx.effects[k] = item.effects[k];
        // An exception is logged and costs only this graphic; the items after it are still drawn.
        try {
            item.graphic->Draw(ctx, item.rect);
        } catch (const std::exception& e) {
            LogError("Canvas: drawing " + item.graphic->gameObject().Path() + " threw: " + e.what());
        } catch (...) {
            LogError("Canvas: drawing " + item.graphic->gameObject().Path() + " threw");
        }
    }
    renderer.SetClip(std::nullopt);
}

// Runs from the last item drawn to the first. The point is in view pixels with y up, the same
// space as the items' maps and clips.
std::vector<RaycastResult> Raycast(const std::vector<DrawItem>& items, Vec2 point, bool firstOnly) {
    std::vector<RaycastResult> hits;
    for (std::size_t i = items.size(); i-- > 0;) {
        const DrawItem& item = items[i];
        Graphic& g = *item.graphic;
        if (!g.raycastTarget || !item.blocksRaycasts) continue;
        if (item.clipped && !item.clip.Contains(point)) continue;
        // A map without an inverse, such as one scaled to zero, cannot be hit. Testing in local
        // space makes the rect check exact for rotated graphics too.
        const auto inverse = item.toView.Inverse();
        if (!inverse || !item.rect.Contains(inverse->Apply(point))) continue;
        // The optional hook gets the view point, not the local one, and a throw counts as a miss.
        if (g.hitTest) {
            bool ok = false;
            try {
                ok = g.hitTest(point);
            } catch (...) {
                LogError("EventSystem: the hit-test hook of " + g.gameObject().Path() + " threw");
            }
            if (!ok) continue;
        }
        if (!FiltersAgree(g.gameObject(), point, item.camera)) continue;
        RaycastResult r;
        r.gameObject = &g.gameObject();
        r.screenPosition = point;
        r.camera = item.camera;
        r.worldPosition = item.camera ? item.camera->ScreenToWorldPoint(Vec3{point.x, point.y, 0}) : Vec3{point.x, point.y, 0};
        hits.push_back(r);
        if (firstOnly) break;
    }
    return hits;
}

// [Layout]

namespace {

struct NodeLayout {
    ContentSizeFitter* fitter = nullptr;
    LayoutGroup* group = nullptr;
};

// Picks the enabled fitter and layout group, leaving null for what is absent. With several of a
// kind the last one wins.
NodeLayout Scan(const SceneObject& o) {
    NodeLayout n;
    for (const auto& c : o.components()) {
        auto* ub = dynamic_cast<UIBehaviour*>(c.get());
        if (!ub || !ub->enabled()) continue;
        if (ub->uiKind() & UIBehaviour::kFitter) n.fitter = static_cast<ContentSizeFitter*>(ub);
        if (ub->uiKind() & UIBehaviour::kLayoutGroup) n.group = static_cast<LayoutGroup*>(ub);
    }
    return n;
}

// A negative minimum means that none was set, and the preferred size is used instead.
float MinOf(SceneObject& o, bool vertical, float preferred) {
    if (auto* le = o.GetComponent<LayoutElement>(); le && le->enabled()) {
        const float v = vertical ? le->minHeight : le->minWidth;
        if (v >= 0) return v;
    }
    return preferred;
}

void ApplyFitter(SceneObject& o, const ContentSizeFitter& fitter, const Rect* parentRect) {
    using Fit = ContentSizeFitter::FitMode;
    if (fitter.horizontalFit == Fit::Unconstrained && fitter.verticalFit == Fit::Unconstrained) return;
    Transform& t = o.transform();
    const Vec2 parentSize = parentRect ? Vec2{parentRect->w, parentRect->h} : Vec2{0, 0};
    // Width first: a wrapped text's preferred height depends on its width.
    if (fitter.horizontalFit != Fit::Unconstrained) {
        const float pref = LayoutUtility::GetPreferredWidth(o);
        const float w = fitter.horizontalFit == Fit::MinSize ? MinOf(o, false, pref) : pref;
        // The size is sizeDelta plus the share of the parent that the anchors span, so that share
        // is taken off. For a wanted width of 300, a parent of 1000 and anchors 0 to 0.5,
        // sizeDelta becomes 300 - 500 = -200.
        t.sizeDelta.x = w - parentSize.x * (t.anchorMax.x - t.anchorMin.x);
    }
    if (fitter.verticalFit != Fit::Unconstrained) {
        const float pref = LayoutUtility::GetPreferredHeight(o);
        const float h = fitter.verticalFit == Fit::MinSize ? MinOf(o, true, pref) : pref;
        t.sizeDelta.y = h - parentSize.y * (t.anchorMax.y - t.anchorMin.y);
    }
}

// Works from the top down in a fixed order: the fitter sets this object's size, the rect is
// computed from it, the group arranges the children within that rect, and only then are the
// children laid out.
void LayoutTree(SceneObject& o, const Rect* parentRect) {
    const NodeLayout n = Scan(o);
    if (n.fitter) ApplyFitter(o, *n.fitter, parentRect);
    const RectNode node = ComputeRectNode(o.transform(), parentRect);
    if (n.group) n.group->SetLayout({node.rect.w, node.rect.h});
    for (const auto& child : o.children())
        if (child->activeSelf()) LayoutTree(*child, &node.rect);
}

}  // namespace

void LayoutAll() {
    for (Canvas* canvas : Canvas::RootCanvases()) {
        PlaceRootCanvas(*canvas);
        LayoutSubtree(canvas->gameObject());
    }
}

// Takes the parent's rect as it stands and does not lay the parent out again.
void LayoutSubtree(SceneObject& object) {
    if (const SceneObject* parent = object.parent()) {
        const Rect parentRect = LocalRectOf(parent->transform());
        LayoutTree(object, &parentRect);
    } else {
        LayoutTree(object, nullptr);
    }
}

// [Screen]

namespace {

// A plain opaque picture over the whole screen: what would be drawn before it cannot show,
// so it is left out and its pictures need not be decoded yet (a panel opened over another).
bool HidesWhatIsBelow(Renderer& r, const DrawItem& item, float viewHeight) {
    // The cheap tests come first. A picture that keeps its aspect may leave part of its rect bare,
    // and a clipped one may not reach the edges, so neither qualifies.
    auto* image = dynamic_cast<const Image*>(item.graphic);
    if (!item.drawSelf || item.clipped || !image || image->type != ImageType::Simple || image->preserveAspect ||
        !image->sprite || !image->sprite->texture)
        return false;
    const Sprite& s = *image->sprite;
    const Texture& t = *s.texture;
    // The sprite must be its entire texture, with no trimmed border that would leave an empty
    // margin.
    const bool whole = s.x == 0 && s.y == 0 && s.w == t.width && s.h == t.height && s.trimOffset.x == 0 &&
                       s.trimOffset.y == 0 && s.sourceSize.x == float(s.w) && s.sourceSize.y == float(s.h);
    if (!whole || image->color.a * image->stateTint.a * item.alpha < 1 || item.toView.b != 0 || item.toView.c != 0)
        return false;
    // Min and max of the two corners are needed because a negative scale swaps them. The y values
    // are flipped for Covers.
    const Vec2 a = item.toView.Apply({item.rect.x, item.rect.y});
    const Vec2 b = item.toView.Apply({item.rect.x + item.rect.w, item.rect.y + item.rect.h});
    if (!r.Covers(std::min(a.x, b.x), viewHeight - std::max(a.y, b.y), std::max(a.x, b.x), viewHeight - std::min(a.y, b.y)))
        return false;
    return !t.Decoding() && t.Valid() && t.Opaque();  // it is drawn anyway; a worker's is not waited for
}

}  // namespace

void RenderScreen() {
    if (!Renderer::Available()) return;
    Renderer& r = Renderer::Get();
    std::vector<uipass::DrawItem> items;
    std::vector<Camera*> cameras;
    std::vector<std::size_t> starts;
    uipass::CollectScreen(items, &cameras, &starts);
    Color clear{0, 0, 0, 1};
    // The frame is cleared with the first camera's colour if it has one, else with black. Alpha is
    // forced to 1 to keep the screen opaque.
    if (!cameras.empty() && cameras.front()->clearFlags == CameraClearFlags::SolidColor) {
        clear = cameras.front()->backgroundColor;
        clear.a = 1;
    }
    r.BeginFrame(clear);
    const float h = static_cast<float>(r.ScreenHeight());
    const float w = static_cast<float>(r.ScreenWidth());
    // Searches from the top for the uppermost picture that hides everything below. If item 6 of 10
    // does, the loop stops at 7 and `from` becomes 6; if none does, it ends at 0.
    std::size_t from = items.size();
    while (from > 0 && !HidesWhatIsBelow(r, items[from - 1], h)) --from;
    from = from > 0 ? from - 1 : 0;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        // A later camera that clears paints over what the cameras below drew.
        if (i > 0 && cameras[i]->clearFlags == CameraClearFlags::SolidColor && starts[i] >= from) {
            // Skipped when the hiding picture comes later than this camera's start, since that
            // picture covers the cleared area anyway. Camera 0 needs no fill because BeginFrame
            // has cleared.
            Color c = cameras[i]->backgroundColor;
            c.a = 1;
            const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            r.DrawSolid(corners, c);
        }
        // Both ends are raised to `from`. With starts 0, 4, 9 and `from` 6, camera 0 draws nothing
        // and camera 1 draws items 6 to 8.
        uipass::DrawItems(r, items, std::max(starts[i], from), std::max(starts[i + 1], from), h);
    }
    uipass::DrawItems(r, items, std::max(starts.back(), from), items.size(), h);
    r.Present();
}

// [Hooks]

namespace {
// Expired means that no living engine holds the hooks.
std::weak_ptr<int> g_token;
}

// Cheap to call repeatedly: it does nothing without an engine or while the hooks are in place.
void EnsureInstalled() {
    if (!Engine::Exists() || !g_token.expired()) return;
    // The hooks own the token: when their engine goes, it expires and the next call
    // installs on the new engine.
    auto token = std::make_shared<int>(0);
    g_token = token;
    // Drops pointers, selection and queued events left from a previous engine. Whoever queues an
    // event must therefore call this function before adding it.
    EventSystem::Reset();
    Engine& engine = Engine::Get();
    engine.AddPhaseHook(Phase::Input, [token] { EventSystem::Process(); });
    engine.AddPhaseHook(Phase::Layout, [token] { LayoutAll(); });
    engine.AddPhaseHook(Phase::Render, [token] {
        if (!Renderer::Available()) return;
        // Cameras with a target texture go first, so that screen graphics showing those textures
        // get this frame's picture.
        for (Camera* camera : Camera::allCameras())
            if (camera->targetTexture) camera->Render();
        RenderScreen();
    });
}

}  // namespace eng::uipass
