#include "platform/render/renderer.h"

#include "platform/engine/log.h"
#include "platform/render/backends.h"

namespace eng {
namespace {

// Stands in when Get() is called without a renderer: draws nothing, reads nothing.
class NullRenderer final : public Renderer {
public:
    bool Headless() const override { return true; }
    // Same size as the RenderConfig defaults, so code that divides by the screen size does not
    // meet zero.
    int ScreenWidth() const override { return 1080; }
    int ScreenHeight() const override { return 1920; }
    void BeginFrame(Color) override {}
    void Present() override {}
    bool ReadScreen(Texture&) override { return false; }
    bool BeginTarget(Texture&, Color) override {
        LogError("Renderer: no renderer; the capture is empty");
        return false;
    }
    void EndTarget() override {}
    int MaxTargetSize() const override { return 0; }
    void SetClip(std::optional<RectI>) override {}
    void DrawQuad(Texture&, const float[4], const Vec2[4], Color) override {}
    void DrawSolid(const Vec2[4], Color) override {}
    void DrawTriangles(Texture*, const Vertex*, int) override {}
    void Release(Texture& texture) override { texture.gpu = nullptr; }
};

std::unique_ptr<Renderer> g_renderer;

void ReleaseGpu(Texture& texture) {
    if (g_renderer) g_renderer->Release(texture);
    else texture.gpu = nullptr;  // its renderer is gone and freed it
}

}  // namespace

Renderer& Renderer::Get() {
    if (g_renderer) return *g_renderer;
    static NullRenderer null;
    static bool warned = false;
    if (!warned) {
        warned = true;
        LogError("Renderer: used before Init succeeded; nothing is drawn");
    }
    return null;
}

bool Renderer::Available() { return g_renderer != nullptr; }

bool Renderer::Init(const RenderConfig& config) {
    // The old renderer goes first, so two never exist at once; if the new one fails, none is left
    // and Available answers false.
    Shutdown();
    // sdlSoftware counts only together with headless; a windowed run takes the SDL back end either
    // way.
    g_renderer = config.headless && !config.sdlSoftware ? MakeSoftRenderer(config) : MakeSdlRenderer(config);
    Texture::releaseGpu = &ReleaseGpu;
    return g_renderer != nullptr;
}

void Renderer::Shutdown() { g_renderer.reset(); }

}  // namespace eng
