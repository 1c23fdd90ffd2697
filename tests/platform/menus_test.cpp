/*
 * Drives option menus, context menus and the colour picker with touches on a hosted screen. A test
 * first queues taps, drags and steps on the fixture's host; TestApplication::Run then calls the
 * lambda that builds the form and its controls, and the queued script plays against them. Steps
 * therefore capture pointers by reference that are still null when queued. MenuLog gathers actions
 * and colour changes in order of arrival, and the JSON screen dump shows what is on display. Tests
 * that need no touch do all their work inside the lambda.
 */
#include <osp/App.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include "TestApplication.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace hosted_test_names;

namespace
{

// Writes each action as its id, and each colour change as "r,g,b,a".
class MenuLog : public IActionEventListener, public IColorChangeEventListener
{
public:
    void OnActionPerformed(const Control&, int actionId) override
    {
        events.push_back(std::to_string(actionId));
    }
    void OnColorChanged(const Control&, const Color& c) override { events.push_back(ColorText(c)); }

    // Comparing colours as text takes in the alpha and makes a failed check readable.
    static std::string ColorText(const Color& c)
    {
        return std::to_string(c.GetRed()) + "," + std::to_string(c.GetGreen()) + "," +
               std::to_string(c.GetBlue()) + "," + std::to_string(c.GetAlpha());
    }
    // Both kinds of event share one list, and a test may push its own marker to fix what came
    // before and after it.
    std::vector<std::string> events;
};

// The form is handed to the application's frame and not deleted here; the returned pointer is for
// further setup while the application runs.
Form* AddForm(TestApplication& app)
{
    auto* form = new Form;
    form->Construct(FORM_STYLE_NORMAL);
    form->SetName("IDF_TEST");
    app.GetAppFrame()->AddControl(*form);
    return form;
}

// The dump entry of the overlay with that name, or null.
nlohmann::json Overlay(const HeadlessHost& host, const char* name)
{
    nlohmann::json screen = nlohmann::json::parse(host.DumpNow());
    for (const nlohmann::json& overlay : screen["overlays"])
        if (overlay["name"] == name)
            return overlay;
    // Becomes a JSON null, so callers can tell a hidden overlay with is_null() or is_object().
    return nullptr;
}

// An option menu with "Trace" (104: "Y1" 10000, "Y3" 10002) and "Back" (101).
std::unique_ptr<OptionMenu> GraphMenu(MenuLog& log)
{
    // Sub-items are attached by the index of their main item, so "Trace" has to be added first to
    // be item 0. The log is only referred to, so callers declare it ahead of the menu.
    auto menu = std::make_unique<OptionMenu>();
    EXPECT_EQ(menu->Construct(), E_SUCCESS);
    menu->SetName("menu");
    menu->AddActionEventListener(log);
    menu->AddItem("Trace", 104);
    menu->AddSubItem(0, "Y1", 10000);
    menu->AddSubItem(0, "Y3", 10002);
    menu->AddItem("Back", 101);
    return menu;
}

// Runs the application on a form with the graph menu in MENU.
void RunWithGraphMenu(MenuLog& log, std::unique_ptr<OptionMenu>& menu)
{
    TestApplication::Run(
        [&](TestApplication& app)
        {
            AddForm(app);
            menu = GraphMenu(log);
        });
}

// Rows of the portrait option menu are 72 pixels high and end 8 pixels above the bottom: with two
// rows they start at 644, with a heading and two sub-items at 572.
constexpr int MAIN_ROW_0 = 680;
// Touches aim at the middle of a row: 644 + 36 is 680 for the first, and 716 + 36 is 752 for the
// second.
constexpr int MAIN_ROW_1 = 752;
// "Y3" is the third row once the heading is shown, 572 + 2 * 72 = 716, so it lies exactly where
// "Back" was in the main list.
constexpr int SUB_ROW_1 = 752;

} // namespace

// option menu

using OptionMenuTest = HostedTest;

