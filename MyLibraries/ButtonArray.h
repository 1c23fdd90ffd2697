#pragma once

#include "ButtonLookup.h"
#include "iTouchHandler.h"

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Media.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include <map>
#include <memory>
#include <vector>

namespace Orvane
{

class ClickSound;

// Decodes the picture at path as ARGB8888 and makes it the button's normal or pressed background; an
// empty path does nothing, a picture that cannot be decoded is logged and changes nothing.
void Set_ButtonBackground_FromFile(const Osp::Media::Image& decoder, Osp::Ui::Controls::Button& button,
                                   const Osp::Base::String& path, bool pressed);

// Gives buttons their pressed faces when they are first pressed, so that a face nobody presses is never
// decoded. A face that cannot be decoded then leaves the one given before it; an empty path changes nothing.
class PressedFaces : public iTouchHandler
{
public:
    explicit PressedFaces(const Osp::Media::Image& decoder) : decoder_(decoder) {}
    void Set(Osp::Ui::Controls::Button& button, const Osp::Base::String& path);
    // A pressed face given as a bitmap replaces the ones still waiting.
    void Forget(const Osp::Ui::Controls::Button& button) { waiting_.erase(&button); }

    void OnTouchPressed(const TouchSource& source, const TouchPosition&, const TouchInfo&) override;

private:
    const Osp::Media::Image& decoder_;
    // The paths given since the last press, latest last.
    std::map<const Osp::Ui::Control*, std::vector<Osp::Base::String>> waiting_;
    std::vector<const Osp::Ui::Control*> heard_;
};

// Sets the button's normal background from the picture at that path and its pressed one, through
// faces, when first pressed (an empty path leaves that background alone), and its disabled bitmap
// when one is given (it stays the caller's).
void Set_ButtonBitmaps(const Osp::Media::Image* decoder, PressedFaces* faces,
                       Osp::Ui::Controls::Button& button, const Osp::Base::String& BackNormal,
                       const Osp::Base::String& BackPressed, const Osp::Graphics::Bitmap* DisabledBitmap);

// Turns keypad releases and long presses into action events for one listener.
class ButtonArray : public ButtonLookup<Osp::Ui::Controls::Panel>,
                    public Osp::Ui::IActionEventListener,
                    public iTouchHandler
{
public:
    ButtonArray();
    ~ButtonArray() override;

    Osp::Base::String Create(const Osp::Graphics::Rectangle& R, Osp::Ui::IActionEventListener* EventListener);
    // Callers that want no long press pass false and -1.
    Osp::Base::String Add_Button(const Osp::Graphics::Rectangle& R, int ClickEventID,
                                 const Osp::Base::String& ButtonText, const Osp::Base::String& ButtonName,
                                 bool AcceptLongPressedEvent, int LongPressedEventID);
    // Empty paths leave that background alone; the disabled bitmap stays the caller's.
    Osp::Base::String Set_Bitmap(int ButtonClickID, const Osp::Base::String& BackNormal,
                                 const Osp::Base::String& BackPressed,
                                 const Osp::Graphics::Bitmap* DisabledBitmap);
    // With DeleteBitmap the bitmaps given are deleted, even when no button has the id.
    Osp::Base::String Set_Bitmap(int ButtonClickID, Osp::Graphics::Bitmap* BackNormal,
                                 Osp::Graphics::Bitmap* BackPressed, Osp::Graphics::Bitmap* DisabledBitmap,
                                 bool DeleteBitmap);

    Osp::Ui::Controls::Button* Get_ButtonFromPoint(const Osp::Graphics::Point& P) const;

    // Draws the bitmap on the background canvas; an empty bitmap (no pixels) sets the background
    // colour instead.
    void Set_ButtonArray_Backgroung(const Osp::Graphics::Bitmap& BackgroungBitmap,
                                    const Osp::Graphics::Color& C);
    void Set_Vibration(bool Vibration);
    void Set_ClickSound(ClickSound* pClickSound);
    void DoVibration();
    void Play_ClickSound();

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    void OnDump(Osp::Ui::DumpEntry& entry) const override;

    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    void OnTouchPressed(const TouchSource& source, const TouchPosition& currentPosition,
                        const TouchInfo& touchInfo) override;
    void OnTouchLongPressed(const TouchSource& source, const TouchPosition& currentPosition,
                            const TouchInfo& touchInfo) override;

private:
    Osp::Ui::IActionEventListener* Listener;
    std::unique_ptr<Osp::Media::Image> pImage;
    std::unique_ptr<PressedFaces> pPressedFaces;
    std::unique_ptr<Osp::Graphics::Canvas> pCanvasBuffer;
    bool Vibration;
    ClickSound* pClickSound;
    result r;
    std::vector<int> ar_ClickEventIDs;
    std::vector<bool> ar_AcceptLongPresseEvent;
    std::vector<int> ar_LongPresseEventIDs;
    bool IsLongPressed;
};

} // namespace Orvane
