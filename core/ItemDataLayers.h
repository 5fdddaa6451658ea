#pragma once

#include <string>

#include "core/PlayerData.h"
#include "tables/ModelType.h"

// The eighteen layer fields of a saved outfit and the doll slot each one shows, in the
// order an outfit is stored and loaded. The dress-up screen and the battle's result both
// walk it, so a doll and its record always pair layers the same way.
struct ItemDataLayer {
    std::string ItemData::*text;
    ModelType type;
};

inline constexpr ItemDataLayer kItemDataLayers[] = {
    {&ItemData::afterHair, ModelType::AfterHair}, {&ItemData::body, ModelType::Body},
    {&ItemData::hair, ModelType::BeforHair},      {&ItemData::face, ModelType::Face},
    {&ItemData::eyebrow, ModelType::Eyebrow},     {&ItemData::eye, ModelType::Eye},
    {&ItemData::mouth, ModelType::Mouth},         {&ItemData::bib, ModelType::Bib},
    {&ItemData::knapsack, ModelType::Knapsack},   {&ItemData::loosecoat, ModelType::Loosecoat},
    {&ItemData::Dress, ModelType::Dress},         {&ItemData::shirt, ModelType::Shirt},
    {&ItemData::shortSkirt, ModelType::ShortSkirt}, {&ItemData::shoes, ModelType::Shoes},
    {&ItemData::trousers, ModelType::Trousers},   {&ItemData::Socks, ModelType::Socks},
    {&ItemData::headdress, ModelType::Headdress}, {&ItemData::Wing, ModelType::Wing},
};