TEST_F(OptionMenuTest, AMainItemWithSubItemsReportsItselfThenTheChosenSubItem)
{
    MenuLog log;
    std::unique_ptr<OptionMenu> menu;
    // The menu does not exist yet at this point; RunWithGraphMenu at the end of the test creates
    // it before this step runs.
    host.Step([&] { menu->SetShowState(true); });
    host.Tap(240, MAIN_ROW_0);
    host.Step(
        [&]
        {
            EXPECT_TRUE(menu->GetShowState());
            EXPECT_EQ(menu->GetOpenedItemIndex(), 0);
            nlohmann::json entry = Overlay(host, "menu");
            // A failed ASSERT leaves only this step, not the test; the marker below would then be
            // absent and the final comparison would fail as well.
            ASSERT_TRUE(entry.is_object());
            EXPECT_EQ(entry["opened"], 0);
            EXPECT_EQ(entry["items"][0]["subItems"][1]["text"], "Y3");
            EXPECT_EQ(entry["items"][0]["subItems"][1]["action"], 10002);
            // Only the rows on show have a place on the screen: the heading takes the first row.
            EXPECT_EQ(entry["items"][0]["subItems"][1]["screen"], nlohmann::json::array({8, 716, 464, 72}));
            EXPECT_EQ(entry["items"][1]["screen"], nlohmann::json::array({0, 0, 0, 0}));
            EXPECT_EQ(entry["items"][1]["subItems"].size(), 0u);
            // The marker proves that 104 was reported on the first tap, before any sub-item had
            // been chosen.
            log.events.push_back("sub-items shown");
        });
    host.Tap(240, SUB_ROW_1);
    host.Step(
        [&]
        {
            EXPECT_FALSE(menu->GetShowState());
            EXPECT_TRUE(Overlay(host, "menu").is_null());
            menu->SetShowState(true);
            // A menu shown again starts from its main list, not from the sub-items it was closed
            // with.
            EXPECT_EQ(menu->GetOpenedItemIndex(), -1);
        });
    // "Back" has no sub-items, so a single tap both reports 101 and closes the menu.
    host.Tap(240, MAIN_ROW_1);
    host.Step([&] { EXPECT_FALSE(menu->GetShowState()); });
    RunWithGraphMenu(log, menu);
    EXPECT_EQ(log.events, (std::vector<std::string>{"104", "sub-items shown", "10002", "101"}));
}

