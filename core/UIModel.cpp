/*
 * Shows a dressed figure as a set of image layers, one per ModelType from 1 to 18. The kLayers
 * table ties each type to its member and its template field name; Deserialize fills the members
 * the template names and Init looks for the rest among the children. SetModel then dresses one
 * layer at a time, and GetStringList reads the shown layers back. RandomName only draws the ids of
 * an outfit and touches no layer.
 */
#include "core/UIModel.h"

#include <array>
#include <span>

#include "core/Utility.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "tables/SlotTables.h"
#include "tables/bag.h"
#include "tables/brow.h"
#include "tables/coat.h"
#include "tables/dress.h"
#include "tables/eye.h"
#include "tables/hairbehind.h"
#include "tables/hairfront.h"
#include "tables/kilt.h"
#include "tables/makeup.h"
#include "tables/mouth.h"
#include "tables/neck.h"
#include "tables/shirt.h"
#include "tables/shoe.h"
#include "tables/socks.h"
#include "tables/sort.h"
#include "tables/trousers.h"
#include "tables/wing.h"

namespace {

using LayerMember = eng::Ref<eng::Image> UIModel::*;

struct LayerSlot {
    ModelType type;
    LayerMember field;
    const char* fieldName;
};

// Indexed by ModelType 1..18 (entry 0 unused).
const std::array<LayerSlot, 19> kLayers = {{
    {ModelType::Null, nullptr, ""},
    {ModelType::Headdress, &UIModel::headdress, "headdress"},
    {ModelType::BeforHair, &UIModel::hair, "hair"},
    {ModelType::Face, &UIModel::face, "face"},
    {ModelType::Eyebrow, &UIModel::eyebrow, "eyebrow"},
    {ModelType::Eye, &UIModel::eyes, "eyes"},
    {ModelType::Mouth, &UIModel::mouths, "mouths"},
    {ModelType::Bib, &UIModel::bib, "bib"},
    {ModelType::Knapsack, &UIModel::knapsack, "knapsack"},
    {ModelType::Loosecoat, &UIModel::loosecoat, "loosecoat"},
    {ModelType::Dress, &UIModel::Dress, "Dress"},
    {ModelType::Shirt, &UIModel::shirts, "shirts"},
    {ModelType::ShortSkirt, &UIModel::shortSkirt, "shortSkirt"},
    {ModelType::Shoes, &UIModel::shoes, "shoes"},
    {ModelType::Trousers, &UIModel::trouser, "trouser"},
    {ModelType::Socks, &UIModel::Socks, "Socks"},
    {ModelType::Body, &UIModel::body, "body"},
    {ModelType::AfterHair, &UIModel::afterHair, "afterHair"},
    {ModelType::Wing, &UIModel::Wing, "Wing"},
}};

// Entry 0 of kLayers holds a null member pointer, which must not be followed, so LayerField and
// Layer ask here before they index.
bool HasLayer(ModelType model) {
    const int v = static_cast<int>(model);
    return v >= 1 && v <= 18;
}

// Listing order of GetStringList: every layer but the body.
constexpr std::array<LayerMember, 17> kListOrder = {
    &UIModel::afterHair, &UIModel::hair,    &UIModel::face,      &UIModel::eyebrow,    &UIModel::eyes,
    &UIModel::mouths,    &UIModel::bib,     &UIModel::knapsack,  &UIModel::loosecoat,  &UIModel::Dress,
    &UIModel::shirts,    &UIModel::shortSkirt, &UIModel::shoes,  &UIModel::trouser,    &UIModel::Socks,
    &UIModel::headdress, &UIModel::Wing,
};

// What putting on (or taking off) a piece of `model` hides first, in this order.
std::span<const ModelType> Excluded(ModelType model) {
    // The arrays are static because the returned span only points at them. A shirt hides the dress
    // but neither trousers nor skirt, so it goes with either; the dress excludes all three.
    static constexpr ModelType kDress[] = {ModelType::Shirt, ModelType::Trousers, ModelType::ShortSkirt};
    static constexpr ModelType kShirt[] = {ModelType::Dress};
    static constexpr ModelType kSkirt[] = {ModelType::Trousers, ModelType::Dress};
    static constexpr ModelType kTrousers[] = {ModelType::ShortSkirt, ModelType::Dress};
    switch (model) {
        case ModelType::Dress: return kDress;
        case ModelType::Shirt: return kShirt;
        case ModelType::ShortSkirt: return kSkirt;
        case ModelType::Trousers: return kTrousers;
        default: return {};
    }
}

// One draw from rows 1 .. count - 1: the row with the highest id never comes up.
template <class Table>
void DrawRow(std::vector<std::string>& out) {
    const auto& rows = Table::list();
    // With 10 rows this draws 1 to 9. The number is looked up as an id, not as a position, so a
    // gap in the ids adds nothing and leaves the list one shorter.
    const int id = Utility::Random(1, static_cast<int>(rows.size()));
    if (const auto* row = rows.Find(id)) {
        out.push_back(row->resourceid);
    } else {
        eng::LogWarning("UIModel: no row " + std::to_string(id) + " to draw from");
    }
}

}  // namespace

