// What the widget tests share: the build's resource folder, where a control lies on the screen, and
// a fixture that runs widgets on a test application on the headless host by queued steps.
#pragma once

#include "ButtonArray.h"
#include "ClickSound.h"
#include "iHeader.h"

#include "../platform/TestApplication.h"
#include "TestFolders.h"

#include <osp/Ui.h>
#include <osp/UiControls.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace widget_test
{

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each), a valid click clip.
inline void WriteSilentClip(const std::filesystem::path& path, int frames)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < frames; ++i)
    {
        const char header[] = {'\xFF', '\xFB', '\x90', '\x00'};
        out.write(header, 4);
        out << std::string(417 - 4, '\0');
    }
}

// The build's Res/ folder.
inline std::filesystem::path BuiltRes()
{
    return test_folders::Resources();
}

// The screen point at the middle of a shown control.
inline Osp::Graphics::Point ScreenCentre(const Osp::Ui::Control& control)
{
    Osp::Graphics::Rectangle bounds = Osp::Ui::GetScreenBoundsOf(control);
    return Osp::Graphics::Point(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
}

// The button panel of the header's open menu, or null while the menu is closed.
inline Orvane::ButtonArray* HeaderMenuButtons(const iHeader& header)
{
    for (int i = 0; header.pPopup && i < header.pPopup->GetControlCount(); ++i)
        if (auto* buttons = dynamic_cast<Orvane::ButtonArray*>(header.pPopup->GetControl(i)))
            return buttons;
    return nullptr;
}

// Fresh resource and data folders and a headless host; the test queues its steps, then runs an
// application whose start builds the widgets.
class HostedWidgetTest : public ::testing::Test
{
protected:
    // Runs once the steps queued before it have been handled.
    void Step(std::function<void()> step) { host.Step(std::move(step)); }

    // Queues the last check of a test; lastRan tells whether it ran.
    void Last(std::function<void()> step)
    {
        host.Step(
            [this, step]
            {
                step();
                lastRan = true;
            });
    }

    // Runs the queued steps in an application that `start` builds; the host must report no fault.
    void RunHosted(std::function<void(TestApplication&)> start)
    {
        TestApplication::Run(std::move(start));
        EXPECT_FALSE(host.Failed()) << host.GetError();
    }

    // Copies the build's resources into the test's folder; `expected`, a path within them, must exist.
    void UseBuiltResources(const std::filesystem::path& expected)
    {
        ASSERT_TRUE(std::filesystem::exists(BuiltRes() / expected)) << "build the resources first";
        std::filesystem::copy(BuiltRes(), roots.Res(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

public:
    // A plain form in the application's frame, made the current one when asked.
    static Osp::Ui::Controls::Form* AddForm(TestApplication& app, bool makeCurrent = false)
    {
        auto* form = new Osp::Ui::Controls::Form;
        form->Construct(Osp::Ui::Controls::FORM_STYLE_NORMAL);
        app.GetAppFrame()->AddControl(*form);
        if (makeCurrent)
            app.GetAppFrame()->SetCurrentForm(*form);
        return form;
    }

protected:
    TempRoots roots;
    Osp::Hosts::HeadlessHost host;
    bool lastRan = false;
};

// Screenshots of the build's own pictures: the build's Res/ is the resource root. A test first skips
// itself when the build has not made the pictures it shows (BuiltHas), queues its steps, then runs
// them on a black form that `build` fills.
class BuiltPicturesTest : public HostedWidgetTest
{
protected:
    void SetUp() override
    {
        Osp::Io::SetRoots({std::filesystem::canonical(BuiltRes()).string(), roots.Data().string()});
    }
    static bool BuiltHas(const std::filesystem::path& picture)
    {
        return std::filesystem::exists(BuiltRes() / picture);
    }
    // Where the screenshot `name` is written: beside the test program.
    static std::filesystem::path ShotPath(const std::string& name)
    {
        return test_folders::ProgramFolder() / name;
    }
    // Queues the screenshot `name`, taken while the screen is held down at `at`.
    void ShotWhileHeld(Osp::Graphics::Point at, const std::string& name)
    {
        host.Press(at.x, at.y);
        host.Wait(50);
        host.Shot(ShotPath(name).string());
        host.Release(at.x, at.y);
    }
    void RunOnBlackForm(std::function<void(Osp::Ui::Controls::Form&)> build)
    {
        RunHosted(
            [build](TestApplication& app)
            {
                Osp::Ui::Controls::Form* form = AddForm(app, true);
                form->SetBackgroundColor(Osp::Graphics::Color(0, 0, 0));
                build(*form);
            });
    }
};

// A `Widget` at `bounds` alone on a new current form, telling `listener` its actions and clicking
// with `sound` (made here).
template <class Widget, class Listener>
Widget* AddClickingWidget(TestApplication& app, const Osp::Graphics::Rectangle& bounds, Listener& listener,
                          Orvane::ClickSound& sound)
{
    Osp::Ui::Controls::Form* form = HostedWidgetTest::AddForm(app, true);
    sound.CreateSound();
    auto* widget = new Widget;
    widget->Create(bounds, &listener);
    form->AddControl(*widget);
    widget->Set_ClickSound(&sound);
    return widget;
}

} // namespace widget_test