TEST_F(OptionMenuTest, ATouchOutsideTheListClosesItWithoutAnAction)
{
    MenuLog log;
    std::unique_ptr<OptionMenu> menu;
    host.Step([&] { menu->SetShowState(true); });
    host.Tap(240, 100);
    host.Step([&] { EXPECT_FALSE(menu->GetShowState()); });
    // A press on an item that slides off it chooses nothing.
    host.Step([&] { menu->SetShowState(true); });
    // The press starts on "Back" and is released on "Trace". Neither may be chosen, and the menu
    // stays open because the touch never left the list.
    Drag(host, {{240, MAIN_ROW_1}, {240, MAIN_ROW_0}});
    host.Step([&] { EXPECT_TRUE(menu->GetShowState()); });
    RunWithGraphMenu(log, menu);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(OptionMenuTest, ItemsAndSubItemsAreEditedByIndexWithinBounds)
{
    TestApplication::Run(
        [&](TestApplication& app)
        {
            AddForm(app);
            MenuLog log;
            std::unique_ptr<OptionMenu> menu = GraphMenu(log);
            EXPECT_EQ(menu->GetSubItemCount(0), 2);
            EXPECT_EQ(menu->GetSubItemCount(1), 0);
            // An item without sub-items counts 0, while an index past the last item gives -1, so
            // the two cases can be told apart.
            EXPECT_EQ(menu->GetSubItemCount(2), -1);
            EXPECT_EQ(menu->GetItemIndexFromActionId(101), 1);
            EXPECT_EQ(menu->GetItemIndexFromActionId(999), -1);
            EXPECT_EQ(menu->SetItemAt(1, "Calculate r", 106), E_SUCCESS);
            EXPECT_EQ(menu->GetItemTextAt(1), String("Calculate r"));
            EXPECT_EQ(menu->GetItemActionIdAt(1), 106);
            // Removing the sub-items from the last down, as the graph paper does before refilling.
            for (int i = menu->GetSubItemCount(0) - 1; i >= 0; --i)
                EXPECT_EQ(menu->RemoveSubItemAt(0, i), E_SUCCESS);
            EXPECT_EQ(menu->GetSubItemCount(0), 0);
            // Index 0 is now out of range for the emptied item; the calls after it try a bad main
            // index, on either side of the valid ones.
            EXPECT_EQ(menu->RemoveSubItemAt(0, 0), E_OUT_OF_RANGE);
            EXPECT_EQ(menu->RemoveSubItemAt(-1, 0), E_OUT_OF_RANGE);
            EXPECT_EQ(menu->AddSubItem(5, "Nowhere", 1), E_OUT_OF_RANGE);
            EXPECT_EQ(menu->SetItemAt(2, "Nowhere", 1), E_OUT_OF_RANGE);
            // Filling starts from the two items already there, so the limit is reached exactly and
            // the next AddItem must overflow without changing the count.
            for (int i = menu->GetItemCount(); i < MENU_ITEM_MAX; ++i)
                EXPECT_EQ(menu->AddItem("More", 200 + i), E_SUCCESS);
            EXPECT_EQ(menu->AddItem("Too many", 300), E_OVERFLOW);
            EXPECT_EQ(menu->GetItemCount(), MENU_ITEM_MAX);
        });
}

TEST_F(OptionMenuTest, AListenerMayDeleteTheMenuFromItsAction)
{
    // Deletes the menu on the main item's action, before the sub-items would open.
    struct Deleter : IActionEventListener
    {
        // The reset destroys the menu in the middle of its own event, so the Control passed in is
        // dead afterwards. The menu must notice this and not go on to open the sub-items.
        void OnActionPerformed(const Control&, int actionId) override
        {
            ids.push_back(actionId);
            menu.reset();
        }
        std::unique_ptr<OptionMenu> menu;
        std::vector<int> ids;
    } deleter;
    MenuLog log;
    host.Step([&] { deleter.menu->SetShowState(true); });
    host.Tap(240, MAIN_ROW_0);
    host.Step([&] { EXPECT_EQ(deleter.menu, nullptr); });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            AddForm(app);
            deleter.menu = GraphMenu(log);
            deleter.menu->AddActionEventListener(deleter);
        });
    // One id and no more: nothing is reported for the same tap after the menu is gone.
    EXPECT_EQ(deleter.ids, std::vector<int>{104});
}

TEST_F(OptionMenuTest, AShownMenuCoversTheTurnedScreenAndRisesFromItsBottom)
{
    MenuLog log;
    std::unique_ptr<OptionMenu> menu;
    // The menu is shown before the turn, so the test covers an open menu being laid out again and
    // not just one opened in landscape.
    host.Step([&] { menu->SetShowState(true); });
    host.Rotate(ORIENTATION_STATUS_LANDSCAPE);
    host.Step(
        [&]
        {
            EXPECT_EQ(menu->GetBounds(), Rectangle(0, 0, 800, 480));
            Rectangle list = menu->GetListBounds();
            EXPECT_EQ(list.y + list.height, 480 - 8);
        });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            // With automatic orientation the form follows the host's rotation, which gives the
            // menu its 800 by 480 area.
            AddForm(app)->SetOrientation(ORIENTATION_AUTOMATIC);
            menu = GraphMenu(log);
        });
}

// context menu

using ContextMenuTest = HostedTest;

