#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dressing/UIAttire.h"
#include "dressing/UIMainSaveItem.h"
#include "dressing/UIPet.h"
#include "dressing/UISetName.h"
#include "main_fixture.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace {

using maintest::MainTest;
namespace fs = std::filesystem;

// Cells are fetched again after each change to the list, since a deletion or rebuild can leave
// older cell pointers dangling.
class SavedDollsTest : public MainTest {
protected:
    // The saved-doll cells of the dressup tab, in order.
    std::vector<UIMainSaveItem*> Dolls() {
        std::vector<UIMainSaveItem*> out;
        // The new-doll cell has no UIMainSaveItem, so the component test leaves it out.
        for (eng::SceneObject* cell : Cells())
            if (auto* item = cell->GetComponent<UIMainSaveItem>()) out.push_back(item);
        return out;
    }
    std::string NameOf(UIMainSaveItem* cell) { return cell->nameText->text; }
    void TapCell(UIMainSaveItem* cell, const std::string& path) {
        // A failed ASSERT returns from this helper, not from the calling test, which carries on.
        ASSERT_NE(cell, nullptr);
        Tap(cell->gameObject().FindChild(path));
    }
    // Looked up on each call and null once the dialog has closed, which the rename tests use as
    // proof that it is gone.
    eng::SceneObject* RenameDialog() { return UIBase::GetPanelObject(UIPanelType::UISetName); }
    void TapDialog(const std::string& path) { Tap(RenameDialog()->FindChild(path)); }
    int RenameAds() {
        int n = 0;
        for (const std::string& c : Calls("ShowInterstitialAd")) n += c.find("int_rename_play") != std::string::npos;
        return n;
    }
    // Collects paths, not contents: enough to notice a file that was created, moved or removed.
    std::vector<std::string> FilesInData() {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root_)) out.push_back(e.path().string());
        return out;
    }
};

TEST_F(SavedDollsTest, EveryPhotoGetsACellAfterTheNewDollCellAndBrokenOnesDoNotStopTheList) {
    WithRenderer();
    SaveDoll(10, "Bea");
    SaveDoll(2, "Anna");
    // A stray file that is no picture, and a doll whose photo has gone.
    ASSERT_TRUE(eng::Files::Write(InformationManager::PhonePatg() + "/notes.txt", std::string_view("hello")));
    const std::string lost = SaveDoll(11, "Cleo");
    ASSERT_TRUE(eng::Files::Delete(lost));
    BootMain();

    const std::vector<UIMainSaveItem*> dolls = Dolls();
    ASSERT_EQ(dolls.size(), 4u);
    EXPECT_EQ(Cells().front()->name(), "dress");
    EXPECT_EQ(NameOf(dolls[0]), "Anna");
    EXPECT_EQ(NameOf(dolls[1]), "Bea");
    ASSERT_NE(dolls[0]->photo, nullptr);
    // The cell holds a quarter-size copy, decoded on a worker.
    EXPECT_EQ(dolls[0]->photo->w, 270);
    EXPECT_EQ(dolls[0]->photo->h, 480);
    ASSERT_TRUE(dolls[0]->photo->texture->Valid());
    // The photo fills its frame at 1.2 times the frame's height, in the photo's proportions.
    const eng::Vec2 size = dolls[0]->gameObject().FindChild("save/SaveItem")->transform().RectSize();
    EXPECT_NEAR(size.x / size.y, 1080.0 / 1920.0, 1e-3);
    EXPECT_EQ(dolls[2]->photo, nullptr);  // notes.txt
    EXPECT_EQ(NameOf(dolls[3]), "Cleo");  // its record still shows, without a photo
    EXPECT_EQ(dolls[3]->photo, nullptr);
    // The "no photo" mark shows only where there is no photo to cover it.
    auto noPhotoMark = [](UIMainSaveItem* cell) { return cell->gameObject().FindChild("save/none")->activeSelf(); };
    EXPECT_FALSE(noPhotoMark(dolls[0]));
    EXPECT_TRUE(noPhotoMark(dolls[3]));
    Shot("main_saved_dolls.png");

    // Editing opens the dress-up screen over the main screen.
    TapCell(dolls[1], "save/change");
    auto* dressing = UIBase::GetPanel<UIAttire>(UIPanelType::UIAttire);
    ASSERT_NE(dressing, nullptr);
    EXPECT_TRUE(dressing->thiData.Contains("11"));  // Bea, photo 10
}

