// The application: its lifecycle on the UI thread, its user events and its settings registry.
#pragma once

#include <osp/Base.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include <map>
#include <string>

// The application module's entry function, called by the host's main() with the arguments that
// remain after the host's own options.
int OspMain(int argc, char** argv);

namespace Osp
{
namespace System
{

enum BatteryLevel
{
    BATTERY_FULL,
    BATTERY_HIGH,
    BATTERY_LOW,
    BATTERY_CRITICAL,
    BATTERY_EMPTY
};

// Receives the switching on and off of the screen.
class IScreenEventListener
{
public:
    virtual ~IScreenEventListener() = default;
    virtual void OnScreenOn() = 0;
    virtual void OnScreenOff() = 0;
};

} // namespace System

namespace App
{

using Ui::RequestId;

// Values under text keys, kept in a text file of the data folder; Save writes it atomically.
class AppRegistry : public Base::Object
{
public:
    AppRegistry() = default;
    AppRegistry(const AppRegistry&) = delete;
    AppRegistry& operator=(const AppRegistry&) = delete;

    // Reads the file at a real path; a missing file is an empty registry, a corrupt one too (logged).
    result Construct(const std::string& realPath);

    // E_KEY_ALREADY_EXIST when the key is there, E_INVALID_ARG for an empty key.
    result Add(const Base::String& key, int value);
    result Add(const Base::String& key, double value);
    result Add(const Base::String& key, const Base::String& value);
    // E_KEY_NOT_FOUND when the key was never added, E_INVALID_ARG when it holds another type.
    result Set(const Base::String& key, int value);
    result Set(const Base::String& key, double value);
    result Set(const Base::String& key, const Base::String& value);
    result Get(const Base::String& key, int& value) const;
    result Get(const Base::String& key, double& value) const;
    result Get(const Base::String& key, Base::String& value) const;
    result Remove(const Base::String& key);
    // Writes every value; the file is replaced whole or not at all.
    result Save();

private:
    enum class Kind
    {
        Integer,
        Double,
        Text
    };
    // One stored value: its type and its text form.
    struct Value
    {
        Kind kind;
        std::string text;
    };
    result Put(const Base::String& key, Kind kind, const std::string& text, bool mustExist);
    result Fetch(const Base::String& key, Kind kind, std::string& text) const;
    bool Parse(const std::string& content);

    std::string path_;
    std::map<std::string, Value> values_;
};

// The text of a write that failed: its reason and what it lost, such as "The disk is full; the
// history was not saved." for lost "the history was not saved".
Base::String GetSaveFailureText(const Base::String& lost, result r);
// Reports how a write of the data the lost text names went: the first failure shows the failure's
// text as a short notice on screen; later ones show nothing until a write succeeds (E_SUCCESS) again.
void ReportSaveResult(const Base::String& lost, result r);

class Application;
typedef Application* (*ApplicationInstanceFactory)();

// The application object the host creates and drives: lifecycle calls and user events arrive one at
// a time on the UI thread.
class Application : public Base::Object
{
public:
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Builds the application with the factory, initialises it, runs the host's loop until
    // Terminate, then ends it. E_INVALID_STATE without a host or while one runs; E_FAILURE when the
    // factory gives nothing or OnAppInitializing refuses.
    static result Execute(ApplicationInstanceFactory pFactory, const Base::Collection::IList* pArguments,
                          int startAttribute = 0);
    static Application* GetInstance();

    Ui::Controls::Frame* GetAppFrame() const { return frame_; }
    AppRegistry* GetAppRegistry() const { return registry_; }
    // The arguments given to Execute, as Strings.
    const std::vector<Base::String>& GetArguments() const { return arguments_; }

    // Queues an event for OnUserEventReceivedN, delivered after the current handler returns; the
    // receiver deletes the list.
    result SendUserEvent(RequestId requestId, const Base::Collection::IList* pArgs);
    // Ends the loop once the current handler returns; the exit work then runs.
    result Terminate();

    virtual bool OnAppInitializing(AppRegistry& appRegistry) = 0;
    virtual bool OnAppTerminating(AppRegistry& appRegistry, bool urgentTermination = false) = 0;
    virtual void OnForeground();
    virtual void OnBackground();
    virtual void OnLowMemory();
    virtual void OnBatteryLevelChanged(System::BatteryLevel batteryLevel);
    virtual void OnUserEventReceivedN(RequestId requestId, Base::Collection::IList* pArgs);

protected:
    Application();

private:
    static result Run(Application& app);

    Ui::Controls::Frame* frame_ = nullptr;
    AppRegistry* registry_ = nullptr;
    std::vector<Base::String> arguments_;
};

// The application control that shows a picture, and the operation that opens one for viewing.
constexpr mchar APPCONTROL_IMAGE[] = u"osp.imageviewer";
constexpr mchar OPERATION_VIEW[] = u"osp.operation.view";

// Starts another application (the image viewer) with a list of "key:value" texts.
class AppControl : public Base::Object
{
public:
    ~AppControl() override = default;
    AppControl(const AppControl&) = delete;
    AppControl& operator=(const AppControl&) = delete;

    // The image viewer takes "type:image" and "path:" + the picture's virtual path, which must lie in
    // "/Media/Images/" or "/Storagecard/Media/Images/" and name an existing file. E_INVALID_ARG for a
    // missing or unknown argument, E_ILLEGAL_ACCESS for a path elsewhere, E_FILE_NOT_FOUND, E_SYSTEM
    // when the viewer cannot be started.
    result Start(const Base::Collection::IList* pDataList);

private:
    friend class AppManager;
    AppControl() = default;
};

// Finds the application controls the host offers.
class AppManager
{
public:
    // A new control for the id and operation, or null with the last result E_OBJ_NOT_FOUND when the
    // host has none.
    static AppControl* FindAppControlN(const Base::String& appControlId, const Base::String& operationId);
};

} // namespace App
} // namespace Osp
