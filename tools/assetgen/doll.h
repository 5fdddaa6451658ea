#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/look.h"
#include "tools/assetgen/raster.h"

// The one doll figure every worn texture is drawn for: a 600 x 1400 portrait frame, the doll
// standing and facing the viewer, arms slightly away from the body. "Right" below is the
// viewer's right (x > 300); left-hand parts are mirror images about x = 300.
namespace art::doll {

constexpr int kFrameW = 600;
constexpr int kFrameH = 1400;
constexpr float kAxis = 300.f;

// Stacking order of the eighteen slots, bottom first. Body is the third layer, so a
// cleared doll that keeps only its third child keeps the body.
extern const int kLayerOrder[18];

// Body parts, all in frame pixels.
Path Head();
Path Ears();
Path Neck();
Path Torso();
Path Arm(bool right);
Path Hand(bool right);
Path Leg(bool right);
Path Foot(bool right);
Path Legs();  // both legs and feet
Path Arms();  // both arms and hands

// x of the right leg's outer and inner edge, and of the torso's right edge, at height y.
float LegOuterX(float y);
float LegInnerX(float y);
float TorsoX(float y);

// Points along the arm (0 shoulder .. 1 wrist) and its half-width there.
Vec2 ArmPoint(float t, bool right);
float ArmHalfWidth(float t);

// Fills `shape` with the line colour, then its inset with `fill`: a soft outline of width w
// inside the shape. With `clip`, the outline also runs along the clip's edge.
void Outlined(Canvas& c, const Path& shape, const Paint& fill, Color line, float w = 3.5f,
              const Path* clip = nullptr);
void Outlined(Canvas& c, const Path& shape, Color fill, float w = 3.5f, const Path* clip = nullptr);
// A soft-edged glow: concentric ellipses of falling opacity.
void SoftEllipse(Canvas& c, float cx, float cy, float rx, float ry, Color color);
// A four-point sparkle.
Path Sparkle(float cx, float cy, float r);
Path Heart(float cx, float cy, float size);
Path Star(float cx, float cy, float outer, float inner, int points = 5, float rotate = 0);
Path Flower(float cx, float cy, float r, int petals = 5);
// Rectangle helper for clips.
Path Box(float x0, float y0, float x1, float y1);

// Draws one slot's item (ModelType 1..18) onto a canvas the size of the doll frame.
void DrawItem(Canvas& c, int slot, const std::string& id);
void DrawItem(Canvas& c, int slot, const Look& look);

// Slot drawers.
void DrawBody(Canvas& c, const Look& look);
void DrawBackHair(Canvas& c, const Look& look);
void DrawFrontHair(Canvas& c, const Look& look);
void DrawMakeup(Canvas& c, const Look& look);
void DrawBrows(Canvas& c, const Look& look);
void DrawEyes(Canvas& c, const Look& look);
void DrawMouth(Canvas& c, const Look& look);
void DrawHeaddress(Canvas& c, const Look& look);
void DrawNeck(Canvas& c, const Look& look);
void DrawBag(Canvas& c, const Look& look);
void DrawCoat(Canvas& c, const Look& look);
void DrawDress(Canvas& c, const Look& look);
void DrawShirt(Canvas& c, const Look& look);
void DrawSkirt(Canvas& c, const Look& look);
void DrawShoes(Canvas& c, const Look& look);
void DrawTrousers(Canvas& c, const Look& look);
void DrawSocks(Canvas& c, const Look& look);
void DrawWings(Canvas& c, const Look& look);

}  // namespace art::doll