TEST_F(SavedDollsTest, DeletingADollRemovesCellFileAndRecordForGood) {
    const std::string first = SaveDoll(0, "Anna");
    const std::string lost = SaveDoll(1, "Bea");
    // Leaves the record of photo 1 behind without its file, for the second half of the test.
    ASSERT_TRUE(eng::Files::Delete(lost));
    BootMain();
    ASSERT_EQ(Dolls().size(), 2u);

    TapCell(Dolls()[0], "save/close");
    EXPECT_FALSE(eng::Files::Exists(first));
    ASSERT_EQ(Dolls().size(), 1u);
    // "1" is the key of photo 0, the doll just deleted.
    EXPECT_FALSE(Saved().ListData.Contains("1"));

    // A doll whose photo had already gone is deleted from the save file too.
    TapCell(Dolls()[0], "save/close");
    EXPECT_TRUE(Dolls().empty());
    EXPECT_TRUE(Saved().ListData.empty());
    ShutdownAndWipe();
}

// A kill mid-write leaves a temporary file beside the photo, and a kill between photo and
// record leaves a photo without a record: the first is no doll, the second can be deleted.
TEST_F(SavedDollsTest, WritesCutShortLeaveNoPhantomDollAndAnOrphanPhotoCanBeDeleted) {
    SaveDoll(0, "Anna");
    const std::string folder = InformationManager::PhonePatg();
    const std::string orphan = folder + "/1.png";
    WritePhoto(orphan);
    ASSERT_TRUE(eng::Files::Write(folder + "/2.png.tmp", std::string_view("half a photo")));
    ASSERT_TRUE(eng::Files::Write(folder + "/3.png.tmp-0123456789ab", std::string_view("an older version's")));
    BootMain();
    EXPECT_EQ(eng::Files::List(folder), (std::vector<std::string>{"0.png", "1.png"})) << "start-up removes them";

    // One that appears later is not listed either.
    ASSERT_TRUE(eng::Files::Write(folder + "/4.png.tmp", std::string_view("half a photo")));
    Panel().ToRefrsh();
    Step(2);
    ASSERT_EQ(Dolls().size(), 2u);
    EXPECT_EQ(NameOf(Dolls()[0]), "Anna");
    EXPECT_EQ(Dolls()[1]->itemString, orphan);
    EXPECT_EQ(Dolls()[1]->RecordKey(), std::nullopt);

    TapCell(Dolls()[1], "save/close");
    EXPECT_FALSE(eng::Files::Exists(orphan));
    ASSERT_EQ(Dolls().size(), 1u);
    EXPECT_TRUE(Saved().ListData.Contains("1"));
}

// A save this run cannot read stays as it is, and so do the photos of its dolls: without
// their records they look like leftovers, but deleting one would lose that doll.
TEST_F(SavedDollsTest, PhotosOfASaveLeftUnreadAreNeverDeleted) {
    const std::string photo = SaveDoll(0, "Anna");
    const fs::path save = data() / "Data.txt";
    fs::remove(save);
    fs::create_directory(save);  // not a regular file: unreadable whatever the user's rights
    BootMain();
    ASSERT_EQ(Dolls().size(), 1u);
    EXPECT_EQ(Dolls()[0]->RecordKey(), std::nullopt);

    TapCell(Dolls()[0], "save/close");
    EXPECT_TRUE(eng::Files::Exists(photo));
    EXPECT_TRUE(fs::is_directory(save));
}