TEST_F(ContextMenuTest, TheListOpensAtItsAnchorAndStaysOnTheScreen)
{
    // anchor, then what must hold of the list's bounds
    struct Case
    {
        Point anchor;
        const char* expect;
    };
    // On the 480 by 800 screen the anchor at y 780 leaves no room underneath, so the list must
    // flip above it. The anchors at x 470 and x 5 are too near an edge for a centred list, so only
    // staying on the screen is required of them.
    const Case cases[] = {
        {Point(240, 300), "below"},
        {Point(240, 780), "above"},
        {Point(470, 300), "right edge"},
        {Point(5, 300), "left edge"},
    };
    TestApplication::Run(
        [&](TestApplication& app)
        {
            AddForm(app);
            for (const Case& c : cases)
            {
                ContextMenu menu;
                ASSERT_EQ(menu.Construct(c.anchor, CONTEXT_MENU_STYLE_LIST), E_SUCCESS);
                menu.AddItem("Store Operand", 498);
                menu.AddItem("Store Result", 499);
                // The bounds are already known before the menu is shown, so no touch or step is
                // needed here.
                Rectangle list = menu.GetListBounds();
                // Copied to a string so that the comparisons below look at the text and not at
                // pointers.
                std::string expect = c.expect;
                SCOPED_TRACE(expect + " at " + std::to_string(c.anchor.x) + "," + std::to_string(c.anchor.y) +
                             ": list " + std::to_string(list.x) + "," + std::to_string(list.y) + " " +
                             std::to_string(list.width) + "x" + std::to_string(list.height));
                EXPECT_GE(list.x, 0);
                EXPECT_LE(list.x + list.width, 480);
                EXPECT_GE(list.y, 0);
                EXPECT_LE(list.y + list.height, 800);
                if (expect == "below")
                {
                    EXPECT_GT(list.y, c.anchor.y);
                }
                if (expect == "above")
                {
                    EXPECT_LT(list.y + list.height, c.anchor.y);
                }
                if (expect == "below" || expect == "above")
                {
                    // An odd width loses half a pixel in the division, hence the tolerance of one.
                    EXPECT_NEAR(list.x + list.width / 2, c.anchor.x, 1);
                }
            }
            ContextMenu grid;
            EXPECT_EQ(grid.Construct(Point(0, 0), static_cast<ContextMenuStyle>(7)), E_INVALID_ARG);
        });
}

TEST_F(ContextMenuTest, AnItemReportsItsActionAndATouchOutsideOnlyCloses)
{
    MenuLog log;
    std::unique_ptr<ContextMenu> menu;
    Rectangle list;
    host.Step(
        [&]
        {
            menu->SetShowState(true);
            // Kept outside the step so that the position can be checked after the run, when the
            // list top must be 404, four pixels below the anchor.
            list = menu->GetListBounds();
            nlohmann::json entry = Overlay(host, "formats");
            ASSERT_TRUE(entry.is_object());
            EXPECT_EQ(entry["items"].size(), 3u);
            EXPECT_EQ(entry["items"][1]["text"], "JPEG");
            EXPECT_EQ(entry["items"][1]["action"], 4);
            EXPECT_EQ(entry["anchor"], nlohmann::json::array({240, 400}));
            // The second row starts 68 pixels below the list's top, 404 + 68 = 472, and reaches to
            // 540; the tap at 504 below falls inside it and must choose "JPEG".
            EXPECT_EQ(entry["items"][1]["screen"],
                      nlohmann::json::array({list.x, list.y + 68, list.width, 68}));
        });
    // The list opens below the anchor: rows of 68 pixels from 404 + 2.
    host.Tap(240, 406 + 68 + 30);
    host.Step(
        [&]
        {
            EXPECT_FALSE(menu->GetShowState());
            menu->SetShowState(true);
        });
    // Far from the list: the menu closes and the log still holds only the 4 from the first tap.
    host.Tap(20, 20);
    host.Step([&] { EXPECT_FALSE(menu->GetShowState()); });
    TestApplication::Run(
        [&](TestApplication& app)
        {
            AddForm(app);
            menu = std::make_unique<ContextMenu>();
            menu->Construct(Point(240, 400), CONTEXT_MENU_STYLE_LIST);
            menu->SetName("formats");
            menu->AddItem("BMP", 3);
            menu->AddItem("JPEG", 4);
            menu->AddItem("PNG", 5);
            menu->AddActionEventListener(log);
        });
    EXPECT_EQ(list.y, 404);
    EXPECT_EQ(log.events, std::vector<std::string>{"4"});
}

