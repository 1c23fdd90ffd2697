#include "SaveNotices.h"

#include <osp/App.h>
#include <osp/UiControls.h>

#include "../ui/Screen.h"
#include "EventLoop.h"

#include <set>
#include <string>

namespace Osp
{
namespace App
{

namespace
{

constexpr unsigned long NOTICE_MS = 3000;
// While a touch is held the notice waits: a box appearing would cancel the touch.
constexpr long long TOUCH_RETRY_MS = 100;

// The lost texts already shown since their last successful write.
std::set<std::string>& Shown()
{
    static std::set<std::string> shown;
    return shown;
}

// Shows the notice now, or once the touch held is let go; not while the application ends.
void ShowNoticeWhenFree(const Base::String& text)
{
    EventLoop& loop = EventLoop::Get();
    if (loop.IsQuitting())
        return;
    if (Ui::Screen::Get().IsTouchCaptured())
    {
        loop.Schedule(loop.Now() + TOUCH_RETRY_MS, [text] { ShowNoticeWhenFree(text); });
        return;
    }
    Ui::Controls::MessageBox box;
    int answer = 0;
    if (!IsFailed(box.Construct(Base::String(""), text, Ui::Controls::MSGBOX_STYLE_NONE, NOTICE_MS)))
        box.ShowAndWait(answer);
}

// Shows the notice once the current event is handled.
void ShowNotice(const Base::String& text)
{
    EventLoop::Get().Post([text] { ShowNoticeWhenFree(text); });
}

} // namespace

Base::String GetSaveFailureText(const Base::String& lost, result r)
{
    std::string reason = GetErrorMessage(r);
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    return Base::String((reason + "; " + lost.ToUtf8() + ".").c_str());
}

void ReportSaveResult(const Base::String& lost, result r)
{
    std::string key = lost.ToUtf8();
    if (!IsFailed(r))
    {
        Shown().erase(key);
        return;
    }
    if (Shown().insert(key).second)
        ShowNotice(GetSaveFailureText(lost, r));
}

void ForgetSaveNotices()
{
    Shown().clear();
}

} // namespace App
} // namespace Osp