// A record read from disk may name any path: it stands for the file of that name in the
// photo folder or for none, and deleting every doll touches nothing outside the folder.
TEST_F(SavedDollsTest, CraftedPhotoPathsNeverReachOutsideThePhotoFolder) {
    const std::string folder = InformationManager::PhonePatg();
    WritePhoto((root_ / "outside.png").string());
    fs::create_directories(root_ / "outsideDir");
    std::ofstream(root_ / "outsideDir" / "keep") << "keep";
    struct Case { std::string path; bool cell; };
    const Case cases[] = {
        {(root_ / "outside.png").string(), true},  // stands for zarnPhone/outside.png
        {"../outside.png", true},
        {folder + "/../../outside.png", true},
        {folder + "/3.png/..", false},
        {(root_ / "outsideDir").string() + "/.", false},
        {folder + "/", false},
        {"", false},
        {std::string("1.png\0/../x", 11), false},
    };
    PlayerData record;
    int noCell = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ItemData doll;
        doll.path = cases[i].path;
        doll.name = "doll " + std::to_string(i);
        record.ListData.Insert(std::to_string(i + 1), doll);
        noCell += !cases[i].cell;
    }
    ASSERT_TRUE(eng::Files::MakeFolders(folder));
    ASSERT_TRUE(SavePlayerData(data(), record));
    log_.Clear();
    BootMain();
    EXPECT_EQ(log_.Count("has a photo path that names no file"), noCell);
    // The three paths that name "outside.png" share its one cell.
    ASSERT_EQ(Dolls().size(), 1u);
    EXPECT_EQ(Dolls()[0]->itemString, folder + "/outside.png");
    EXPECT_EQ(NameOf(Dolls()[0]), "doll 0");
    TapCell(Dolls()[0], "save/close");
    EXPECT_TRUE(fs::exists(root_ / "outside.png"));
    EXPECT_TRUE(fs::exists(root_ / "outsideDir" / "keep"));
    EXPECT_FALSE(Saved().ListData.Contains("1"));
}

TEST_F(SavedDollsTest, PhotosOnTheStageStepAlongAndTheNinthStartsOver) {
    SaveDoll(0, "Anna");
    BootMain();
    UIMainSaveItem* doll = Dolls().at(0);
    for (int i = 0; i < 9; ++i) TapCell(doll, "save");
    const std::vector<eng::SceneObject*> stickers = Stickers();
    ASSERT_EQ(stickers.size(), 9u);
    for (std::size_t i = 0; i < 8; ++i) {
        const float k = static_cast<float>((i + 1) % 8);
        EXPECT_EQ(stickers[i]->transform().localPosition(), eng::Vec3(k * 30, k * 30, 0)) << i;
    }
    EXPECT_EQ(stickers[8]->transform().localPosition(), stickers[0]->transform().localPosition());
    eng::SceneObject* picture = stickers[0]->FindChild("image");
    EXPECT_EQ(picture->transform().RectSize(), eng::Vec2(787.5f, 1400));
    // The stage shows a copy made at its own size, one for all stickers of the cell.
    const std::shared_ptr<eng::Sprite> staged = picture->GetComponent<eng::Image>()->sprite;
    ASSERT_NE(staged, nullptr);
    EXPECT_EQ(staged->w, 788);
    EXPECT_EQ(staged->h, 1400);
    EXPECT_EQ(stickers[5]->FindChild("image")->GetComponent<eng::Image>()->sprite, staged);
    EXPECT_EQ(stickers[0]->FindChild("Select")->transform().RectSize(), eng::Vec2(807.5f, 1420));
    EXPECT_TRUE(stickers[0]->GetComponent<UIPet>()->photo);

    // Each photo holds a full-size picture: the stage takes twenty at most.
    for (int i = 0; i < 15; ++i) TapCell(doll, "save");
    EXPECT_EQ(Stickers().size(), static_cast<std::size_t>(UIMain::kMaxPhotos));
    EXPECT_EQ(UIMain::countNumber, UIMain::kMaxPhotos);
}

