/*
 * Checks how forms and popups are built from JSON resource files, both the good ones and a long
 * table of broken ones. A test creates its own TempRoots, puts a resource into the forms folder,
 * and then calls Construct with the resource name without its extension. Good resources are judged
 * through the getters of the built form and its controls. Broken ones are judged by three things
 * together: the result code, a piece of the captured log, and the absence of leftover controls.
 * The file has to be written before Construct runs, and a LogCapture has to exist before the call
 * whose messages it should hold.
 */
#include <osp/Io.h>
#include <osp/UiControls.h>
#include <osp/UiControlsInput.h>

#include "TestApplication.h"

#include "LogCapture.h"
#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace hosted_test_names;

namespace
{

// Adds ".json" to the id, so tests pass the same bare name here and to Construct. The stream is a
// temporary that is closed at the end of the statement, so the content is on disk when the caller
// goes on. Binary mode keeps the bytes exactly as given.
void WriteForm(const TempRoots& roots, const std::string& id, const std::string& content)
{
    std::ofstream(roots.Forms() / (id + ".json"), std::ios::binary) << content;
}

// Three controls sit directly in the form and a fourth, "inner", sits inside the panel. Tests rely
// on that split for the control count and for the shallow and deep lookups.
const char GOOD_FORM[] = R"({
  "style": ["TITLE", "SOFTKEY_0", "SOFTKEY_1"],
  "title": "Settings",
  "orientation": "automatic",
  "softkeys": [{"text": "Save", "action": 100}, {"text": "Back", "action": 101}],
  "controls": [
    {"type": "Label", "name": "IDC_LABEL1", "bounds": [0, 0, 480, 50], "text": "Hello", "textSize": 20},
    {"type": "Button", "name": "IDC_BUTTON_ZoomIn", "bounds": [390, 500, 90, 90], "text": "+", "action": 0},
    {"type": "Panel", "name": "IDC_PANEL", "bounds": [0, 100, 480, 200],
     "controls": [{"type": "Button", "name": "inner", "bounds": [0, 0, 10, 10], "text": "i"}]}
  ]
})";

// Panels inside panels, `depth` deep.
std::string DeeplyNested(int depth)
{
    // Both strings grow at their ends, which works because all closers are alike. Depth 2 gives
    // two panel openings followed by "]}]}", so the result is well-formed JSON at any depth and
    // can only be refused for its nesting.
    std::string open, close;
    for (int i = 0; i < depth; ++i)
    {
        open += "{\"type\": \"Panel\", \"name\": \"p\", \"bounds\": [0, 0, 1, 1], \"controls\": [";
        close += "]}";
    }
    return "{\"style\": \"NORMAL\", \"controls\": [" + open + close + "]}";
}

} // namespace

