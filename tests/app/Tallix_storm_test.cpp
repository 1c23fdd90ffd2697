// A seeded storm of random taps, long presses, double taps, drags, side keys and waits over every
// screen the scientific calculator reaches. Half the touches aim at a control the screen shows, so
// menus, the settings, about and help screens and the history browser all get their share. The
// storm runs in shards of its own seeds, which run side by side. Set TALLIX_STORM_SEED and
// TALLIX_STORM_EVENTS (the whole storm's count) to replay or lengthen a storm.

#include "Tallix_fixture.h"

#include <cstdlib>
#include <deque>
#include <random>
#include <set>

namespace
{

using namespace tallix_test;

long long FromEnvironment(const char* name, long long fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoll(text) : fallback;
}

// Every on-screen rectangle a dump names, from controls, softkeys, list rows and menu rows.
void CollectTargets(const nlohmann::json& node, std::vector<std::array<int, 4>>& targets)
{
    if (node.is_object())
    {
        auto screen = node.find("screen");
        if (screen != node.end() && screen->is_array() && screen->size() == 4 &&
            (*screen)[2].get<int>() > 0 && (*screen)[3].get<int>() > 0)
            targets.push_back({(*screen)[0].get<int>(), (*screen)[1].get<int>(), (*screen)[2].get<int>(),
                               (*screen)[3].get<int>()});
        for (const auto& item : node.items())
            CollectTargets(item.value(), targets);
    }
    else if (node.is_array())
        for (const auto& item : node)
            CollectTargets(item, targets);
}

// What the storm saw: the forms and the kinds of overlay above them.
void CollectScreens(const nlohmann::json& dump, std::set<std::string>& seen)
{
    seen.insert("form " + dump.value("form", std::string()));
    for (const auto& overlay : dump["overlays"])
        seen.insert("overlay " + overlay.value("type", std::string()));
}

class Storm
{
public:
    Storm(unsigned seed, Osp::Hosts::HeadlessHost& host) : random_(seed), host_(host) {}

    void Step(int index)
    {
        if (index % LOOK_EVERY == 0)
        {
            nlohmann::json dump = nlohmann::json::parse(host_.DumpNow());
            CollectScreens(dump, seen_);
            targets_.clear();
            CollectTargets(dump, targets_);
        }
        int x = 0;
        int y = 0;
        Aim(targets_, x, y);
        std::string event = Act(x, y);
        recent_.push_back(std::to_string(index) + ": " + event);
        if (recent_.size() > 12)
            recent_.pop_front();
    }

    const std::set<std::string>& Seen() const { return seen_; }
    std::string Recent() const
    {
        std::string text;
        for (const std::string& line : recent_)
            text += line + "\n";
        return text;
    }

private:
    int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    void Aim(const std::vector<std::array<int, 4>>& targets, int& x, int& y)
    {
        if (!targets.empty() && Below(2) == 0)
        {
            const auto& t = targets[static_cast<size_t>(Below(static_cast<int>(targets.size())))];
            x = t[0] + Below(t[2]);
            y = t[1] + Below(t[3]);
            return;
        }
        x = Below(480);
        y = Below(800);
    }

    std::string Act(int x, int y)
    {
        std::string at = " " + std::to_string(x) + " " + std::to_string(y);
        int kind = Below(100);
        if (kind < 55)
        {
            host_.Tap(x, y);
            return "tap" + at;
        }
        if (kind < 63)
        {
            host_.LongPress(x, y);
            return "longpress" + at;
        }
        if (kind < 70)
        {
            host_.DoubleTap(x, y);
            return "doubletap" + at;
        }
        if (kind < 82)
            return Drag(x, y);
        if (kind < 86)
        {
            Osp::Ui::KeyCode key = Below(2) == 0 ? Osp::Ui::KEY_SIDE_UP : Osp::Ui::KEY_SIDE_DOWN;
            host_.Key(key);
            return key == Osp::Ui::KEY_SIDE_UP ? "key side-up" : "key side-down";
        }
        long long ms = Below(4) == 0 ? 1000 + Below(3000) : Below(400);
        host_.Wait(ms);
        return "wait " + std::to_string(ms);
    }

    std::string Drag(int x, int y)
    {
        std::string path = "press " + std::to_string(x) + " " + std::to_string(y);
        host_.Press(x, y);
        for (int moves = 1 + Below(4); moves > 0; --moves)
        {
            x = std::clamp(x + Below(241) - 120, 0, 479);
            y = std::clamp(y + Below(241) - 120, 0, 799);
            host_.Move(x, y);
            host_.Wait(Below(120));
            path += ", move " + std::to_string(x) + " " + std::to_string(y);
        }
        host_.Release(x, y);
        return path + ", release";
    }

    // Looking at the screen costs more than an event; the targets of a look serve a few events.
    static constexpr int LOOK_EVERY = 4;

    std::mt19937 random_;
    Osp::Hosts::HeadlessHost& host_;
    std::vector<std::array<int, 4>> targets_;
    std::set<std::string> seen_;
    std::deque<std::string> recent_;
};

class StormTest : public TallixTest, public ::testing::WithParamInterface<int>
{
};

constexpr int SHARDS = 5;

TEST_P(StormTest, RandomEventsOverEveryScreenLeaveTheProgramAndItsFilesWhole)
{
    const unsigned seed = static_cast<unsigned>(FromEnvironment("TALLIX_STORM_SEED", 20261224)) +
                          1000u * static_cast<unsigned>(GetParam());
    const int events = static_cast<int>(FromEnvironment("TALLIX_STORM_EVENTS", 5000)) / SHARDS;
    std::set<std::string> seen;
    int done = 0;
    int runs = 0;
    // The storm may close the application from its menu; the next run is then a restart.
    while (done < events && runs < events)
    {
        ++runs;
        Osp::Hosts::HeadlessHost host;
        std::ostringstream ignored;
        host.SetOutput(ignored);
        Storm storm(seed + static_cast<unsigned>(runs), host);
        Driver run(host);
        for (int i = done; i < events; ++i)
            run.Do(
                [&storm, &done, i]
                {
                    storm.Step(i);
                    done = i + 1;
                });
        ASSERT_EQ(run.Execute(), E_SUCCESS) << "seed " << seed << ", last events:\n" << storm.Recent();
        ASSERT_FALSE(host.Failed()) << host.GetError() << "\nseed " << seed << ", last events:\n"
                                    << storm.Recent();
        seen.insert(storm.Seen().begin(), storm.Seen().end());
    }
    EXPECT_EQ(done, events);

    std::string visited;
    int forms = 0;
    for (const std::string& screen : seen)
    {
        visited += screen + "; ";
        forms += screen.rfind("form ", 0) == 0;
    }
    EXPECT_TRUE(seen.count("form IDF_FORM1")) << visited;
    EXPECT_GE(forms, 2) << "the storm (seed " << seed << ") reached too few screens: " << visited;

    // A clean start follows and finds every file it wrote readable.
    Screen after;
    RunApp([&](Driver& run) { run.Look(after); });
    EXPECT_EQ(after.dump.value("form", ""), "IDF_FORM1") << after.dump.dump();
    EXPECT_NE(RegistryText().find("tallix-registry 1\n"), std::string::npos);
    RecordProperty("screens", visited);
    std::cout << "storm of " << events << " events (seed " << seed << ") in " << runs
              << " runs saw: " << visited << "\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, StormTest, ::testing::Range(0, SHARDS));

} // namespace