TEST_F(SavedDollsTest, RenamingAsksTwiceAppliesOnceAndNeverTouchesFiles) {
    const std::string path = SaveDoll(0, "Anna");
    // The ad never reports its close, so the new name can arrive through the time limit alone.
    Configure({{"interstitial", {{"outcome", "never"}}}});
    BootMain();
    const std::vector<std::string> before = FilesInData();

    TapCell(Dolls().at(0), "changeName");
    ASSERT_NE(RenameDialog(), nullptr);
    auto* field = RenameDialog()->FindChild("InputField")->GetComponent<eng::InputField>();
    EXPECT_EQ(field->text(), "Anna");
    // A name full of path characters must stay plain text in the record. The photo path and the
    // folder listing are compared afterwards to show that no file followed it.
    field->SetText("../../x\\y");
    TapDialog("Image/sure");
    // The first press hides the input field and moves on to the confirming step. No ad is shown
    // and the stored name is still the old one.
    EXPECT_FALSE(field->gameObject().activeSelf());
    EXPECT_EQ(RenameAds(), 0);
    EXPECT_EQ(Saved().ListData.Find("1")->name, "Anna");

    // The second press shows the ad; the name follows its close or 0.3 s, once.
    TapDialog("Image/sure");
    TapDialog("Image/sure");
    EXPECT_EQ(RenameAds(), 1);
    // Just past the 0.3 s limit, so the dialog has closed and the name is stored.
    StepSeconds(0.4);
    EXPECT_EQ(RenameDialog(), nullptr);
    const PlayerData saved = Saved();
    EXPECT_EQ(saved.ListData.Find("1")->name, "../../x\\y");
    EXPECT_EQ(saved.ListData.Find("1")->path, path);
    EXPECT_EQ(FilesInData(), before);
    EXPECT_EQ(NameOf(Dolls().at(0)), "../../x\\y");
}

TEST_F(SavedDollsTest, WithInterstitialsBoughtOffAnEmptyNameAppliesOnTheNextFrame) {
    SaveDoll(0, "Anna");
    BootMain();
    // Set after the boot and before the dialog opens. Both presses are still needed, but the SDK
    // is not even asked whether an ad is ready.
    UIBase::playerData.iscp = true;
    TapCell(Dolls().at(0), "changeName");
    RenameDialog()->FindChild("InputField")->GetComponent<eng::InputField>()->SetText("");
    TapDialog("Image/sure");
    TapDialog("Image/sure");
    Step(2);
    EXPECT_TRUE(Calls("InterstitialIsReady").empty());
    EXPECT_EQ(RenameDialog(), nullptr);
    EXPECT_EQ(Saved().ListData.Find("1")->name, "");
}

TEST_F(SavedDollsTest, CellsFindTheirRecordWhateverTheSlashesAndNeverReachOutside) {
    BootMain();
    ItemData inside, outside;
    inside.path = InformationManager::PhonePatg() + "/7.png";
    inside.name = "Dora";
    // A record naming a file elsewhere stands for the photo of that name in the photo folder.
    const fs::path elsewhere = root_ / "elsewhere" / "zarnPhone" / "9.png";
    fs::create_directories(elsewhere.parent_path());
    std::ofstream(elsewhere) << "not ours";
    outside.path = (elsewhere.parent_path() / ".." / "zarnPhone" / "9.png").string();
    outside.name = "Eve";
    UIBase::playerData.ListData.Insert("8", inside);
    UIBase::playerData.ListData.Insert("10", outside);

    // A listing with backslashes still finds the doll.
    std::string listed = inside.path;
    for (char& c : listed)
        if (c == '/') c = '\\';
    Panel().ToRefrsh();
    UIMainSaveItem* doll = Dolls().at(0);
    doll->SetInfo(listed);
    EXPECT_EQ(doll->RecordKey(), std::optional<std::string>("8"));
    EXPECT_EQ(NameOf(doll), "Dora");

    Panel().ToRefrsh();
    Step(2);
    ASSERT_EQ(Dolls().size(), 2u);
    UIMainSaveItem* eve = Dolls()[1];
    EXPECT_EQ(eve->itemString, InformationManager::PhonePatg() + "/9.png");
    EXPECT_EQ(NameOf(eve), "Eve");
    TapCell(eve, "save/close");
    EXPECT_FALSE(Saved().ListData.Contains("10"));
    EXPECT_TRUE(fs::exists(elsewhere));
}

}  // namespace
