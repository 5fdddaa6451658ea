/*
 * Takes dolls through the dress-up screen and its confirm dialog, then checks what remains: the
 * player record on disk, the photo files and the list on the main screen. Save opens the dialog
 * and confirms; after that time must pass for an ad or its fallback before the record is written
 * and the screen closes. Photos are written on a background thread, so their files are read only
 * after WaitForPhotoWrites. Tests set the ad switch and the promotion rotation in shared static
 * state after BootGame, so that neither covers the screen under test.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "core/InformationManager.h"
#include "dressing/DressingComponents.h"
#include "dressing/UIMain.h"
#include "dressing/UIMainSaveItem.h"
#include "dressing/UISaveTip.h"
#include "platform/files/files.h"
#include "platform/ui/text.h"
#include "tests/support/game_fixture.h"

namespace {

using testsupport::GameTest;
using M = ModelType;

constexpr int kNoRotation = 99;  // past the end of the rotation list: no promotion opens

class SaveTest : public GameTest {
protected:
    void BootGame() {
        RegisterDressingComponents();
        Boot();
        // Promotions opened at start-up would cover the screens under test.
        StepSeconds(0.2);
        // The types are collected first because removing a panel changes the list being walked.
        std::vector<UIPanelType> others;
        for (const auto& [type, panel] : UIBase::PanelList)
            if (type != UIPanelType::UIMain && type != UIPanelType::UIAttire) others.push_back(type);
        for (UIPanelType type : others) UIBase::RemovePanel(type);
        Step(2);
    }
    UISaveTip* Tip() { return UIBase::GetPanel<UISaveTip>(UIPanelType::UISaveTip); }
    // A failed assertion here leaves only this helper, and the calling test carries on with its
    // next line.
    void TapTip(const std::string& path) {
        ASSERT_NE(Tip(), nullptr);
        eng::SceneObject* o = Tip()->gameObject().FindChild(path);
        ASSERT_NE(o, nullptr) << path;
        Tap(o);
    }
    // The dress-up screen's save button, then the dialog's confirm.
    void Save() {
        TapPath("BG/topRight/Button");
        ASSERT_NE(Tip(), nullptr);
        EXPECT_EQ(Tip()->tips->text, "Save this doll?");
        TapTip("bg/sure");
    }
    // Photos count from 0 while the record's keys count from 1, so photo 0 belongs to doll "1".
    std::string Photo(int n) { return InformationManager::PhonePatg() + "/" + std::to_string(n) + ".png"; }
    // Builds a layer's stored text: "16.1" and "Body" give "16.1&Atlas_Apparel/Body".
    static std::string Worn(const std::string& id, const char* slot) { return id + "&Atlas_Apparel/" + slot; }
    std::size_t SaveAdsShown() {
        std::size_t n = 0;
        // Matches the placement name exactly. The count covers the whole test, so after two saves
        // it is expected to be 2.
        for (const auto& call : sdk_->CallsTo("ShowInterstitialAd")) n += call.args.at(0) == "int_savedoll_play";
        return n;
    }

    // A photo of the doll alone: 1080x1920, clear where the centred doll is not, and with
    // enough of the doll drawn.
    void ExpectDollPhoto(const std::string& file) {
        // The file may not be complete until the background writer is done.
        WaitForPhotoWrites();
        std::shared_ptr<eng::Texture> photo = eng::Resources::LoadPngFile(file);
        ASSERT_NE(photo, nullptr) << file;
        ASSERT_EQ(photo->width, 1080);
        ASSERT_EQ(photo->height, 1920);
        int inside = 0, outside = 0;
        // Looking at each fourth pixel both ways is enough here and reads a sixteenth of the
        // picture.
        for (int y = 0; y < photo->height; y += 4)
            for (int x = 0; x < photo->width; x += 4) {
                if (photo->GetPixel(x, y).a < 0.5f) continue;
                // A box of 600 x 1400 in the middle of the photo: 240 is left free on either side
                // and 260 above and below. It holds 150 x 350 = 52500 samples, so the 3000 asked
                // for below is about 6 percent of it.
                const bool inDoll = x >= 240 && x < 840 && y >= 260 && y < 1660;
                ++(inDoll ? inside : outside);
            }
        EXPECT_EQ(outside, 0) << "only the doll belongs in the photo";
        EXPECT_GT(inside, 3000) << "the doll is missing from the photo";
    }
    std::shared_ptr<eng::Texture> WriteDesign(int n) {
        auto design = std::make_shared<eng::Texture>(1080, 1920);
        // One flat block of 400 x 600 in the middle, easy to recognise when its pixels are
        // compared later.
        for (int y = 700; y < 1300; ++y)
            for (int x = 340; x < 740; ++x) design->SetPixel(x, y, {0.9f, 0.2f, 0.5f, 1});
        EXPECT_TRUE(eng::Files::MakeFolders(InformationManager::DIYPatg()));
        EXPECT_TRUE(eng::Resources::SavePngFile(*design, InformationManager::DIYPatg() + "/" + std::to_string(n) + ".png"));
        return design;
    }
};

TEST_F(SaveTest, NewDollsGetNumberedPhotosAndRecordsOnceEachWhicheverAdPathFinishes) {
    WithRenderer();
    BootGame();
    // Set after the boot, and before the save that would otherwise offer a promotion.
    GameManager::JumpTipUI = kNoRotation;
    ShowTab("Shoes");
    const std::string shoes = ItemsWithCode(M::Shoes, 1).at(3);
    TapItem(shoes);

    // An ad that never reports its close: the 0.3 s fallback saves, and a second tap on
    // confirm neither shows a second ad nor saves twice.
    Configure({{"interstitial", {{"outcome", "never"}}}});
    Save();
    // The dialog is still open while the ad is pending, so the second tap really lands on the
    // button.
    TapTip("bg/sure");
    StepSeconds(0.1);
    EXPECT_TRUE(UIBase::playerData.ListData.empty()) << "saved before the ad or its fallback";
    // Half a second has passed in all, well beyond the fallback at 0.3 s.
    StepSeconds(0.4);
    EXPECT_EQ(SaveAdsShown(), 1u);
    EXPECT_EQ(Screen(), nullptr) << "a save closes the dress-up screen";
    EXPECT_EQ(Tip(), nullptr);

    ExpectDollPhoto(Photo(0));
    PlayerData saved = Saved();
    // The counter holds the number the next photo will take, one past the photo just saved.
    EXPECT_EQ(saved.indexPhone, 1);
    EXPECT_EQ(saved.finishZB, 1);
    ASSERT_EQ(saved.ListData.size(), 1u);
    ASSERT_NE(saved.ListData.Find("1"), nullptr);
    // Copied out because saved is read afresh after the second doll, and this record must then be
    // found unchanged.
    const ItemData first = *saved.ListData.Find("1");
    EXPECT_EQ(first.name, "0");
    EXPECT_EQ(first.path, Photo(0));
    EXPECT_EQ(first.shoes, Worn(shoes, "Shoes"));
    EXPECT_EQ(first.body, Worn("16.1", "Body"));
    EXPECT_EQ(first.Wing, "") << "a hidden layer is stored empty";

    // A fresh screen for the next doll; this time the ad closes at once, before the fallback.
    Configure({{"interstitial", {{"outcome", "once"}}}});
    // The first save closed the dress-up screen, so the next doll needs a new one.
    UIBase::LoadPanel(UIPanelType::UIAttire, UIBase::UICanvas());
    StepSeconds(0.5);
    Save();
    // The screen must close before 0.3 s have passed, or the fallback could have done the saving
    // instead of the ad's close.
    Settle();
    EXPECT_EQ(Screen(), nullptr) << "saved once the ad closed";
    // Lets the moment of the fallback go by as well; if it saved again, the counts below would
    // show a third doll.
    StepSeconds(0.5);

    ExpectDollPhoto(Photo(1));
    saved = Saved();
    EXPECT_EQ(saved.indexPhone, 2);
    EXPECT_EQ(saved.finishZB, 2);
    ASSERT_EQ(saved.ListData.size(), 2u);
    ASSERT_NE(saved.ListData.Find("2"), nullptr);
    EXPECT_EQ(saved.ListData.Find("2")->name, "1");
    EXPECT_EQ(saved.ListData.Find("2")->path, Photo(1));
    EXPECT_EQ(*saved.ListData.Find("1"), first);
    EXPECT_EQ(SaveAdsShown(), 2u);
    EXPECT_EQ(log_.Count("+++2"), 2);
}

TEST_F(SaveTest, ASavedDollReopensForEditingAndItsSaveReplacesItsOwnRecordAndPhoto) {
    WithRenderer();
    BootGame();
    GameManager::JumpTipUI = kNoRotation;
    UIBase::playerData.iscp = true;  // no ads in the way
    // The design file has to exist before the screen is asked to put it on. Index 1 below names
    // file 2.png, because the file numbers are one ahead.
    const std::shared_ptr<eng::Texture> design = WriteDesign(2);
    ShowTab("BeforHair");
    const std::string hair = ItemsWithCode(M::BeforHair, 1).at(2);
    TapItem(hair);
    TapPath("BG/colorbg/color5");
    const eng::Color tint = Doll().Layer(M::BeforHair)->color;
    ASSERT_TRUE(Shown(M::Body));
    // The body gets no tint of its own in this test, so it shows what happens to an untinted layer
    // on reopening.
    const eng::Color bodyColour = Doll().Layer(M::Body)->color;
    Screen()->GetComponent<UIAttire>()->DiySetImage(1);  // as the DIY screen puts a design on
    Save();
    StepSeconds(0.3);
    ASSERT_EQ(Screen(), nullptr);
    const std::string dress = InformationManager::DIYPatg() + "/2.png&Atlas_Apparel/Dress";
    ASSERT_NE(UIBase::playerData.ListData.Find("1"), nullptr);
    EXPECT_EQ(UIBase::playerData.ListData.Find("1")->Dress, dress);
    WaitForPhotoWrites();
    // The edit writes to the same path, so a change in the bytes is the only way to see that the
    // photo was made anew.
    const std::vector<std::uint8_t> firstPhoto = eng::Files::ReadBytes(Photo(0)).value_or(std::vector<std::uint8_t>{});

    // Edit from the saved-doll list, as the player does.
    UIMainSaveItem* cell = nullptr;
    // The list cells are found by the photo path they carry. Children without the component, such
    // as the cell for a new doll, are passed over.
    for (const auto& child : UIMain::content->children())
        if (auto* item = child->GetComponent<UIMainSaveItem>(); item && item->itemString == Photo(0)) cell = item;
    ASSERT_NE(cell, nullptr) << "the main screen lists the saved doll";
    Tap(cell->gameObject().FindChild("save/change"));
    ASSERT_NE(Screen(), nullptr);
    StepSeconds(0.5);
    EXPECT_EQ(Wears(M::BeforHair), hair);
    // The tint's red, green and blue come back from the record, while the alpha is expected to be
    // full.
    EXPECT_EQ(Doll().Layer(M::BeforHair)->color, (eng::Color{tint.r, tint.g, tint.b, 1}));
    ASSERT_TRUE(Shown(M::Body));
    EXPECT_EQ(Doll().Layer(M::Body)->color, bodyColour) << "a layer saved without a tint keeps its colour";
    eng::Image* dressLayer = Doll().Layer(M::Dress);
    ASSERT_TRUE(Shown(M::Dress));
    ASSERT_NE(dressLayer->sprite, nullptr);
    // Compares the pixels, because the sprite was loaded afresh from the design file and is not
    // the object written above.
    EXPECT_EQ(dressLayer->sprite->texture->pixels, design->pixels) << "the design is back on the doll";
    EXPECT_FALSE(Shown(M::Wing));

    ShowTab("Shoes");
    const std::string shoes = ItemsWithCode(M::Shoes, 1).at(4);
    TapItem(shoes);
    Save();
    StepSeconds(0.3);

    const PlayerData saved = Saved();
    EXPECT_EQ(saved.indexPhone, 1) << "an edit takes no new number";
    // The finished-doll count goes up for an edit too, unlike the photo number.
    EXPECT_EQ(saved.finishZB, 2);
    ASSERT_EQ(saved.ListData.size(), 1u);
    const ItemData& edited = *saved.ListData.Find("1");
    EXPECT_EQ(edited.path, Photo(0));
    EXPECT_EQ(edited.name, "0");
    EXPECT_EQ(edited.shoes, Worn(shoes, "Shoes"));
    EXPECT_EQ(edited.hair, Worn(hair, "BeforHair"));
    EXPECT_EQ(edited.Dress, dress) << "a design saved again keeps its text";
    EXPECT_FALSE(eng::Files::Exists(Photo(1)));
    ExpectDollPhoto(Photo(0));
    EXPECT_NE(eng::Files::ReadBytes(Photo(0)).value_or(std::vector<std::uint8_t>{}), firstPhoto)
        << "the doll's own photo is rewritten";
}

TEST_F(SaveTest, TheListShowsANewDollOnceItsPhotoIsWholeAndTheNextSaveGetsItsOwnNumber) {
    WithRenderer();
    BootGame();
    GameManager::JumpTipUI = kNoRotation;
    UIBase::playerData.iscp = true;
    // The photo's write is held on the background thread until the gate opens.
    struct Gate {
        std::promise<void> open;
        bool opened = false;
        void Open() {
            // A promise may be set only once and throws on a second try. The flag lets the
            // destructor call this after the test has already opened the gate.
            if (!opened) open.set_value();
            opened = true;
        }
        ~Gate() { Open(); }  // a failed check must not leave the writer stuck
    } held;
    // The hook is copied and may run several times, which a shared future allows and a plain one
    // does not.
    std::shared_future<void> gate = held.open.get_future().share();
    const std::string folder = InformationManager::PhonePatg();
    eng::Files::SetFaultHook([gate, folder](eng::Files::Op op, const std::string& path) {
        // Holds back only files whose path begins with the photo folder. The player record lies
        // outside it, so it can still be written while the photo waits.
        if (op == eng::Files::Op::Sync && path.rfind(folder, 0) == 0) gate.wait();
        return eng::Files::Fault{};
    });
    auto cells = [] {
        std::vector<std::string> listed;
        // The paths come in the order of the cells, so the comparison at the end checks the order
        // of the list as well.
        for (const auto& child : UIMain::content->children())
            if (auto* item = child->GetComponent<UIMainSaveItem>()) listed.push_back(item->itemString);
        return listed;
    };
    Save();
    StepSeconds(0.3);
    ASSERT_EQ(Screen(), nullptr);
    EXPECT_EQ(Saved().ListData.Find("1")->path, Photo(0)) << "the record is saved at once";
    // The photo's final name must not exist before its data is complete, since readers take the
    // file's presence to mean a whole picture.
    EXPECT_FALSE(eng::Files::IsFile(Photo(0)));
    EXPECT_TRUE(cells().empty()) << "no cell before its photo is whole";

    // A second doll saved while the first photo is still being written.
    UIBase::LoadPanel(UIPanelType::UIAttire, UIBase::UICanvas());
    StepSeconds(0.5);
    // Photo 0 is not on disk yet, so a number chosen by looking for free file names would be 0
    // again and the two dolls would share a photo.
    Save();
    StepSeconds(0.3);
    ASSERT_EQ(Screen(), nullptr);
    held.Open();
    WaitForPhotoWrites();
    // Removed only after the writers are done, so no write is under way while the hook changes.
    eng::Files::SetFaultHook({});
    EXPECT_EQ(cells(), (std::vector<std::string>{Photo(0), Photo(1)}));
    const PlayerData saved = Saved();
    ASSERT_EQ(saved.ListData.size(), 2u);
    EXPECT_EQ(saved.ListData.Find("2")->path, Photo(1));
    ExpectDollPhoto(Photo(0));
    ExpectDollPhoto(Photo(1));
}

TEST_F(SaveTest, ClearingShowsOnlyTheBodyAndRunsTheRotation) {
    BootGame();
    // Read after the boot and left as it is, since this test wants the rotation to advance.
    const int rotation = GameManager::JumpTipUI;
    ShowTab("Shoes");
    TapItem(ItemsWithCode(M::Shoes, 1).at(3));
    UIBase::playerData.iscp = true;
    TapPath("BG/topRight/Button (1)");
    ASSERT_NE(Tip(), nullptr);
    EXPECT_EQ(Tip()->tips->text, "Clear the screen?");
    TapTip("bg/sure");
    Step(2);

    const eng::SceneObject& doll = Doll().gameObject();
    // The body is the doll's third child. Each of the other layers must be switched off, whatever
    // was worn before.
    for (std::size_t i = 0; i < doll.ChildCount(); ++i)
        EXPECT_EQ(doll.GetChild(i)->activeSelf(), i == 2) << doll.GetChild(i)->name();
    EXPECT_EQ(doll.GetChild(2)->name(), "Body");
    EXPECT_NE(GameManager::JumpTipUI, rotation) << "clearing offers the next promotion";
    EXPECT_EQ(Tip(), nullptr);
    EXPECT_NE(Screen(), nullptr);
    EXPECT_TRUE(UIBase::playerData.ListData.empty());
}

TEST_F(SaveTest, LeavingWithoutSavingClosesTheScreenAfterTheGate) {
    struct Case {
        const char* name;
        bool iscp;
        eng::Json ads;
        bool rotates;
        // Counted from the check at openAt where there is one. For the ad that never closes, the
        // screen is still open at 0.2 s and gone by 0.2 + 0.4 = 0.6 s, with the 0.3 s fallback in
        // between.
        double closedAfter;  // seconds after cancel by which the screen is gone
        double openAt;       // a moment at which it must still be open; < 0: none
    };
    const Case cases[] = {
        {"interstitials bought off", true, eng::Json::object(), false, 0.05, -1},
        {"no interstitial ready", false, {{"interstitial", {{"ready", false}}}}, true, 0.0, -1},
        {"ad never reports its close", false, {{"interstitial", {{"outcome", "never"}}}}, false, 0.4, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Configured before the boot, so that the ads behave this way from the start of the case.
        Configure(c.ads);
        BootGame();
        UIBase::playerData.iscp = c.iscp;
        const int rotation = GameManager::JumpTipUI;
        TapPath("BG/topLeft/toBack");
        ASSERT_NE(Tip(), nullptr);
        EXPECT_EQ(Tip()->tips->text, "You have made some adjustment. Would you like to save firstly?");
        TapTip("bg/cancel");
        if (c.openAt >= 0) {
            StepSeconds(c.openAt);
            EXPECT_NE(Screen(), nullptr);
        }
        // When no ad is ready the wait is 0 s: the screen must close without waiting for the
        // fallback.
        StepSeconds(c.closedAfter);
        EXPECT_EQ(Screen(), nullptr);
        // The rotation moves on only where no ad was ready. An ad that was shown, or interstitials
        // bought off, leave it alone.
        EXPECT_EQ(GameManager::JumpTipUI != rotation, c.rotates);
        // Gives a late callback time to arrive, so that a save made by mistake would show in the
        // checks below.
        StepSeconds(0.5);
        EXPECT_TRUE(UIBase::playerData.ListData.empty());
        EXPECT_EQ(UIBase::playerData.finishZB, 0);
        EXPECT_FALSE(eng::Files::Exists(InformationManager::PhonePatg()));
        // The next case boots again and must find neither this one's record nor its settings.
        ShutdownAndWipe();
    }
}

TEST_F(SaveTest, ADollWhosePhotoCannotBeWrittenIsStillSaved) {
    struct Case {
        const char* name;
        bool renderer;
        const char* logged;
    };
    const Case cases[] = {
        {"nothing to draw with", false, "the photo camera drew nothing"},
        {"the photo folder is blocked by a file", true, "cannot make the photo folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.renderer) {
            WithRenderer();
            // A plain file in the folder's place makes creating the folder fail. It has to be
            // there before the save tries.
            ASSERT_TRUE(eng::Files::Write(InformationManager::PhonePatg(), std::string_view("not a folder")));
        }
        BootGame();
        UIBase::playerData.iscp = true;
        // Drops the messages of the boot, so that the count of 1 covers this save alone.
        log_.Clear();
        Save();
        StepSeconds(0.3);
        EXPECT_EQ(log_.Count(c.logged), 1);
        EXPECT_EQ(Screen(), nullptr);
        const PlayerData saved = Saved();
        EXPECT_EQ(saved.indexPhone, 1);
        ASSERT_NE(saved.ListData.Find("1"), nullptr);
        // The record names the photo it was meant to have, although no such file exists.
        EXPECT_EQ(saved.ListData.Find("1")->path, Photo(0));
        EXPECT_FALSE(eng::Files::IsFile(Photo(0)));
        ShutdownAndWipe();
    }
}

TEST_F(SaveTest, AStaleDollCounterDoesNotOverwriteASavedDoll) {
    // A record whose counter lags behind its dolls (restored from elsewhere, edited by hand).
    PlayerData stale;
    // The counter in this record is left at its starting value, so it points at photo 0 and key
    // "1", both already taken by this doll.
    ItemData old;
    old.body = "16.1&Atlas_Apparel/Body";
    old.path = Photo(0);
    old.name = "Sunday best";
    stale.ListData.Insert("1", old);
    ASSERT_TRUE(SavePlayerDataFile(data() / "Data.txt", stale));
    BootGame();
    UIBase::playerData.iscp = true;
    Save();
    StepSeconds(0.3);

    const PlayerData saved = Saved();
    ASSERT_EQ(saved.ListData.size(), 2u);
    EXPECT_EQ(*saved.ListData.Find("1"), old);
    ASSERT_NE(saved.ListData.Find("2"), nullptr);
    // The save has to move past the taken number: photo 1, key "2", and a counter of 2 afterwards.
    EXPECT_EQ(saved.ListData.Find("2")->path, Photo(1));
    EXPECT_EQ(saved.ListData.Find("2")->name, "1");
    EXPECT_EQ(saved.indexPhone, 2);
}

// A stored layer text names its item and the worn atlas of its own slot, and nothing else
// is loaded from it: the text comes from a file anyone can edit.
TEST_F(SaveTest, AStoredLayerLoadsOnlyFromItsOwnSlotsAtlas) {
    BootGame();
    UIAttire& screen = *Screen()->GetComponent<UIAttire>();
    const std::string shoe = ItemsWithCode(M::Shoes, 1).at(0);
    struct Case { std::string text; bool loaded; };
    // The third text would lead back to the right atlas if its path were resolved, and is refused
    // all the same: the atlas name must match as written.
    const Case cases[] = {
        {Worn(shoe, "Shoes"), true},
        {shoe + "&Atlas_Apparel/../../../../x", false},
        {shoe + "&Atlas_Apparel/Shoes/../Shoes", false},
        {shoe + "&Atlas_Apparel/Shoes/", false},
        {shoe + "&Atlas_Apparel/Dress", false},  // another slot's atlas
        {shoe + "&Atlas/Shoes", false},          // the list icons
        {shoe, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log_.Clear();
        // The first case leaves a real shoe on the layer, so the empty sprite in the later ones
        // shows that a refused text also clears what was there.
        screen.SetImage(Doll().Layer(M::Shoes), c.text, {});
        // Worn either way; a text naming anything but its slot's atlas loads nothing.
        EXPECT_TRUE(Shown(M::Shoes));
        if (c.loaded) {
            EXPECT_EQ(Wears(M::Shoes), shoe);
        } else {
            EXPECT_EQ(Doll().Layer(M::Shoes)->sprite, nullptr);
            EXPECT_EQ(log_.Count("UIAttire: the stored layer"), 1);
        }
    }
}

// Dolls saved under another data folder's paths (another user's folder, --data elsewhere, a
// backup put back) are found by their photos' file names here: names, edit and delete work.
TEST_F(SaveTest, AMovedDataFolderKeepsEveryDoll) {
    WithRenderer();
    // One path uses forward slashes and the other backslashes, and both must yield their file
    // name, 0.png and 1.png, on the platform that runs the test.
    const std::string stored[] = {"/home/someone/.local/share/paperdoll/zarnPhone/0.png",
                                  "C:\\Users\\someone\\AppData\\zarnPhone\\1.png"};
    PlayerData moved;
    for (int n = 0; n < 2; ++n) {
        ItemData doll;
        doll.body = "16.1&Atlas_Apparel/Body";
        doll.path = stored[n];
        doll.name = n == 0 ? "Anna" : "Bea";
        moved.ListData.Insert(std::to_string(n + 1), doll);
        ASSERT_TRUE(eng::Files::MakeFolders(InformationManager::PhonePatg()));
        // A blank picture is enough here: the list shows a doll only once its photo file exists.
        ASSERT_TRUE(eng::Resources::SavePngFile(eng::Texture(1080, 1920), Photo(n)));
    }
    moved.indexPhone = 2;
    ASSERT_TRUE(SavePlayerDataFile(data() / "Data.txt", moved));
    BootGame();
    GameManager::JumpTipUI = kNoRotation;
    UIBase::playerData.iscp = true;
    // Boot opens a dress-up screen of its own. It is closed so that the one seen after the tap on
    // edit is known to come from that tap.
    UIBase::RemovePanel(UIPanelType::UIAttire);
    Step(2);
    auto cell = [](const std::string& photo) -> UIMainSaveItem* {
        for (const auto& child : UIMain::content->children())
            if (auto* item = child->GetComponent<UIMainSaveItem>(); item && !child->IsDestroying() && item->itemString == photo)
                return item;
        return nullptr;
    };
    UIBase::GetPanel<UIMain>(UIPanelType::UIMain)->ToRefrsh();
    Step(2);
    ASSERT_NE(cell(Photo(0)), nullptr);
    ASSERT_NE(cell(Photo(1)), nullptr);
    EXPECT_EQ(cell(Photo(0))->nameText->text, "Anna");
    EXPECT_EQ(cell(Photo(1))->nameText->text, "Bea");

    Tap(cell(Photo(1))->gameObject().FindChild("save/change"));
    ASSERT_NE(Screen(), nullptr);
    // The screen holds the record being edited under its key, which is what makes the save replace
    // it instead of adding a third.
    EXPECT_TRUE(Screen()->GetComponent<UIAttire>()->thiData.Contains("2"));
    ShowTab("Shoes");
    TapItem(ItemsWithCode(M::Shoes, 1).at(1));
    Save();
    StepSeconds(0.3);
    PlayerData saved = Saved();
    ASSERT_EQ(saved.ListData.size(), 2u) << "an edit, not a new doll";
    EXPECT_EQ(saved.ListData.Find("2")->path, stored[1]) << "the path stays as the save file holds it";
    EXPECT_FALSE(saved.ListData.Find("2")->shoes.empty());
    EXPECT_EQ(saved.indexPhone, 2);
    EXPECT_FALSE(eng::Files::Exists(Photo(2)));
    // The photo goes to this folder under the same file name, although the stored path still
    // points elsewhere.
    ExpectDollPhoto(Photo(1));

    // Deleting from the list acts at once, without a dialog, and removes both the record and its
    // local photo.
    Tap(cell(Photo(0))->gameObject().FindChild("save/close"));
    saved = Saved();
    EXPECT_FALSE(saved.ListData.Contains("1"));
    EXPECT_FALSE(eng::Files::Exists(Photo(0)));
}

TEST_F(SaveTest, LoadingARecordWithMissingPicturesLeavesThoseLayersShownAndEmpty) {
    BootGame();
    ItemData doll;
    doll.body = "16.1&Atlas_Apparel/Body";
    doll.shoes = "13.999&Atlas_Apparel/Shoes";       // an item the atlas lacks
    doll.Dress = "/elsewhere/QueltDIY/DIY/4.png&Atlas_Apparel/Dress";  // a design never drawn here
    doll.bib = "7.1&../../secret";                     // not an atlas of worn pictures
    doll.path = Photo(0);
    // Put straight into the live record, which the screen searches by photo when it is asked to
    // edit.
    UIBase::playerData.ListData.Insert("1", doll);
    UIAttire& screen = *Screen()->GetComponent<UIAttire>();
    screen.EditorUImodel(Photo(5));
    EXPECT_TRUE(screen.thiData.empty()) << "no record has that photo";
    screen.EditorUImodel(Photo(0));
    ASSERT_EQ(screen.thiData.size(), 1u);
    EXPECT_TRUE(Shown(M::Body));
    // A picture its atlas lacks, or text naming any atlas but the slot's own (never loaded):
    // the layer is worn but draws nothing.
    for (M empty : {M::Shoes, M::Bib}) {
        EXPECT_TRUE(Shown(empty)) << static_cast<int>(empty);
        EXPECT_EQ(Doll().Layer(empty)->sprite, nullptr) << static_cast<int>(empty);
        // The image is disabled as well, because an enabled one without a sprite would draw as a
        // plain coloured rectangle.
        EXPECT_FALSE(Doll().Layer(empty)->enabled()) << static_cast<int>(empty);
    }
    // A design whose file cannot be found takes the dress off altogether, unlike the shoes, which
    // stay on but empty. The wing and the hair were stored as empty text, which means not worn.
    for (M off : {M::Dress, M::Wing, M::BeforHair}) EXPECT_FALSE(Shown(off)) << static_cast<int>(off);
    EXPECT_TRUE(screen.diyPath.empty());
}

}  // namespace