TEST(FormResourceTest, BuildsTheDescribedFormAndControls)
{
    TempRoots roots;
    WriteForm(roots, "IDF_GOOD", GOOD_FORM);
    Form form;
    ASSERT_EQ(form.Construct(String("IDF_GOOD")), E_SUCCESS);
    EXPECT_EQ(form.GetName(), String("IDF_GOOD"));
    EXPECT_EQ(form.GetFormStyle(), FORM_STYLE_TITLE | FORM_STYLE_SOFTKEY_0 | FORM_STYLE_SOFTKEY_1);
    EXPECT_EQ(form.GetTitleText(), String("Settings"));
    EXPECT_EQ(form.GetOrientation(), ORIENTATION_AUTOMATIC);
    EXPECT_EQ(form.GetSoftkeyText(SOFTKEY_1), String("Back"));
    EXPECT_EQ(form.GetSoftkeyActionId(SOFTKEY_0), 100);
    // The title bar pushes the client area down, so y starts at FORM_TITLE_HEIGHT. The height
    // loses the title and one softkey row, since both softkeys share that row, out of a screen of
    // 480 x 800.
    EXPECT_EQ(form.GetClientAreaBounds(),
              Rectangle(0, FORM_TITLE_HEIGHT, 480, 800 - FORM_TITLE_HEIGHT - FORM_SOFTKEY_HEIGHT));
    // The cast gives null both when the name is not found and when the control has another type,
    // so the assertion below covers the two mistakes before the pointer is used.
    auto* label = dynamic_cast<Label*>(form.GetControl("IDC_LABEL1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), String("Hello"));
    EXPECT_EQ(label->GetTextSize(), 20);
    auto* zoom = dynamic_cast<Button*>(form.GetControl("IDC_BUTTON_ZoomIn"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->GetBounds(), Rectangle(390, 500, 90, 90));
    EXPECT_EQ(zoom->GetActionId(), 0);
    // A plain lookup sees only the form's direct children. Passing true also searches inside
    // panels, which is the only way to reach "inner" from the form.
    EXPECT_EQ(form.GetControl("inner"), nullptr);
    EXPECT_NE(form.GetControl("inner", true), nullptr);
}

TEST(FormResourceTest, CheckButtonsAndEditFieldsTakeTheirState)
{
    TempRoots roots;
    // "plain" and "empty" leave out their optional fields to show the defaults, while "on" and
    // "named" set them. An edit field may omit its text, but a check button may not, as the table
    // of bad resources shows.
    WriteForm(roots, "IDF_INPUT", R"({
  "style": "NORMAL",
  "controls": [
    {"type": "CheckButton", "name": "plain", "bounds": [0, 0, 200, 60], "text": "Panel"},
    {"type": "CheckButton", "name": "on", "bounds": [0, 60, 200, 60], "text": "Phone",
     "checkStyle": "radio", "selected": true},
    {"type": "EditField", "name": "empty", "bounds": [0, 120, 400, 70]},
    {"type": "EditField", "name": "named", "bounds": [0, 190, 400, 70], "text": "graph",
     "guide": "Image Name", "limit": 200}
  ]
})");
    Form form;
    ASSERT_EQ(form.Construct(String("IDF_INPUT")), E_SUCCESS);
    auto* plain = dynamic_cast<CheckButton*>(form.GetControl("plain"));
    auto* on = dynamic_cast<CheckButton*>(form.GetControl("on"));
    auto* empty = dynamic_cast<EditField*>(form.GetControl("empty"));
    auto* named = dynamic_cast<EditField*>(form.GetControl("named"));
    // One combined check is enough to stop the test before any of the four pointers is
    // dereferenced.
    ASSERT_TRUE(plain && on && empty && named);
    EXPECT_EQ(plain->GetText(), String("Panel"));
    EXPECT_FALSE(plain->IsSelected());
    EXPECT_EQ(plain->GetStyle(), CHECK_BUTTON_STYLE_MARK);
    EXPECT_TRUE(on->IsSelected());
    EXPECT_EQ(on->GetStyle(), CHECK_BUTTON_STYLE_RADIO);
    EXPECT_EQ(empty->GetText(), String(""));
    // Without a "limit" the field falls back to the default limit, not to zero. An explicit limit
    // of 0 is refused in the table of bad resources.
    EXPECT_EQ(empty->GetLimitLength(), EDIT_FIELD_DEFAULT_LIMIT);
    EXPECT_EQ(named->GetText(), String("graph"));
    EXPECT_EQ(named->GetGuideText(), String("Image Name"));
    EXPECT_EQ(named->GetLimitLength(), 200);
    EXPECT_EQ(named->GetBounds(), Rectangle(0, 190, 400, 70));
}

TEST(FormResourceTest, BadResourcesFailWithACodeAndALogLineNamingFileAndProblem)
{
    struct Case
    {
        const char* id;
        // Null means that the loop writes no file from this row: the resource is missing, is
        // supplied separately (IDF_DEEP), or has a name that must be refused.
        const char* content;
        // A control type that is not known gives E_UNSUPPORTED_FORMAT, while other faults in the
        // content give E_INVALID_FORMAT. Names with a path separator give E_INVALID_ARG.
        result expected;
        // Only a part of the log text, so the wording around it may change without breaking the
        // row.
        const char* logged;
    };
    // Messages give the path to the faulty value, such as controls[0].controls[0] for a control
    // inside the first panel. Number rows test separate stages: 1e300 fits a double but is no
    // acceptable whole number, whereas 1e400 does not fit a double and already fails as malformed
    // JSON. 4294967296 is 2^32 and would become 0 if cut to 32 bits, so the range must be checked
    // before narrowing.
    const Case cases[] = {
        {"IDF_MISSING", nullptr, E_FILE_NOT_FOUND, "IDF_MISSING.json: cannot be read"},
        {"IDF_BAD_JSON", "{\"style\": \"NORMAL\", \"controls\": [", E_INVALID_FORMAT, "malformed JSON"},
        {"IDF_EMPTY", "", E_INVALID_FORMAT, "malformed JSON"},
        {"IDF_NOT_OBJECT", "[1, 2]", E_INVALID_FORMAT, "not a JSON object"},
        {"IDF_NO_STYLE", "{\"controls\": []}", E_INVALID_FORMAT, "missing field \"style\""},
        {"IDF_NO_CONTROLS", "{\"style\": \"NORMAL\"}", E_INVALID_FORMAT, "missing field \"controls\""},
        {"IDF_BAD_STYLE", "{\"style\": \"FANCY\", \"controls\": []}", E_INVALID_FORMAT,
         "unknown style \"FANCY\""},
        {"IDF_NO_BOUNDS",
         "{\"style\": \"NORMAL\", \"controls\": [{\"type\": \"Label\", \"name\": \"a\", \"text\": \"\"}]}",
         E_INVALID_FORMAT, "controls[0]: missing field \"bounds\""},
        {"IDF_NO_NAME",
         "{\"style\": \"NORMAL\", \"controls\": [{\"type\": \"Panel\", \"bounds\": [0,0,1,1]}]}",
         E_INVALID_FORMAT, "controls[0]: missing field \"name\""},
        {"IDF_NO_TEXT",
         "{\"style\": \"NORMAL\", \"controls\": [{\"type\": \"Button\", \"name\": \"b\", \"bounds\": "
         "[0,0,1,1]}]}",
         E_INVALID_FORMAT, "controls[0]: missing field \"text\""},
        {"IDF_UNKNOWN_TYPE",
         "{\"style\": \"NORMAL\", \"controls\": [{\"type\": \"Slider\", \"name\": \"s\", \"bounds\": "
         "[0,0,1,1]}]}",
         E_UNSUPPORTED_FORMAT, "controls[0]: unknown control type \"Slider\""},
        {"IDF_SHORT_BOUNDS",
         "{\"style\": \"NORMAL\", \"controls\": [{\"type\": \"Panel\", \"name\": \"p\", \"bounds\": "
         "[0,0,1]}]}",
         E_INVALID_FORMAT, "controls[0].bounds: expected [x, y, width, height]"},
        {"IDF_NEGATIVE_SIZE",
         "{\"style\": \"NORMAL\", \"controls\": [{\"type\": \"Panel\", \"name\": \"p\", \"bounds\": "
         "[0,0,-5,1]}]}",
         E_INVALID_FORMAT, "controls[0].bounds[2]: -5 is out of range"},
        {"IDF_HUGE",
         "{\"style\": \"NORMAL\", \"controls\": [{\"type\": \"Panel\", \"name\": \"p\", \"bounds\": "
         "[0,0,1e300,1]}]}",
         E_INVALID_FORMAT, "controls[0].bounds[2]: expected a whole number"},
        {"IDF_TEXT_NUMBER",
         "{\"style\": \"NORMAL\", \"controls\": [{\"type\": \"Label\", \"name\": \"l\", \"bounds\": "
         "[0,0,1,1], "
         "\"text\": 5}]}",
         E_INVALID_FORMAT, "controls[0].text: expected a text"},
        {"IDF_DEEP_UNKNOWN",
         "{\"style\": \"NORMAL\", \"controls\": [{\"type\": \"Panel\", \"name\": \"p\", \"bounds\": "
         "[0,0,1,1], "
         "\"controls\": [{\"type\": \"Web\", \"name\": \"w\", \"bounds\": [0,0,1,1]}]}]}",
         E_UNSUPPORTED_FORMAT, "controls[0].controls[0]: unknown control type \"Web\""},
        {"IDF_DEEP", nullptr, E_INVALID_FORMAT, "panels nested too deeply"},
        // check buttons and edit fields
        {"IDF_CHECK_NO_TEXT",
         "{\"style\":\"NORMAL\",\"controls\":[{\"type\":\"CheckButton\",\"name\":\"c\",\"bounds\":[0,0,1,1]}]"
         "}",
         E_INVALID_FORMAT, "controls[0]: missing field \"text\""},
        {"IDF_CHECK_STYLE",
         "{\"style\":\"NORMAL\",\"controls\":[{\"type\":\"CheckButton\",\"name\":\"c\",\"bounds\":[0,0,1,1],"
         "\"text\":\"\",\"checkStyle\":\"round\"}]}",
         E_INVALID_FORMAT, "controls[0].checkStyle: expected mark, onoff or radio"},
        {"IDF_CHECK_SELECTED",
         "{\"style\":\"NORMAL\",\"controls\":[{\"type\":\"CheckButton\",\"name\":\"c\",\"bounds\":[0,0,1,1],"
         "\"text\":\"\",\"selected\":1}]}",
         E_INVALID_FORMAT, "controls[0].selected: expected true or false"},
        {"IDF_EDIT_LIMIT",
         "{\"style\":\"NORMAL\",\"controls\":[{\"type\":\"EditField\",\"name\":\"e\",\"bounds\":[0,0,1,1],"
         "\"limit\":0}]}",
         E_INVALID_FORMAT, "controls[0].limit: 0 is out of range"},
        {"IDF_EDIT_GUIDE",
         "{\"style\":\"NORMAL\",\"controls\":[{\"type\":\"EditField\",\"name\":\"e\",\"bounds\":[0,0,1,1],"
         "\"guide\":[]}]}",
         E_INVALID_FORMAT, "controls[0].guide: expected a text"},
        // numbers past the range of a double
        {"IDF_FAR_EXPONENT", "{\"style\":\"NORMAL\",\"controls\":[],\"orientation\":1e99999}",
         E_INVALID_FORMAT, "malformed JSON"},
        {"IDF_OVERFLOW", "{\"style\":\"NORMAL\",\"controls\":[],\"orientation\":1e400}", E_INVALID_FORMAT,
         "malformed JSON"},
        {"IDF_NEGATIVE_OVERFLOW",
         "{\"style\":\"NORMAL\",\"controls\":[{\"type\":\"Panel\",\"name\":\"p\",\"bounds\":[-1e309,0,1,1]}]"
         "}",
         E_INVALID_FORMAT, "malformed JSON"},
        // whole numbers beyond an int
        {"IDF_HUGE_ACTION",
         "{\"style\":\"NORMAL\",\"controls\":[{\"type\":\"Button\",\"name\":\"b\",\"bounds\":[0,0,1,1],"
         "\"text\":\"\",\"action\":18446744073709551615}]}",
         E_INVALID_FORMAT, "controls[0].action: 18446744073709551615 is out of range"},
        {"IDF_LONG_ACTION",
         "{\"style\":\"NORMAL\",\"controls\":[{\"type\":\"Button\",\"name\":\"b\",\"bounds\":[0,0,1,1],"
         "\"text\":\"\",\"action\":-9223372036854775808}]}",
         E_INVALID_FORMAT, "controls[0].action: -9223372036854775808 is out of range"},
        {"IDF_HUGE_SIZE", "{\"style\":\"NORMAL\",\"controls\":[],\"size\":[4294967296,1]}", E_INVALID_FORMAT,
         "size[0]: 4294967296 is out of range"},
        {"IDF_ORIENTATION_NUMBER", "{\"style\":\"NORMAL\",\"controls\":[],\"orientation\":1}",
         E_INVALID_FORMAT, "orientation: expected portrait"},
        {"IDF_STYLE_NUMBER", "{\"style\":[1],\"controls\":[]}", E_INVALID_FORMAT,
         "style[0]: expected a style name"},
        {"IDF_SOFTKEYS_MANY",
         "{\"style\":\"NORMAL\",\"controls\":[],\"softkeys\":[{\"text\":\"a\"},{\"text\":\"b\"},{\"text\":"
         "\"c\"}]}",
         E_INVALID_FORMAT, "softkeys: expected a list of at most two softkeys"},
        {"../IDF_GOOD", nullptr, E_INVALID_ARG, "not a resource name"},
        {"IDF/GOOD", nullptr, E_INVALID_ARG, "not a resource name"},
    };
    // Each row gets a new folder, form and log capture, so nothing written or logged for one row
    // can satisfy another.
    for (const Case& c : cases)
    {
        TempRoots roots;
        // A valid form is present in every round, so a refusal cannot be put down to an empty
        // folder.
        WriteForm(roots, "IDF_GOOD", GOOD_FORM);
        if (c.content)
            WriteForm(roots, c.id, c.content);
        // Written for every row, but only the IDF_DEEP row loads it. 40 levels must lie beyond the
        // permitted nesting.
        WriteForm(roots, "IDF_DEEP", DeeplyNested(40));
        Form form;
        LogCapture capture;
        result r = form.Construct(String(c.id));
        std::string log = capture.Text();
        // Expectations instead of assertions let the remaining rows run after a mismatch, and the
        // id in the message tells which row failed.
        EXPECT_EQ(r, c.expected) << c.id << ": " << GetErrorMessage(r);
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.id << " logged: " << log;
        // Rows with their own content must also name their file in the log. Refused names are left
        // out because they never stand for a file.
        if (c.content)
        {
            EXPECT_NE(log.find(std::string(c.id) + ".json"), std::string::npos) << c.id << " logged: " << log;
        }
        // A failed build must leave nothing behind, even in IDF_DEEP_UNKNOWN, where the outer
        // panel is fine and only its child is bad.
        EXPECT_EQ(form.GetControlCount(), 0) << c.id;
    }
}

TEST(FormResourceTest, AResourceThatIsNoRegularFileOrTooLargeCannotBeBuilt)
{
    for (const SpecialFiles::Named& special : SpecialFiles::All())
    {
        TempRoots roots;
        // The size passed is one byte over the limit, the smallest that must be refused.
        SpecialFiles::Make(roots.Forms() / "IDF_SPECIAL.json", special.kind,
                           Osp::Io::FORM_RESOURCE_BYTES_MAX + 1);
        Form form;
        LogCapture capture;
        result r = form.Construct(String("IDF_SPECIAL"));
        std::string log = capture.Text();
        // To the caller these files look the same as a missing one, with the same code and the
        // same log text.
        EXPECT_EQ(r, E_FILE_NOT_FOUND) << special.name;
        EXPECT_NE(log.find("IDF_SPECIAL.json: cannot be read"), std::string::npos)
            << special.name << ": " << log;
        EXPECT_EQ(form.GetControlCount(), 0) << special.name;
    }
}

TEST(FormResourceTest, PopupsComeFromTheSameFolderAndNeedASize)
{
    TempRoots roots;
    WriteForm(roots, "IDP_PAD",
              R"({"style": "NORMAL", "title": "Enter Value of x", "size": [400, 600],
                  "controls": [{"type": "Label", "name": "IDC_LABEL1", "bounds": [0, 0, 392, 60], "text": "0"}]})");
    // Only the size is missing here. A form may leave it out, as GOOD_FORM does, but a popup may
    // not.
    WriteForm(roots, "IDP_NO_SIZE", R"({"style": "NORMAL", "controls": []})");
    Popup pad;
    ASSERT_EQ(pad.Construct(String("IDP_PAD")), E_SUCCESS);
    EXPECT_TRUE(pad.HasTitle());
    EXPECT_EQ(pad.GetTitleText(), String("Enter Value of x"));
    EXPECT_EQ(pad.GetSize(), Dimension(400, 600));
    // Building a popup does not show it.
    EXPECT_FALSE(pad.GetShowState());
    EXPECT_NE(pad.GetControl("IDC_LABEL1"), nullptr);
    Popup noSize;
    // Started after the first popup is built, so the log text checked below comes from the second
    // one.
    LogCapture capture;
    EXPECT_EQ(noSize.Construct(String("IDP_NO_SIZE")), E_INVALID_FORMAT);
    std::string log = capture.Text();
    EXPECT_NE(log.find("missing field \"size\""), std::string::npos) << log;
}

TEST(FormResourceTest, AFormIsBuiltOnce)
{
    TempRoots roots;
    WriteForm(roots, "IDF_GOOD", GOOD_FORM);
    Form form;
    ASSERT_EQ(form.Construct(String("IDF_GOOD")), E_SUCCESS);
    // The second call must fail before it touches the form. Had it added the controls again, the
    // count below would be 6 instead of 3; "inner" is not counted because it belongs to the panel.
    EXPECT_EQ(form.Construct(String("IDF_GOOD")), E_INVALID_STATE);
    EXPECT_EQ(form.GetControlCount(), 3);
}