// colour picker

namespace
{

// The picker sits at (10, 135); its bars are 80 pixels apart, their tracks 28 pixels below each
// bar's top and 44 high, between arrows 52 pixels wide.
constexpr int PICKER_X = 10;
constexpr int PICKER_Y = 135;
// Screen y of the middle of a bar's track: 28 pixels down to the track plus half its height of 44
// make 50. The bar at index 1 is thus touched at 135 + 80 + 50 = 265.
int BarY(ColorPicker::Bar bar)
{
    return PICKER_Y + 80 * bar + 50;
}
// The arrow's centre is half of its 52 pixels from the picker's left edge. The right arrow's
// centre mirrors it, 26 pixels in from a right end at 460.
constexpr int LEFT_ARROW_X = PICKER_X + 26;
constexpr int RIGHT_ARROW_X = PICKER_X + 434;

// The picker is handed to the form and not deleted here, so the returned pointer is meant for use
// during the run only.
ColorPicker* AddPicker(Form& form, MenuLog& log)
{
    auto* picker = new ColorPicker;
    EXPECT_EQ(picker->Construct(Point(PICKER_X, PICKER_Y)), E_SUCCESS);
    picker->SetName("CP1");
    picker->AddColorChangeEventListener(log);
    form.AddControl(*picker);
    return picker;
}

} // namespace

using ColorPickerTest = HostedTest;

TEST_F(ColorPickerTest, SetColorIsKeptExactlyAndReportsNothing)
{
    MenuLog log;
    // Black, white and grey have no hue of their own, and others would suffer from rounding in a
    // trip through hue, saturation and brightness. GetColor must still return the very values that
    // were set, alpha included.
    const Color colors[] = {Color(0, 0, 0, 0),       Color(255, 255, 255), Color(12, 200, 99, 128),
                            Color(128, 128, 128, 7), Color(255, 0, 1),     Color(1, 2, 3, 4)};
    TestApplication::Run(
        [&](TestApplication& app)
        {
            ColorPicker* picker = AddPicker(*AddForm(app), log);
            EXPECT_EQ(picker->GetSize(), Dimension(COLOR_PICKER_WIDTH, COLOR_PICKER_HEIGHT));
            for (const Color& color : colors)
            {
                picker->SetColor(color);
                EXPECT_EQ(MenuLog::ColorText(picker->GetColor()), MenuLog::ColorText(color));
            }
        });
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ColorPickerTest, ArrowsStepOneUnitAndEachChangeIsReported)
{
    MenuLog log;
    ColorPicker* picker = nullptr;
    // Starting from 255,0,0,255, one hue step raises green to 1, one transparency step lowers
    // alpha to 254, one brightness step lowers red to 254, and one saturation step lifts the two
    // lower channels to 2 and 1.
    host.Tap(RIGHT_ARROW_X, BarY(ColorPicker::BAR_HUE));
    host.Tap(LEFT_ARROW_X, BarY(ColorPicker::BAR_TRANSPARENCY));
    host.Tap(LEFT_ARROW_X, BarY(ColorPicker::BAR_BRIGHTNESS));
    host.Tap(LEFT_ARROW_X, BarY(ColorPicker::BAR_SATURATION));
    // At the ends of their ranges the arrows change nothing.
    host.Step([&] { picker->SetColor(Color(0, 0, 0)); });
    // Black has brightness 0 and this colour is fully opaque, so both taps push against an end and
    // must report nothing. SetColor is silent too, which leaves the four events from above.
    host.Tap(LEFT_ARROW_X, BarY(ColorPicker::BAR_BRIGHTNESS));
    host.Tap(RIGHT_ARROW_X, BarY(ColorPicker::BAR_TRANSPARENCY));
    TestApplication::Run(
        [&](TestApplication& app)
        {
            picker = AddPicker(*AddForm(app), log);
            picker->SetColor(Color(255, 0, 0));
        });
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"255,1,0,255", "255,1,0,254", "254,1,0,254", "254,2,1,254"}));
}

