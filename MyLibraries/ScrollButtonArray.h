#pragma once

#include "ButtonArray.h"
#include "ButtonLookup.h"

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Media.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>
#include <osp/UiControlsInput.h>

#include <memory>
#include <vector>

namespace Orvane
{

class ClickSound;

// Lays out buttons of one size in wrapping rows of a scrolling panel and forwards their clicks.
class ScrollButtonArray : public ButtonLookup<Osp::Ui::Controls::ScrollPanel>,
                          public Osp::Ui::IActionEventListener
{
public:
    ScrollButtonArray();
    ~ScrollButtonArray() override;

    void RemoveAllControls() override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;

    Osp::Base::String Create(const Osp::Graphics::Rectangle& rect, Osp::Ui::IActionEventListener* Listener);
    void Set_Gap(int betwCols, int betwRows);
    void Set_DefaultButtonSize(int Width, int Height);
    void Set_ClickSound(ClickSound* pCS);
    // Places the button after the last one, on a new row when it would pass the panel's width.
    Osp::Base::String Add_Button(int ClickEventID, const Osp::Base::String& ButtonText,
                                 const Osp::Base::String& ButtonName);
    Osp::Base::String Add_Button(const Osp::Graphics::Rectangle& R, int ClickEventID,
                                 const Osp::Base::String& ButtonText, const Osp::Base::String& ButtonName);
    // Empty paths leave that background alone; the disabled bitmap stays the caller's.
    Osp::Base::String Set_Bitmap(int ButtonClickID, const Osp::Base::String& BackNormal,
                                 const Osp::Base::String& BackPressed,
                                 const Osp::Graphics::Bitmap* DisabledBitmap, bool DrawAndShow);
    // A centred text over the whole panel while it holds no buttons.
    void Show_EmptyText(const Osp::Base::String& Text);
    // The picture drawn in the cells the last row leaves empty; a missing picture leaves them bare.
    void Set_BlankFace(const Osp::Base::String& ImagePath);

    result OnDraw() override;
    void OnDump(Osp::Ui::DumpEntry& entry) const override;

private:
    void Remove_EmptyText();
    Osp::Graphics::Point Get_NextButtonPosition() const;

    Osp::Ui::IActionEventListener* Listener;
    std::vector<int> arClickedEventID;
    Osp::Graphics::Dimension GAP;
    Osp::Graphics::Dimension DefaultButtonSize;
    Osp::Ui::Controls::Label* plbl_ForEmptyText;
    std::unique_ptr<Osp::Media::Image> pImage;
    std::unique_ptr<PressedFaces> pPressedFaces;
    ClickSound* pClickSound;
    std::unique_ptr<Osp::Graphics::Bitmap> pBlankFace;
};

} // namespace Orvane
