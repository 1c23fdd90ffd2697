/*
 * Carries one application from its factory through start, event loop and end. Execute creates it
 * and publishes it as the current instance; Run builds the registry and frame it uses, runs the
 * loop until it is told to quit, and takes everything down again. SendUserEvent and Terminate only
 * leave work or a request with the loop. A host must be set on the loop before Execute.
 */
#include <osp/App.h>
#include <osp/Io.h>

#include "EventLoop.h"
#include "PendingList.h"
#include "SaveNotices.h"

#include "../ui/Screen.h"

#include <memory>

namespace Osp
{
namespace App
{

namespace
{

Application* instance = nullptr;
bool executing = false;

const char REGISTRY_FILE[] = "AppRegistry.txt";

std::string RegistryPath()
{
    // Without a data folder the path is empty, and the registry's Save then returns
    // E_INVALID_STATE.
    const std::string& data = Io::GetRoots().dataDir;
    return data.empty() ? std::string() : data + "/" + REGISTRY_FILE;
}

} // namespace

Application::Application() = default;

Application::~Application()
{
    if (instance == this)
        instance = nullptr;
}

Application* Application::GetInstance()
{
    return instance;
}

result Application::Execute(ApplicationInstanceFactory pFactory, const Base::Collection::IList* pArguments,
                            int)
{
    EventLoop& loop = EventLoop::Get();
    // A nested Execute is refused because Run resets the loop and screen that the outer run is
    // using.
    if (executing || !loop.GetHost())
        return E_INVALID_STATE;
    if (!pFactory)
        return E_INVALID_ARG;
    std::unique_ptr<Application> app(pFactory());
    if (!app)
        return E_FAILURE;
    // Items that are not strings are skipped without an error.
    if (pArguments)
        for (int i = 0; i < pArguments->GetCount(); ++i)
            if (auto* text = dynamic_cast<const Base::String*>(pArguments->GetAt(i)))
                app->arguments_.push_back(*text);
    executing = true;
    instance = app.get();
    result r = Run(*app);
    app.reset();
    instance = nullptr;
    executing = false;
    // Every save the application made is on disk when it has ended.
    Io::WaitForWrites();
    return r;
}

namespace
{

// Interrupted writes leave their temporaries beside the file they were to replace: in the data
// folder and in the picture folders the export writes into.
void RemoveStaleTemporaryFiles()
{
    Io::RemoveStaleTemporaries(Io::GetRoots().dataDir, Io::STALE_TEMPORARY_SECONDS);
    for (const char* pictures : {"/Media/Images/", "/Storagecard/Media/Images/"})
    {
        std::string realDir;
        if (!IsFailed(Io::ToRealPath(Base::String(pictures), realDir)))
            Io::RemoveStaleTemporaries(realDir, Io::STALE_TEMPORARY_SECONDS);
    }
}

} // namespace

result Application::Run(Application& app)
{
    EventLoop& loop = EventLoop::Get();
    // Clears a quit request left by an earlier run, which would otherwise end this one at once.
    loop.Reset();
    StopSignals stopSignals;
    ForgetSaveNotices();
    RemoveStaleTemporaryFiles();
    auto registry = std::make_unique<AppRegistry>();
    registry->Construct(RegistryPath());
    auto frame = std::make_unique<Ui::Controls::Frame>();
    frame->Construct();
    Ui::Screen::Get().SetFrame(frame.get());
    app.registry_ = registry.get();
    app.frame_ = frame.get();

    result r = E_SUCCESS;
    if (app.OnAppInitializing(*registry))
    {
        app.OnForeground();
        // The condition never holds, so only a quit request ends this loop.
        loop.Run([] { return false; });
        app.OnAppTerminating(*registry, false);
    }
    else
    {
        AppLogException("the application refused to initialise");
        r = E_FAILURE;
    }

    // The order matters: deferred screen work runs while the frame exists, and the loop is reset
    // after the frame is gone, so tasks its destruction may post are dropped too. The registry
    // outlives both.
    Ui::Screen::Get().FlushDeferred();
    frame.reset();
    app.frame_ = nullptr;
    Ui::Screen::Get().Reset();
    loop.Reset();
    app.registry_ = nullptr;
    return r;
}

result Application::SendUserEvent(RequestId requestId, const Base::Collection::IList* pArgs)
{
    // A std::function must be copyable and PendingList is not, so the lambda shares it. If the
    // queue is dropped, the last reference deletes the list.
    auto args = std::make_shared<PendingList>(pArgs);
    Application* target = this;
    EventLoop::Get().Post(
        [target, requestId, args]
        {
            // The application may have ended before the task runs; the list is then not taken and
            // PendingList deletes it.
            if (instance == target)
                target->OnUserEventReceivedN(requestId, args->Take());
        });
    return E_SUCCESS;
}

result Application::Terminate()
{
    EventLoop::Get().Quit();
    return E_SUCCESS;
}

void Application::OnForeground() {}

void Application::OnBackground() {}

void Application::OnLowMemory() {}

void Application::OnBatteryLevelChanged(System::BatteryLevel) {}

// The receiver owns the list, so an override must delete it as this default does.
void Application::OnUserEventReceivedN(RequestId, Base::Collection::IList* pArgs)
{
    DeleteArgumentList(pArgs);
}

} // namespace App
} // namespace Osp