TEST_F(ColorPickerTest, EveryColourIsReachedExactlyFromItsBarSettings)
{
    MenuLog log;
    ColorPicker* picker = nullptr;
    // Six reds, four greens and four blues make 96 colours, among them a few with a channel at 0
    // or 255, where the conversion changes its case.
    std::vector<Color> colors;
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 85)
            for (int b = 3; b < 256; b += 84)
                colors.push_back(Color(r, g, b));
    std::vector<std::string> expected;
    // Stepping the transparency away and back rebuilds the colour from the four bars alone.
    for (const Color& color : colors)
    {
        // The colour is copied into the step because the loop variable is gone by the time it
        // runs; the picker is taken by reference because it is created only later.
        host.Step([&picker, color] { picker->SetColor(color); });
        host.Tap(LEFT_ARROW_X, BarY(ColorPicker::BAR_TRANSPARENCY));
        host.Tap(RIGHT_ARROW_X, BarY(ColorPicker::BAR_TRANSPARENCY));
        Color faded = color;
        faded.SetAlpha(254);
        // Each colour gives two events, first with alpha 254 and then with 255 again; red, green
        // and blue must survive both without rounding.
        expected.push_back(MenuLog::ColorText(faded));
        expected.push_back(MenuLog::ColorText(color));
    }
    TestApplication::Run([&](TestApplication& app) { picker = AddPicker(*AddForm(app), log); });
    // A wrong count ends the test here, so the loop never reads past the end of the log.
    ASSERT_EQ(log.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(log.events[i], expected[i]) << "step " << i;
}

TEST_F(ColorPickerTest, DraggingAlongTheHueTrackTurnsTheColourAndTheDumpShowsIt)
{
    MenuLog log;
    ColorPicker* picker = nullptr;
    Rectangle track;
    host.Step([&] { track = picker->GetBarTrack(ColorPicker::BAR_HUE); });
    // The press is at the track's left end, which is hue 0. The third point lies 200 pixels below
    // the bar and must still count, since the drag began on the track; the last lies far past the
    // right end and is held to the final hue.
    Drag(host, {{PICKER_X + 60, BarY(ColorPicker::BAR_HUE)},
                {PICKER_X + 200, BarY(ColorPicker::BAR_HUE)},
                {PICKER_X + 230, BarY(ColorPicker::BAR_HUE) + 200},
                {PICKER_X + 900, BarY(ColorPicker::BAR_HUE)}});
    host.Step(
        [&]
        {
            nlohmann::json screen = nlohmann::json::parse(host.DumpNow());
            // The picker is the form's only control, so it is the first entry.
            nlohmann::json entry = screen["controls"][0];
            EXPECT_EQ(entry["type"], "ColorPicker");
            EXPECT_EQ(entry["color"], nlohmann::json::array({255, 0, 1, 255}));
            EXPECT_EQ(entry["bars"]["hue"], ColorPicker::HUE_STEPS - 1);
        });
    TestApplication::Run([&](TestApplication& app) { picker = AddPicker(*AddForm(app), log); });
    // The track is given relative to the picker: x 60 here is x 70 on the screen, where the drag
    // starts.
    EXPECT_EQ(track, Rectangle(60, 28, 340, 44));
    // From red through green (the drag's middle) to the last hue before red again.
    ASSERT_EQ(log.events.size(), 3u);
    // Four points give only three events, as the press on hue 0 changes nothing. The first event
    // is from 140 of the track's 340 pixels, past green, where red has dropped to 0.
    EXPECT_EQ(log.events[0].substr(0, 2), "0,");
    EXPECT_EQ(log.events[2], "255,0,1,255");
}
