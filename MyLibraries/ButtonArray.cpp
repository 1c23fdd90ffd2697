/*
 * Builds a button panel whose clicks and long presses reach one listener as action events. Create
 * must run before the path form of Set_Bitmap can load pictures, because it makes the decoder and
 * the store of waiting pressed faces. Add_Button keeps three id vectors in step with the panel's
 * children, and the long press handler and the dump read them by index. A touch first clears the
 * long press flag, an accepted long press sets it, and the action event that follows is dropped
 * while it is set. Vibration and sound come before the listener is called.
 */
#include "ButtonArray.h"

#include "ClickSound.h"

#include <osp/Runtime.h>
#include <osp/System.h>

namespace Orvane
{

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

constexpr long kVibrationOnMs = 18000;
constexpr long kVibrationOffMs = 300;
constexpr int kVibrationCount = 2;
constexpr int kVibrationLevel = 100;
constexpr long kVibrationPulseMs = 50;

} // namespace

void Set_ButtonBackground_FromFile(const Osp::Media::Image& decoder, Button& button, const String& path,
                                   bool pressed)
{
    if (path.IsEmpty())
        return;
    std::unique_ptr<Bitmap> pBitmap(decoder.DecodeN(path, BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!pBitmap)
    {
        AppLog("%S Not Found!", path.GetPointer());
        return;
    }
    // The bitmap is owned here and freed on return, whichever background it was given to.
    if (pressed)
        button.SetPressedBackgroundBitmap(*pBitmap);
    else
        button.SetNormalBackgroundBitmap(*pBitmap);
}

void PressedFaces::Set(Button& button, const String& path)
{
    constexpr size_t kPathsKept = 8;
    if (path.IsEmpty())
        return;
    // A path equal to the latest one is not stored again, and past eight the oldest goes: nine
    // different paths leave the second to the ninth.
    std::vector<String>& paths = waiting_[&button];
    if (paths.empty() || paths.back() != path)
        paths.push_back(path);
    if (paths.size() > kPathsKept)
        paths.erase(paths.begin());
    // Each button is listened to only once, however many paths it is given; a second registration
    // could report one press twice.
    if (std::find(heard_.begin(), heard_.end(), &button) != heard_.end())
        return;
    heard_.push_back(&button);
    button.AddTouchEventListener(*this);
}

void PressedFaces::OnTouchPressed(const TouchSource& source, const TouchPosition&, const TouchInfo&)
{
    auto waiting = waiting_.find(&source);
    auto* button = dynamic_cast<Button*>(const_cast<Control*>(&source));
    if (waiting == waiting_.end() || !button)
        return;
    // The paths leave the map before decoding, so later presses find nothing and decode nothing
    // until Set is called again. This holds even when none of them could be decoded.
    std::vector<String> paths = std::move(waiting->second);
    waiting_.erase(waiting);
    // Runs from the latest path to the oldest and stops at the first that decodes: with A then B
    // waiting, B is tried first and A only if B fails.
    for (auto path = paths.rbegin(); path != paths.rend(); ++path)
    {
        std::unique_ptr<Bitmap> face(decoder_.DecodeN(*path, BITMAP_PIXEL_FORMAT_ARGB8888));
        if (face)
        {
            button->SetPressedBackgroundBitmap(*face);
            return;
        }
        AppLog("%S Not Found!", path->GetPointer());
    }
}

void Set_ButtonBitmaps(const Osp::Media::Image* decoder, PressedFaces* faces, Button& button,
                       const String& BackNormal, const String& BackPressed, const Bitmap* DisabledBitmap)
{
    // Without a decoder both paths are ignored and only the disabled bitmap can take effect.
    // Without faces the pressed picture is decoded at once instead of at the first press.
    if (decoder)
    {
        Set_ButtonBackground_FromFile(*decoder, button, BackNormal, false);
        if (faces)
            faces->Set(button, BackPressed);
        else
            Set_ButtonBackground_FromFile(*decoder, button, BackPressed, true);
    }
    if (DisabledBitmap)
        button.SetDisabledBitmap(Point(0, 0), *DisabledBitmap);
}

ButtonArray::ButtonArray()
    : Listener(nullptr), Vibration(false), pClickSound(nullptr), r(E_SUCCESS), IsLongPressed(false)
{
}

ButtonArray::~ButtonArray() = default;

String ButtonArray::Create(const Rectangle& R, IActionEventListener* EventListener)
{
    r = Construct(R, GROUP_STYLE_NONE);
    Listener = EventListener;
    pImage = std::make_unique<Osp::Media::Image>();
    pImage->Construct();
    // PressedFaces keeps a reference to the decoder, so pImage has to be made before it.
    pPressedFaces = std::make_unique<PressedFaces>(*pImage);
    pCanvasBuffer = std::make_unique<Canvas>();
    // A null canvas buffer is a valid state: the background then falls back to the colour and
    // OnDraw skips the copy. The returned text reports only the panel's own Construct.
    if (IsFailed(pCanvasBuffer->Construct(R)))
        pCanvasBuffer.reset();
    ar_ClickEventIDs.reserve(RESERVED_BUTTONS);
    ar_AcceptLongPresseEvent.reserve(RESERVED_BUTTONS);
    ar_LongPresseEventIDs.reserve(RESERVED_BUTTONS);
    return GetErrorMessage(r);
}

String ButtonArray::Add_Button(const Rectangle& R, int ClickEventID, const String& ButtonText,
                               const String& ButtonName, bool AcceptLongPressedEvent, int LongPressedEventID)
{
    auto* pButton = new Button;
    result added = pButton->Construct(R, ButtonText);
    if (IsFailed(added))
    {
        delete pButton;
        AppLog("Error........ %s", GetErrorMessage(added));
        return GetErrorMessage(added);
    }
    pButton->SetName(ButtonName);
    pButton->AddActionEventListener(*this);
    pButton->SetActionId(ClickEventID);
    pButton->AddTouchEventListener(*this);
    // The button is deleted here only while the panel has not accepted it. Both failure paths
    // return before the vectors are touched, so these hold entries for added buttons only.
    added = AddControl(*pButton);
    if (IsFailed(added))
    {
        delete pButton;
        AppLog("Error........ %s", GetErrorMessage(added));
        return GetErrorMessage(added);
    }
    // One entry goes into each vector per added button, in child order. OnTouchLongPressed uses a
    // child index to read them, so a child added by another route would shift the entries of the
    // buttons after it.
    ar_ClickEventIDs.push_back(ClickEventID);
    ar_AcceptLongPresseEvent.push_back(AcceptLongPressedEvent);
    ar_LongPresseEventIDs.push_back(LongPressedEventID);
    return GetErrorMessage(E_SUCCESS);
}

String ButtonArray::Set_Bitmap(int ButtonClickID, const String& BackNormal, const String& BackPressed,
                               const Bitmap* DisabledBitmap)
{
    // An unknown id changes nothing and gives the same empty text as success.
    if (Button* pButton = Get_Button(ButtonClickID))
        Set_ButtonBitmaps(pImage.get(), pPressedFaces.get(), *pButton, BackNormal, BackPressed,
                          DisabledBitmap);
    return String();
}

String ButtonArray::Set_Bitmap(int ButtonClickID, Bitmap* BackNormal, Bitmap* BackPressed,
                               Bitmap* DisabledBitmap, bool DeleteBitmap)
{
    if (Button* pButton = Get_Button(ButtonClickID))
    {
        if (BackNormal)
            pButton->SetNormalBackgroundBitmap(*BackNormal);
        if (BackPressed)
        {
            pButton->SetPressedBackgroundBitmap(*BackPressed);
            // Paths still waiting would otherwise be decoded at the next press and replace the
            // bitmap just set.
            if (pPressedFaces)
                pPressedFaces->Forget(*pButton);
        }
        if (DisabledBitmap)
            pButton->SetDisabledBitmap(Point(0, 0), *DisabledBitmap);
    }
    if (DeleteBitmap)
    {
        // One bitmap may have been passed for several states; each is deleted once.
        delete BackNormal;
        if (BackPressed != BackNormal)
            delete BackPressed;
        if (DisabledBitmap != BackNormal && DisabledBitmap != BackPressed)
            delete DisabledBitmap;
    }
    return String();
}

// Children that are not buttons are skipped but still counted in the index. When two buttons share
// an action id, the first one is found.
int Get_IndexOfButton(const Osp::Ui::Container& container, int ActionID)
{
    for (int i = 0; i < container.GetControlCount(); ++i)
    {
        auto* pButton = dynamic_cast<const Button*>(container.GetControl(i));
        if (pButton && pButton->GetActionId() == ActionID)
            return i;
    }
    return -1;
}

// P is in the panel's coordinates, like the bounds of its children. Where buttons overlap, the one
// added first wins.
Button* ButtonArray::Get_ButtonFromPoint(const Point& P) const
{
    for (int i = 0; i < GetControlCount(); ++i)
    {
        auto* pButton = dynamic_cast<Button*>(GetControl(i));
        if (pButton && pButton->GetBounds().Contains(P))
            return pButton;
    }
    return nullptr;
}

void ButtonArray::Set_ButtonArray_Backgroung(const Bitmap& BackgroungBitmap, const Color& C)
{
    bool given = BackgroungBitmap.GetWidth() > 0 && BackgroungBitmap.GetHeight() > 0;
    // The picture goes into the off-screen buffer, which OnDraw copies to the panel at each
    // redraw.
    if (given && pCanvasBuffer)
        pCanvasBuffer->DrawBitmap(Point(0, 0), BackgroungBitmap);
    else
        SetBackgroundColor(C);
    RequestRedraw();
    Show();
}

void ButtonArray::Set_Vibration(bool Vibration)
{
    this->Vibration = Vibration;
}

void ButtonArray::Set_ClickSound(ClickSound* pClickSound)
{
    this->pClickSound = pClickSound;
}

void ButtonArray::DoVibration()
{
    if (!Vibration)
        return;
    Osp::System::Vibrator vibrator;
    if (IsFailed(vibrator.Construct()))
        return;
    // The vibrator is a local object, so the sleep decides how long it lives after Start: 50 ms,
    // whatever the longer times passed to it. The calling thread is held for that time, which
    // delays the sound and the listener as well.
    vibrator.Start(kVibrationOnMs, kVibrationOffMs, kVibrationCount, kVibrationLevel);
    Osp::Base::Runtime::Thread::Sleep(kVibrationPulseMs);
}

void ButtonArray::Play_ClickSound()
{
    if (pClickSound)
        pClickSound->PlaySound();
}

result ButtonArray::OnInitializing()
{
    r = E_SUCCESS;
    return r;
}

result ButtonArray::OnTerminating()
{
    pCanvasBuffer.reset();
    pImage.reset();
    return E_SUCCESS;
}

result ButtonArray::OnDraw()
{
    std::unique_ptr<Canvas> pCanvas(GetCanvasN());
    if (!pCanvas)
        return GetLastResult();
    // A transparent background would punch a hole through what lies below the panel.
    if (GetBackgroundColor().GetAlpha() > 0)
    {
        pCanvas->SetBackgroundColor(GetBackgroundColor());
        pCanvas->Clear();
    }
    if (!pCanvasBuffer)
        return E_SUCCESS;
    // The buffer is copied after the clear, so its picture lies over the background colour.
    return pCanvas->Copy(Point(0, 0), *pCanvasBuffer, pCanvasBuffer->GetClipBounds());
}

void ButtonArray::OnDump(DumpEntry& entry) const
{
    entry.Set("vibration", Vibration);
    DumpEntry longPresses = entry.SetArray("long_press");
    for (size_t i = 0; i < ar_ClickEventIDs.size(); ++i)
    {
        // Only buttons that accept a long press are listed, as pairs: click id 5 with long press
        // id 105 gives [5, 105].
        if (!ar_AcceptLongPresseEvent[i])
            continue;
        DumpEntry pair = longPresses.AppendArray();
        pair.Append(ar_ClickEventIDs[i]);
        pair.Append(ar_LongPresseEventIDs[i]);
    }
}

void ButtonArray::OnActionPerformed(const Control&, int actionId)
{
    if (std::find(ar_ClickEventIDs.begin(), ar_ClickEventIDs.end(), actionId) == ar_ClickEventIDs.end())
        return;
    // The action event after an accepted long press is swallowed here, so one touch does not send
    // both ids.
    if (IsLongPressed)
        return;
    DoVibration();
    Play_ClickSound();
    if (Listener)
        Listener->OnActionPerformed(*this, actionId);
}

void ButtonArray::OnTouchPressed(const Control&, const Point&, const TouchEventInfo&)
{
    IsLongPressed = false;
}

void ButtonArray::OnTouchLongPressed(const Control& source, const Point& currentPosition,
                                     const TouchEventInfo&)
{
    // The touch position is relative to the button, while the lookup needs panel coordinates: a
    // touch at (10, 5) on a button at (100, 50) becomes (110, 55).
    Point P(currentPosition.x + source.GetX(), currentPosition.y + source.GetY());
    Button* pbtn = Get_ButtonFromPoint(P);
    if (!pbtn)
        return;
    size_t ButtonIndex = static_cast<size_t>(Get_ButtonIndex_From_ClickedEventID(pbtn->GetActionId()));
    // Returning here leaves IsLongPressed false, so a long touch on a button without a long press
    // still counts as a normal click.
    if (ButtonIndex >= ar_AcceptLongPresseEvent.size() || !ar_AcceptLongPresseEvent[ButtonIndex])
        return;
    DoVibration();
    int LongPressedEventID = ar_LongPresseEventIDs[ButtonIndex];
    Play_ClickSound();
    if (Listener)
        Listener->OnActionPerformed(source, LongPressedEventID);
    IsLongPressed = true;
}

} // namespace Orvane