void UIModel::Deserialize(const eng::TemplateFields& fields) {
    for (const LayerSlot& slot : kLayers)
        if (slot.field && fields.Has(slot.fieldName)) this->*slot.field = fields.ComponentRef<eng::Image>(slot.fieldName);
}

void UIModel::Init() {
    for (const LayerSlot& slot : kLayers) {
        // A layer filled by the template is kept. The others are searched by SlotName, not by
        // fieldName; when no image is found the reference stays null, which SetModel and
        // GetStringList both check for.
        if (!slot.field || this->*slot.field) continue;
        const char* name = SlotName(static_cast<int>(slot.type));
        eng::SceneObject* child = gameObject().FindChild(name);
        eng::Image* image = child ? child->GetComponent<eng::Image>() : nullptr;
        if (!image) eng::LogWarning("UIModel: " + gameObject().Path() + " has no layer image " + name);
        this->*slot.field = image;
    }
    self = gameObject().GetComponent<eng::Button>();
}

void UIModel::InitStartAddEvent() {
    if (eng::Button* button = self.Get()) button->onClick.AddListener([] { eng::Log("选中"); });
}

void UIModel::RefrshUI() {}
void UIModel::InitActive() {}
void UIModel::UIDestroy() {}

// Returns the address of the reference so that SetModel can tell a type without a layer (null
// pointer) from a layer without an image (empty reference); Layer gives null for both.
eng::Ref<eng::Image>* UIModel::LayerField(ModelType model) {
    return HasLayer(model) ? &(this->*kLayers[static_cast<int>(model)].field) : nullptr;
}

eng::Image* UIModel::Layer(ModelType model) const {
    return HasLayer(model) ? (this->*kLayers[static_cast<int>(model)].field).Get() : nullptr;
}

void UIModel::SetModel(ModelType model, std::shared_ptr<eng::Sprite> spr, bool istrue) {
    eng::Ref<eng::Image>* field = LayerField(model);
    if (!field) {
        eng::LogError("UIModel: SetModel with ModelType " + std::to_string(static_cast<int>(model)) +
                      ", which has no layer");
        return;
    }
    // Runs before the image check and whatever istrue says. With shirt and trousers shown, setting
    // a dress switches both off; a shirt put on afterwards hides the dress, but the trousers stay
    // off until set again.
    for (ModelType other : Excluded(model))
        if (eng::Image* hidden = Layer(other)) hidden->gameObject().SetActive(false);
    eng::Image* image = field->Get();
    if (!image) {
        eng::LogWarning("UIModel: the layer of ModelType " + std::to_string(static_cast<int>(model)) + " is missing");
        return;
    }
    image->gameObject().SetActive(istrue);
    image->SetEnabled(istrue);
    // The sprite is stored and active is set even when istrue is false, so active is the layer
    // last handled, not necessarily a shown one.
    image->sprite = std::move(spr);
    active = image;
}

std::vector<std::string>& UIModel::GetStringList() {
    listString.clear();
    for (LayerMember member : kListOrder) {
        eng::Image* image = (this->*member).Get();
        // Only the layer's own switch counts, so a figure hidden as a whole still lists its
        // clothes. A shown layer without a sprite adds an empty string instead of being skipped.
        if (!image || !image->gameObject().activeSelf()) continue;
        listString.push_back(image->sprite ? image->sprite->name : std::string());
    }
    return listString;
}

std::vector<std::string>& UIModel::RandomName() {
    listNameString.clear();
    DrawRow<hairbehind>(listNameString);
    DrawRow<hairfront>(listNameString);
    DrawRow<makeup>(listNameString);
    DrawRow<brow>(listNameString);
    DrawRow<eye>(listNameString);
    DrawRow<mouth>(listNameString);
    DrawRow<neck>(listNameString);
    DrawRow<bag>(listNameString);
    DrawRow<coat>(listNameString);
    DrawRow<shoe>(listNameString);
    DrawRow<socks>(listNameString);
    DrawRow<::sort>(listNameString);
    DrawRow<wing>(listNameString);
    // Random(0, 2) gives 0 or 1. The outfit gets either a dress alone or a shirt with trousers or
    // skirt, combinations that SetModel lets stand together. When each draw finds its row, the
    // list has 14 ids with a dress and 15 without.
    if (Utility::Random(0, 2) == 1) {
        DrawRow<dress>(listNameString);
    } else {
        DrawRow<shirt>(listNameString);
        if (Utility::Random(0, 2) == 1) {
            DrawRow<trousers>(listNameString);
        } else {
            DrawRow<kilt>(listNameString);
        }
    }
    return listNameString;
}
