/*
 * Turns SDL's queue into InputEvents, one per call, and switches SDL text input on and off. Mouse
 * points are first scaled to drawable pixels and finger fractions multiplied up to them; both then
 * pass through DrawableToFrame, which takes off the bars using the renderer's current viewport.
 * Nothing is kept between calls, and without SDL video both entry points return early.
 */
#include "platform/render/events.h"

#include <SDL.h>

#include "platform/render/renderer.h"

namespace eng {
namespace {

// Drawable pixels of the window to pixels of the screen frame, which may sit between bars.
void DrawableToFrame(float& x, float& y) {
    if (!Renderer::Available()) return;
    const Renderer& r = Renderer::Get();
    const RectI vp = r.ScreenViewport();
    if (vp.w <= 0 || vp.h <= 0) return;
    // Nothing is clamped: with the frame at x 100 and 600 wide, a press at 400 gives 300, one at
    // 40 in the left bar gives -60, and one past the right bar's edge gives more than ScreenWidth.
    x = (x - float(vp.x)) * float(r.ScreenWidth()) / float(vp.w);
    y = (y - float(vp.y)) * float(r.ScreenHeight()) / float(vp.h);
}

// Mouse coordinates are in window points; the drawable may be larger (high-DPI).
void ToFrame(SDL_Window* window, float& x, float& y) {
    if (window) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetWindowSizeInPixels(window, &dw, &dh);
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            // A window 540 points wide with 1080 drawable pixels turns x 100 into 200. A failed
            // size query leaves zeros, so the position stays unscaled.
            x *= float(dw) / float(ww);
            y *= float(dh) / float(wh);
        }
    }
    DrawableToFrame(x, y);
}

}  // namespace

bool PollInputEvent(InputEvent& out) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    SDL_Event e;
    // A break below leaves only the switch, so an event of no interest is dropped and the next one
    // is tried; false means the queue is drained.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out = {InputEvent::Kind::Quit, 0, 0, 0, {}};
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also reports touches as mouse events; taking those too would deliver each
                // tap twice, once as pointer 0 and once as a finger.
                if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
                out = {e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp,
                       float(e.button.x), float(e.button.y), 0, {}};
                ToFrame(SDL_GetWindowFromID(e.button.windowID), out.x, out.y);
                return true;
            case SDL_MOUSEMOTION:
                // Moves count only while the left button is held, as a finger has no hover.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
                out = {InputEvent::Kind::PointerMove, float(e.motion.x), float(e.motion.y), 0, {}};
                ToFrame(SDL_GetWindowFromID(e.motion.windowID), out.x, out.y);
                return true;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                if (!Renderer::Available()) break;
                out.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                         : e.type == SDL_FINGERUP   ? InputEvent::Kind::PointerUp
                                                    : InputEvent::Kind::PointerMove;
                // Finger positions are 0..1 of the window.
                int dw = Renderer::Get().ScreenWidth(), dh = Renderer::Get().ScreenHeight();
                if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID))
                    SDL_GetWindowSizeInPixels(window, &dw, &dh);
                out.x = e.tfinger.x * float(dw);
                out.y = e.tfinger.y * float(dh);
                DrawableToFrame(out.x, out.y);
                // The low 16 bits plus one give 1 to 65536, so a finger never shares pointer 0
                // with the mouse.
                out.pointerId = int(e.tfinger.fingerId & 0xffff) + 1;
                // The other cases replace the whole event; this one fills it field by field, so
                // text left from an earlier call must be cleared.
                out.text.clear();
                return true;
            }
            case SDL_TEXTINPUT:
                out = {InputEvent::Kind::Text, 0, 0, 0, e.text.text};
                return true;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_BACKSPACE) out = {InputEvent::Kind::Backspace, 0, 0, 0, {}};
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) out = {InputEvent::Kind::Enter, 0, 0, 0, {}};
                else if (e.key.keysym.sym == SDLK_ESCAPE) out = {InputEvent::Kind::Escape, 0, 0, 0, {}};
                else break;
                return true;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    out = {InputEvent::Kind::Resized, 0, 0, 0, {}};
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return false;
}

void SetTextInputActive(bool active) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (active) SDL_StartTextInput();
    else SDL_StopTextInput();
}

}  // namespace eng
