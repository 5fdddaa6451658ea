#pragma once

#include <memory>

#include "platform/render/renderer.h"

// Internal to platform/render: the two back ends behind Renderer::Init.
namespace eng {

// SDL_Renderer: the window's GPU renderer, or SDL's software renderer on a surface.
std::unique_ptr<Renderer> MakeSdlRenderer(const RenderConfig& config);
// The built-in rasterizer for headless runs: CPU buffers, no SDL at all.
std::unique_ptr<Renderer> MakeSoftRenderer(const RenderConfig& config);

}  // namespace eng
