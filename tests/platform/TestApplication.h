// Runs an application built from a lambda on the headless host, for tests that drive it by steps.
#pragma once

#include <osp/App.h>
#include <osp/Io.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include "../support/ProcessTag.h"
#include "HeadlessHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

// The platform's namespaces the hosted tests use, all brought in by `using namespace hosted_test_names`.
namespace hosted_test_names
{
using namespace Osp::App;
using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Hosts;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
} // namespace hosted_test_names

// An application whose start is given by the test; it ends when the host's steps run out.
class TestApplication : public Osp::App::Application
{
public:
    static std::function<void(TestApplication&)>& Setup()
    {
        static std::function<void(TestApplication&)> setup;
        return setup;
    }
    static std::function<void(Osp::App::RequestId, Osp::Base::Collection::IList*)>& UserEvents()
    {
        static std::function<void(Osp::App::RequestId, Osp::Base::Collection::IList*)> events;
        return events;
    }
    static Osp::App::Application* Create() { return new TestApplication; }

    bool OnAppInitializing(Osp::App::AppRegistry&) override
    {
        if (Setup())
            Setup()(*this);
        return true;
    }
    bool OnAppTerminating(Osp::App::AppRegistry&, bool) override { return true; }
    void OnUserEventReceivedN(Osp::App::RequestId requestId, Osp::Base::Collection::IList* pArgs) override
    {
        if (UserEvents())
            UserEvents()(requestId, pArgs);
        if (pArgs)
        {
            pArgs->RemoveAll(true);
            delete pArgs;
        }
    }

    // Runs the application with the given start until the host's steps are done.
    static result Run(std::function<void(TestApplication&)> setup)
    {
        Setup() = std::move(setup);
        result r = Execute(&Create, nullptr);
        Setup() = nullptr;
        UserEvents() = nullptr;
        return r;
    }
};

// A fresh pair of resource and data folders under the temporary folder, set as the roots.
class TempRoots
{
public:
    TempRoots()
    {
        base_ = std::filesystem::temp_directory_path() /
                ("tallix-test-" + test_folders::ProcessTag() + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(base_ / "res" / "480x800" / "forms");
        std::filesystem::create_directories(base_ / "data");
        Osp::Io::SetRoots({(base_ / "res").string(), (base_ / "data").string()});
    }
    ~TempRoots()
    {
        Osp::Io::WaitForWrites();
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }
    std::filesystem::path Res() const { return base_ / "res"; }
    std::filesystem::path Data() const { return base_ / "data"; }
    std::filesystem::path Forms() const { return base_ / "res" / "480x800" / "forms"; }

private:
    static inline int counter_ = 0;
    std::filesystem::path base_;
};

// A test on the headless host with fresh roots; the host's steps are queued before TestApplication::Run.
class HostedTest : public ::testing::Test
{
protected:
    TempRoots roots;
    Osp::Hosts::HeadlessHost host;
};

// Presses at the first point, moves through the others and releases at the last.
inline void Drag(Osp::Hosts::HeadlessHost& host, std::initializer_list<std::pair<int, int>> points)
{
    const std::pair<int, int>& first = *points.begin();
    const std::pair<int, int>& last = *(points.end() - 1);
    host.Press(first.first, first.second);
    for (auto point = points.begin() + 1; point != points.end(); ++point)
        host.Move(point->first, point->second);
    host.Release(last.first, last.second);
}
