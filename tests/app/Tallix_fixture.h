// Runs the real calculator application on the headless host and drives it by taps on its keys.
#pragma once

#include "Form1.h"
#include "Tallix_GraphEdition.h"

#include "DumpQuery.h"
#include "HeadlessHost.h"
#include "ProcessTag.h"
#include "TestFolders.h"

#include <osp/App.h>
#include <osp/Io.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tallix_test
{

// What the display shows, read from a dump line.
struct Display
{
    std::string upper;
    std::string middle;
    std::string lower;
};

// What one dump line says about the calculator screen.
struct Screen
{
    // Null until a queued Look fills it. Message and OverlayTypes index "overlays" directly, so
    // they need a filled dump.
    nlohmann::json dump;

    // The first node of the type, depth first.
    const nlohmann::json* Find(const std::string& type) const
    {
        return dump_query::Find(dump, dump_query::OfType(type));
    }
    Display Led() const
    {
        Display d;
        if (const nlohmann::json* led = Find("CalculatorLED"))
        {
            d.upper = (*led)["upper"].get<std::string>();
            d.lower = (*led)["lower"].get<std::string>();
            for (const auto& piece : (*led)["middle"])
                d.middle += piece[0].get<std::string>();
        }
        return d;
    }
    // The text of the message box on top, or "".
    std::string Message() const
    {
        for (const auto& overlay : dump["overlays"])
            if (overlay.value("type", "") == "MessageBox")
                return overlay.value("text", "");
        return "";
    }
    std::vector<std::string> OverlayTypes() const
    {
        std::vector<std::string> types;
        for (const auto& overlay : dump["overlays"])
            types.push_back(overlay.value("type", ""));
        return types;
    }
    std::vector<int> StripButtons() const
    {
        const nlohmann::json* strip = Find("ScrollButtonArray");
        return strip ? (*strip)["buttons"].get<std::vector<int>>() : std::vector<int>{};
    }
    std::string Title() const
    {
        const nlohmann::json* header = Find("iHeader");
        return header && !(*header)["children"].empty() ? (*header)["children"][0].value("text", "") : "";
    }
};

// Action ids by the names the tests use.
inline int KeyId(const std::string& name)
{
    static const std::vector<std::pair<std::string, int>> names = {
        {"0", Form1::ID_DIGIT_0},
        {"1", Form1::ID_DIGIT_1},
        {"2", Form1::ID_DIGIT_2},
        {"3", Form1::ID_DIGIT_3},
        {"4", Form1::ID_DIGIT_4},
        {"5", Form1::ID_DIGIT_5},
        {"6", Form1::ID_DIGIT_6},
        {"7", Form1::ID_DIGIT_7},
        {"8", Form1::ID_DIGIT_8},
        {"9", Form1::ID_DIGIT_9},
        {"+", Form1::ID_PLUS},
        {"-", Form1::ID_MINUS},
        {"*", Form1::ID_MULTIPLY},
        {"/", Form1::ID_DIVISION},
        {"=", Form1::ID_EQUAL},
        {"MS", Form1::ID_MS},
        {"C", Form1::ID_CLEAR},
        {"M", Form1::ID_MEMORY},
        {".", Form1::ID_POINT},
        {"+/-", Form1::ID_SIGN},
        {"x2", Form1::SPECIAL_OPERATORS_SQUARE},
        {"x3", Form1::SPECIAL_OPERATORS_CUBE},
        {"^", Form1::SPECIAL_OPERATORS_POW},
        {"sqrt", Form1::SPECIAL_OPERATORS_SQUARE_ROOT},
        {"cbrt", Form1::SPECIAL_OPERATORS_CUBE_ROOT},
        {"yroot", Form1::SPECIAL_OPERATORS_Y_ROOT},
        {"mod", Form1::SPECIAL_OPERATORS_MOD},
        {"E", Form1::SPECIAL_OPERATORS_EXP},
        {"log", Form1::SPECIAL_OPERATORS_LOG_10},
        {"ln", Form1::SPECIAL_OPERATORS_LOG_E},
        {"10^", Form1::SPECIAL_OPERATORS_10_POW},
        {"e^", Form1::SPECIAL_OPERATORS_E_POW},
        {"1/x", Form1::SPECIAL_OPERATORS_RECIPROCAL},
        {"!", Form1::SPECIAL_OPERATORS_FACTORIAL},
        {"%", Form1::SPECIAL_OPERATORS_PERCENTAGE},
        {"pi", Form1::SPECIAL_OPERATORS_PI},
        {"(", Form1::SPECIAL_OPERATORS_OPENING_BRACKET},
        {")", Form1::SPECIAL_OPERATORS_CLOSING_BRACKET},
        {"nPr", Form1::SPECIAL_OPERATORS_NPR},
        {"nCr", Form1::SPECIAL_OPERATORS_NCR},
        {"INV", Form1::SPECIAL_OPERATORS_INV},
        {"HYP", Form1::SPECIAL_OPERATORS_HYP},
        {"sin", Form1::SPECIAL_OPERATORS_SIN},
        {"cos", Form1::SPECIAL_OPERATORS_COS},
        {"tan", Form1::SPECIAL_OPERATORS_TAN},
        {"e", Form1::SPECIAL_OPERATORS_E_Constant},
        {"ang", Form1::SPECIAL_OPERATORS_Angle_Conversion},
    };
    for (const auto& [text, id] : names)
        if (text == name)
            return id;
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with -1.
    ADD_FAILURE() << "no key named " << name;
    return -1;
}

// Splits at white space only, so key names need spaces between them: "1 2" taps two digits, while
// "12" would be looked up as one name.
inline std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// One run of the application: the actions run in order, each after the previous one has been
// handled, and the application ends after the last.
class Driver
{
public:
    explicit Driver(Osp::Hosts::HeadlessHost& host) : host_(host) {}

    // The application is created by Execute, and the cast result is dereferenced unchecked. Use
    // this and Screen1 from queued actions, not while the script is still queuing.
    static Tallix_GraphEdition& App()
    {
        return *dynamic_cast<Tallix_GraphEdition*>(Osp::App::Application::GetInstance());
    }
    static Form1& Screen1() { return *App().pForm1; }

    void Do(std::function<void()> action) { actions_.push_back(std::move(action)); }
    // Taps the keypad or strip key with the action id, scrolling the strip to it first.
    void Key(int id) { PressKey(id, &Osp::Hosts::HeadlessHost::Tap, true); }
    void Keys(const std::string& names)
    {
        for (const std::string& name : Words(names))
            Key(KeyId(name));
    }
    void LongPressKey(int id) { PressKey(id, &Osp::Hosts::HeadlessHost::LongPress, false); }
    // All clear: the long press on "C".
    void AllClear() { LongPressKey(KeyId("C")); }
    void Tap(int x, int y)
    {
        Do([this, x, y] { host_.Tap(x, y); });
    }
    void DoubleTapDisplay()
    {
        Do([this] { host_.DoubleTap(240, 100); });
    }
    void Wait(long long ms)
    {
        Do([this, ms] { host_.Wait(ms); });
    }
    // Taps the shown button or menu item with the text, wherever it is on the screen.
    void TapText(const std::string& text)
    {
        Do(
            [this, text]
            {
                nlohmann::json dump = nlohmann::json::parse(host_.DumpNow());
                Osp::Graphics::Point p;
                if (TextPoint(dump["overlays"], text, p))
                    host_.Tap(p.x, p.y);
                else
                    ADD_FAILURE() << "nothing shows " << text << " in " << dump["overlays"].dump();
            });
    }
    // Runs lines of the headless script ("keys ctrl+z", "wait 100") as a script would.
    void Script(const std::string& lines)
    {
        Do(
            [this, lines]
            {
                std::vector<std::string> split;
                std::istringstream in(lines);
                for (std::string line; std::getline(in, line);)
                    split.push_back(line);
                std::string error;
                if (!host_.LoadScript(split, error))
                    ADD_FAILURE() << error;
            });
    }
    void Event(int request)
    {
        Do([request] { App().SendUserEvent(request, nullptr); });
    }
    void Look(Screen& into)
    {
        Do([this, &into] { into.dump = nlohmann::json::parse(host_.DumpNow()); });
    }
    void Check(std::function<void()> check) { Do(std::move(check)); }

    // Queues the actions and runs the application until they are done.
    result Execute()
    {
        // The first step is handed to the host before the application starts; from then on each
        // step requests the next one.
        Next();
        return Osp::App::Application::Execute(Tallix_GraphEdition::CreateInstance, nullptr, 1);
    }

private:
    // Presses the shown key with the action id by the host's press; a key not shown is a failure
    // when it must be shown.
    void PressKey(int id, void (Osp::Hosts::HeadlessHost::*press)(int, int), bool mustBeShown)
    {
        Do(
            [this, id, press, mustBeShown]
            {
                Osp::Graphics::Point p;
                if (KeyPoint(id, p))
                    (host_.*press)(p.x, p.y);
                else if (mustBeShown)
                    ADD_FAILURE() << "no shown key " << id;
            });
    }

    // Hands the host one action at a time. The following one is requested only after the current
    // one has returned, which keeps the queue in order; with none left, no further step is
    // requested.
    void Next()
    {
        if (next_ >= actions_.size())
            return;
        host_.Step(
            [this]
            {
                // The index moves on before the action runs. An action must not call Do itself,
                // since growing the vector could move the function that is being executed; the
                // script queues everything beforehand.
                actions_[next_++]();
                Next();
            });
    }

    // Where to tap the shown button or menu item with the text: the middle of a node showing it (a
    // popup's own text aside), else of its row in a menu's list.
    static bool TextPoint(const nlohmann::json& overlays, const std::string& text, Osp::Graphics::Point& p)
    {
        auto shows = [&text](const nlohmann::json& node)
        { return node.value("text", "") == text && node.value("type", "") != "Popup"; };
        if (const nlohmann::json* node = dump_query::Find(overlays, shows))
        {
            p = dump_query::Centre(*node);
            return true;
        }
        int row = -1;
        auto listsIt = [&text, &row](const nlohmann::json& node)
        {
            const auto& items = node.value("items", nlohmann::json::array());
            for (size_t i = 0; i < items.size() && row < 0; ++i)
            {
                const auto& item = items[i];
                if ((item.is_string() ? item.get<std::string>() : item.value("text", "")) == text)
                    row = static_cast<int>(i);
            }
            return row >= 0;
        };
        const nlohmann::json* menu = dump_query::Find(overlays, listsIt);
        if (!menu)
            return false;
        Osp::Graphics::Rectangle shown = dump_query::ScreenOf(*menu);
        const auto& list = menu->contains("list") ? (*menu)["list"] : (*menu)["bounds"];
        int rows = static_cast<int>((*menu)["items"].size());
        p = Osp::Graphics::Point(shown.x + list[0].get<int>() + list[2].get<int>() / 2,
                                 shown.y + list[1].get<int>() +
                                     list[3].get<int>() * (2 * row + 1) / (2 * rows));
        return true;
    }

    // Looks in the keypad first, then in the strip. A button counts only if its own action id
    // matches the one asked for. May scroll the strip, so it can change what the screen shows.
    static bool KeyPoint(int id, Osp::Graphics::Point& p)
    {
        Form1& form = Screen1();
        if (Osp::Ui::Controls::Button* key = form.pBA->Get_Button(id); key && key->GetActionId() == id)
        {
            Osp::Graphics::Rectangle b = key->GetBounds();
            p = Osp::Graphics::Point(form.pBA->GetX() + b.x + b.width / 2,
                                     form.pBA->GetY() + b.y + b.height / 2);
            return true;
        }
        Osp::Ui::Controls::Button* button = form.SBA_1->Get_Button(id);
        if (!button || button->GetActionId() != id)
            return false;
        Osp::Graphics::Rectangle b = button->GetBounds();
        int scroll = form.SBA_1->GetScrollPosition();
        // Scrolls only when the button is not wholly visible. With a scroll position of 100 and a
        // height of 300, a button at 380 that is 60 high ends at 440, past 400, so the strip is
        // scrolled to 380.
        if (b.y < scroll || b.y + b.height > scroll + form.SBA_1->GetHeight())
            form.SBA_1->SetScrollPosition(b.y);
        // Read back instead of assumed to be b.y, so the point fits the position the strip really
        // took.
        scroll = form.SBA_1->GetScrollPosition();
        p = Osp::Graphics::Point(form.SBA_1->GetX() + b.x + b.width / 2,
                                 form.SBA_1->GetY() + b.y - scroll + b.height / 2);
        return true;
    }

    Osp::Hosts::HeadlessHost& host_;
    std::vector<std::function<void()>> actions_;
    size_t next_ = 0;
};

// The settings the running calculator holds; read inside a step.
struct LiveSettings
{
    int type = -1;
    int mode = -1;
    int dal = -1;
    int angle = -1;
    int execution = -1;
    int output = -1;
    int digits = -1;
    int volume = -1;

    static LiveSettings Read()
    {
        const Calc& engine = *Driver::App().pCalculator;
        const Form1& form = Driver::Screen1();
        return {engine.current_CalculatorType,
                engine.current_CalculatorMode,
                engine.current_DAL,
                engine.current_AngleUnit,
                engine.current_ExecutionType,
                form.pCalculatorLED->current_OutputMode,
                form.pCalculatorLED->MAX_No_Of_DecimalDigits,
                form.pClickSound->Get_Volume()};
    }
};

// A data folder of its own for each test, with the build's resources; runs share it, so a second
// run is a restart.
class TallixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        res_ = test_folders::Resources();
        ASSERT_TRUE(std::filesystem::exists(res_ / "480x800" / "forms" / "IDF_FORM1.json"))
            << "the calculator's form is not in " << res_ << " (build the resources target)";
        // The calculator syncs each save to disk, often; in memory that costs nothing.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        data_ = base / ("tallix-app-" + test_folders::ProcessTag() + "-" + test);
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        Osp::Io::SetRoots({res_.string(), data_.string()});
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(data_, ignored);
    }

    // Runs the application once with the actions the script queues.
    void RunApp(const std::function<void(Driver&)>& script)
    {
        Osp::Hosts::HeadlessHost host;
        std::ostringstream ignored;
        host.SetOutput(ignored);
        host_ = &host;
        Driver run(host);
        script(run);
        result executed = run.Execute();
        host_ = nullptr;
        ASSERT_EQ(executed, E_SUCCESS);
        ASSERT_FALSE(host.Failed()) << host.GetError();
    }
    // As RunApp, the application starting in graph mode (its request that brings graph mode back).
    void RunGraph(const std::function<void(Driver&)>& script)
    {
        RunApp(
            [&script](Driver& run)
            {
                run.Event(Tallix_GraphEdition::RD_BackTo_GraphCalculator);
                script(run);
            });
    }

    std::filesystem::path History() const { return data_ / "Home" / "ExpressionHistory"; }
    std::vector<std::filesystem::path> HistoryFiles() const
    {
        std::vector<std::filesystem::path> files;
        Osp::Io::WaitForWrites();
        if (std::filesystem::exists(History()))
            for (const auto& entry : std::filesystem::directory_iterator(History()))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    std::filesystem::path Registry() const { return data_ / "AppRegistry.txt"; }
    std::string RegistryText() const
    {
        Osp::Io::WaitForWrites();
        std::ifstream in(Registry());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The integer values of the saved registry, by key; a key written twice fails the test.
    std::map<std::string, int> SavedKeys() const
    {
        std::map<std::string, int> values;
        std::istringstream in(RegistryText());
        for (std::string line; std::getline(in, line);)
        {
            std::vector<std::string> fields;
            std::istringstream parts(line);
            for (std::string field; std::getline(parts, field, '\t');)
                fields.push_back(field);
            // Only lines of the form i, key, value, separated by tabs, are taken. The heading line
            // has a single field and is skipped by the same test.
            if (fields.size() == 3 && fields[0] == "i")
            {
                // emplace does not overwrite, so for a repeated key the first value stays in the
                // map while the test fails.
                EXPECT_TRUE(values.emplace(fields[1], std::stoi(fields[2])).second) << "twice: " << fields[1];
            }
        }
        return values;
    }
    // Replaces the whole file in the format SavedKeys reads. Call it before RunApp to start the
    // application with chosen settings.
    void WriteRegistry(const std::map<std::string, int>& values) const
    {
        std::ofstream out(Registry());
        out << "tallix-registry 1\n";
        for (const auto& [key, value] : values)
            out << "i\t" << key << '\t' << value << '\n';
    }

    std::filesystem::path res_;
    std::filesystem::path data_;
    // The host of the run under way; null between runs.
    Osp::Hosts::HeadlessHost* host_ = nullptr;
};

} // namespace tallix_test
