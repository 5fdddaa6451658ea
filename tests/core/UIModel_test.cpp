/*
 * Drives a UIModel component through its public calls and checks which clothing layers end up
 * shown and which names it reports. The fixture builds the doll's object tree in memory, so no
 * prefab or atlas is loaded. Tests change layers through SetModel, or directly on the layer
 * objects to set a starting state, then read back active flags, sprites and returned lists. The
 * last test compares random outfits with the rows of the clothing tables.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/UIModel.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/ui/image.h"
#include "tables/SlotTables.h"
#include "tables/body.h"
#include "tables/dress.h"
#include "tables/hairbehind.h"
#include "tables/kilt.h"
#include "tables/shirt.h"
#include "tables/trousers.h"

namespace {

using Visible = std::map<ModelType, bool>;

// A doll built in code: eighteen children named after their slots, each with an image.
class UIModelTest : public ::testing::Test {
protected:
    UIModelTest() {
        eng::SetLogEchoLevel(eng::LogKind::Assert);
        eng::SceneObject* root = engine_.CreateObject("UIModel");
        // The children exist before UIModel is added, and one frame runs after it, so set-up done
        // on adding or in the first frame sees the whole tree.
        for (int slot = 1; slot <= 18; ++slot) engine_.CreateObject(SlotName(slot), root)->AddComponent<eng::Image>();
        doll_ = root->AddComponent<UIModel>();
        engine_.Step(1.0f / 60);
    }
    // The echo level outlives the fixture, so it is put back for tests that run later in the same
    // process.
    ~UIModelTest() override { eng::SetLogEchoLevel(eng::LogKind::Log); }

    static std::shared_ptr<eng::Sprite> Sprite(const std::string& name) {
        auto s = std::make_shared<eng::Sprite>();
        s->name = name;
        return s;
    }
    bool Shown(ModelType t) const { return doll_->Layer(t)->gameObject().activeSelf(); }
    void Wear(ModelType t, const std::string& name) { doll_->SetModel(t, Sprite(name), true); }
    // Sets the active flags directly instead of through SetModel, so no exclusion rule runs while
    // the starting state is being made.
    void OnlyBody() {
        for (int slot = 1; slot <= 18; ++slot)
            doll_->Layer(static_cast<ModelType>(slot))->gameObject().SetActive(slot == int(ModelType::Body));
    }

    eng::Engine engine_;
    // Points at the component held by the root object in engine_, so it is valid only as long as
    // engine_ lives.
    UIModel* doll_ = nullptr;
};

TEST_F(UIModelTest, ExclusionRulesOfTheLowerBody) {
    using M = ModelType;
    struct Case {
        const char* name;
        // Applied in order. A false entry is still a SetModel call, which can hide other slots
        // too.
        std::vector<std::pair<M, bool>> steps;  // slot, on
        // Lists just the slots a case is about; other slots are not checked, apart from the body.
        Visible expected;
    };
    // The second case shows why order matters: the dress hides shirt and trousers, then the shirt
    // hides the dress, but the trousers stay off because no later step turned them on.
    const Case cases[] = {
        {"a dress over shirt and trousers hides both",
         {{M::Shirt, true}, {M::Trousers, true}, {M::Dress, true}},
         {{M::Dress, true}, {M::Shirt, false}, {M::Trousers, false}}},
        {"a shirt after the dress does not bring the trousers back",
         {{M::Shirt, true}, {M::Trousers, true}, {M::Dress, true}, {M::Shirt, true}},
         {{M::Dress, false}, {M::Shirt, true}, {M::Trousers, false}}},
        {"trousers off also hides a skirt and a dress",
         {{M::ShortSkirt, true}, {M::Dress, true}, {M::ShortSkirt, true}, {M::Trousers, false}},
         {{M::ShortSkirt, false}, {M::Dress, false}, {M::Trousers, false}}},
        {"a dress off hides shirt, trousers and skirt",
         {{M::Shirt, true}, {M::Trousers, true}, {M::Dress, false}},
         {{M::Shirt, false}, {M::Trousers, false}, {M::ShortSkirt, false}, {M::Dress, false}}},
        {"shirt and skirt and trousers: the last of the two lower pieces wins",
         {{M::Shirt, true}, {M::ShortSkirt, true}, {M::Trousers, true}},
         {{M::Shirt, true}, {M::ShortSkirt, false}, {M::Trousers, true}}},
        {"a coat, bag, socks and wing exclude nothing",
         {{M::Dress, true}, {M::Loosecoat, true}, {M::Knapsack, true}, {M::Socks, true}, {M::Wing, true}},
         {{M::Dress, true}, {M::Loosecoat, true}, {M::Knapsack, true}, {M::Socks, true}, {M::Wing, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one doll, so without this reset the layers left on by one case would
        // decide the next.
        OnlyBody();
        // No frame is stepped before the checks, so SetModel has to apply its exclusions at once.
        for (auto [slot, on] : c.steps) doll_->SetModel(slot, Sprite("p" + std::to_string(int(slot))), on);
        for (auto [slot, shown] : c.expected) EXPECT_EQ(Shown(slot), shown) << SlotName(int(slot));
        EXPECT_TRUE(Shown(M::Body));
    }
}

TEST_F(UIModelTest, SwitchingOffKeepsTheSpriteAndMarksTheLayerActive) {
    auto skirt = Sprite("12.3");
    Wear(ModelType::ShortSkirt, "12.1");
    // Trousers were not worn before this call, yet switching them off still stores the new sprite
    // and hides the skirt put on above.
    doll_->SetModel(ModelType::Trousers, Sprite("14.2"), false);
    eng::Image* trousers = doll_->Layer(ModelType::Trousers);
    EXPECT_FALSE(trousers->gameObject().activeSelf());
    EXPECT_FALSE(trousers->enabled());
    EXPECT_EQ(trousers->sprite->name, "14.2");
    // The active layer is the one last given to an accepted SetModel call, even if that call hid
    // it.
    EXPECT_EQ(doll_->active.Get(), trousers);
    EXPECT_FALSE(Shown(ModelType::ShortSkirt));

    // Refused slots change nothing, not even the active layer.
    for (ModelType bad : {ModelType::Null, ModelType::Pet, static_cast<ModelType>(42)}) doll_->SetModel(bad, skirt, true);
    EXPECT_EQ(doll_->active.Get(), trousers);
}

TEST_F(UIModelTest, StringListNamesVisibleLayersButTheBody) {
    OnlyBody();
    EXPECT_TRUE(doll_->GetStringList().empty());

    Wear(ModelType::AfterHair, "17.2");
    Wear(ModelType::Headdress, "1.4");
    Wear(ModelType::Dress, "");                                  // a DIY design has no name
    doll_->Layer(ModelType::Eye)->gameObject().SetActive(true);  // shown, image disabled
    doll_->Layer(ModelType::Eye)->SetEnabled(false);
    doll_->Layer(ModelType::Eye)->sprite = Sprite("5.3");
    std::vector<std::string>& first = doll_->GetStringList();
    // The names come in the list's own layer order, not in the order of wearing: the headdress
    // went on second but stands last. The unnamed dress keeps its place as an empty string.
    EXPECT_EQ(first, (std::vector<std::string>{"17.2", "5.3", "", "1.4"}));

    Wear(ModelType::Wing, "18.1");
    std::vector<std::string>& second = doll_->GetStringList();
    // A caller that needs the earlier names must copy them, because the next call overwrites what
    // the old reference sees.
    EXPECT_EQ(&first, &second);  // the doll's own list, refilled
    EXPECT_EQ(first.back(), "18.1");
}

TEST_F(UIModelTest, RandomOutfitsDrawEveryRowButTheLast) {
    std::map<std::string, int> hairbehindDraws;
    int dresses = 0, shirts = 0;
    constexpr int kRuns = 4000;
    for (int i = 0; i < kRuns; ++i) {
        std::vector<std::string>& outfit = doll_->RandomName();
        // A dress outfit has 14 names; a shirt outfit has 15, since it also needs a lower piece.
        ASSERT_TRUE(outfit.size() == 14 || outfit.size() == 15);
        ++hairbehindDraws[outfit[0]];
        // Index 13 holds the dress or the shirt, and index 14, when present, the kilt or the
        // trousers.
        const std::string& fourteenth = outfit[13];
        bool inDress = false, inShirt = false;
        for (const auto& [id, row] : dress::list()) inDress |= row.resourceid == fourteenth;
        for (const auto& [id, row] : shirt::list()) inShirt |= row.resourceid == fourteenth;
        EXPECT_EQ(outfit.size() == 14, inDress);
        EXPECT_EQ(outfit.size() == 15, inShirt);
        dresses += inDress, shirts += inShirt;
        if (outfit.size() == 15) {
            bool fromKilt = false;
            for (const auto& [id, row] : kilt::list())
                if (row.resourceid == outfit[14]) {
                    fromKilt = true;
                    EXPECT_LT(id, 14) << "the kilt row past the gap is never drawn";
                }
            bool fromTrousers = false;
            for (const auto& [id, row] : trousers::list()) fromTrousers |= row.resourceid == outfit[14];
            EXPECT_TRUE(fromKilt || fromTrousers);
        }
        for (const std::string& id : outfit)
            for (const auto& [rid, row] : ::body::list()) EXPECT_NE(id, row.resourceid);
    }
    const auto& rows = hairbehind::list();
    // Using the row count as the highest id holds only while the ids run from 1 without gaps.
    const double highest = rows.size();
    EXPECT_EQ(hairbehindDraws.size(), rows.size() - 1);
    const auto* last = rows.Find(highest);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(hairbehindDraws.count(last->resourceid), 0u);
    // The bound is 1333 of 4000. If both kinds are equally likely, each comes up about 2000 times
    // with a spread near 32, so chance alone will hardly fail this.
    EXPECT_GT(dresses, kRuns / 3);
    EXPECT_GT(shirts, kRuns / 3);
}

}  // namespace
