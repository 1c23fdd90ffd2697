/*
 * Fills a scrolling panel with buttons of a default size, row by row, and passes their clicks to
 * one listener after the click sound. Each new position is worked out from the last child's
 * bounds, so the label shown for an empty panel has to go before a button is placed. The vector of
 * click ids grows with each added button; drawing uses it to tell whether there are buttons at
 * all. OnDraw fills the rest of an unfinished last row with the blank picture, starting where the
 * next button would go.
 */
#include "ScrollButtonArray.h"

#include "ButtonArray.h"
#include "ClickSound.h"

namespace Orvane
{

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

constexpr int kEmptyTextSize = 30;

} // namespace

ScrollButtonArray::ScrollButtonArray()
    : Listener(nullptr), GAP(0, 0), DefaultButtonSize(1, 1), plbl_ForEmptyText(nullptr), pClickSound(nullptr)
{
}

ScrollButtonArray::~ScrollButtonArray() = default;

String ScrollButtonArray::Create(const Rectangle& rect, IActionEventListener* Listener)
{
    result r = Construct(rect, GROUP_STYLE_NONE);
    this->Listener = Listener;
    pImage = std::make_unique<Osp::Media::Image>();
    pImage->Construct();
    // PressedFaces keeps a reference to the decoder, so pImage has to exist first and outlive it.
    pPressedFaces = std::make_unique<PressedFaces>(*pImage);
    arClickedEventID.reserve(RESERVED_BUTTONS);
    return GetErrorMessage(r);
}

void ScrollButtonArray::Set_Gap(int betwCols, int betwRows)
{
    GAP.SetSize(betwCols, betwRows);
}

void ScrollButtonArray::Set_DefaultButtonSize(int Width, int Height)
{
    DefaultButtonSize.SetSize(Width, Height);
}

void ScrollButtonArray::Set_ClickSound(ClickSound* pCS)
{
    pClickSound = pCS;
}

void ScrollButtonArray::Remove_EmptyText()
{
    int index = 0;
    // RemoveControl is called only for a label still among the children. The pointer is cleared
    // either way, so that Show_EmptyText can make a new label.
    if (plbl_ForEmptyText && !IsFailed(GetControlIndex(*plbl_ForEmptyText, index)))
        RemoveControl(*plbl_ForEmptyText);
    plbl_ForEmptyText = nullptr;
}

// The column gap is added once before the wrap test and once after it.
Point ScrollButtonArray::Get_NextButtonPosition() const
{
    int count = GetControlCount();
    if (count == 0)
        return Point(0, 0);
    Rectangle last = GetControl(count - 1)->GetBounds();
    Point P(last.x + last.width + GAP.width, last.y);
    // With a panel 480 wide, buttons of 100 by 50 and gaps of 10, the buttons of the first row
    // start at x 0, 120, 240 and 360. After the last, 360 + 100 + 10 = 470 and 470 + 100 passes
    // 480, so the next one goes to (0, 60).
    if (P.x + DefaultButtonSize.width > GetWidth())
    {
        P.x = 0;
        P.y = P.y + DefaultButtonSize.height + GAP.height;
    }
    else
    {
        P.x = P.x + GAP.width;
    }
    return P;
}

String ScrollButtonArray::Add_Button(int ClickEventID, const String& ButtonText, const String& ButtonName)
{
    // This must come before the position is computed: the label is as large as the panel, so as
    // last child it would push the first button onto a row below it.
    Remove_EmptyText();
    Point P = Get_NextButtonPosition();
    return Add_Button(Rectangle(P, DefaultButtonSize), ClickEventID, ButtonText, ButtonName);
}

String ScrollButtonArray::Add_Button(const Rectangle& R, int ClickEventID, const String& ButtonText,
                                     const String& ButtonName)
{
    Remove_EmptyText();
    auto* pButton = new Button;
    result r = pButton->Construct(R, ButtonText);
    if (!IsFailed(r))
    {
        pButton->SetName(ButtonName);
        pButton->AddActionEventListener(*this);
        pButton->SetActionId(ClickEventID);
        r = AddControl(*pButton);
    }
    // Covers a failure of Construct and of AddControl alike: the panel has not taken the button,
    // so it is deleted here and its id is not recorded.
    if (IsFailed(r))
    {
        delete pButton;
        AppLog("Error........ %s", GetErrorMessage(r));
        return GetErrorMessage(r);
    }
    arClickedEventID.push_back(ClickEventID);
    return GetErrorMessage(r);
}

String ScrollButtonArray::Set_Bitmap(int ButtonClickID, const String& BackNormal, const String& BackPressed,
                                     const Bitmap* DisabledBitmap, bool DrawAndShow)
{
    Button* pButton = Get_Button(ButtonClickID);
    // An unknown id gives the same empty text as success.
    if (!pButton)
        return String();
    Set_ButtonBitmaps(pImage.get(), pPressedFaces.get(), *pButton, BackNormal, BackPressed, DisabledBitmap);
    if (DrawAndShow)
    {
        pButton->RequestRedraw();
        pButton->Show();
    }
    return String();
}

void ScrollButtonArray::Show_EmptyText(const String& Text)
{
    // A label already shown keeps its text; a new text is taken only after the old label has been
    // removed.
    if (plbl_ForEmptyText)
        return;
    auto* pLabel = new Label;
    if (IsFailed(pLabel->Construct(Rectangle(0, 0, GetWidth(), GetHeight()), Text)) ||
        IsFailed(AddControl(*pLabel)))
    {
        delete pLabel;
        AppLog("Error........");
        return;
    }
    // Stored only once the panel has accepted the label, so the pointer does not refer to one
    // deleted above.
    plbl_ForEmptyText = pLabel;
    pLabel->SetTextConfig(kEmptyTextSize, LABEL_TEXT_STYLE_ITALIC);
    pLabel->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
    pLabel->SetTextVerticalAlignment(ALIGNMENT_MIDDLE);
    pLabel->SetText(Text);
    pLabel->SetShowState(true);
    RequestRedraw();
}

void ScrollButtonArray::Set_BlankFace(const String& ImagePath)
{
    if (pImage)
        pBlankFace.reset(pImage->DecodeN(ImagePath, BITMAP_PIXEL_FORMAT_ARGB8888));
    RequestRedraw();
}

result ScrollButtonArray::OnDraw()
{
    // The id check also covers a panel that holds only the empty text label, whose bounds would
    // give a meaningless next position.
    if (!pBlankFace || arClickedEventID.empty())
        return E_SUCCESS;
    Point next = Get_NextButtonPosition();
    // A next position at x 0 means that the last row has no room left, so there is nothing to
    // fill.
    if (next.x == 0)
        return E_SUCCESS;
    std::unique_ptr<Canvas> pCanvas(GetCanvasN());
    if (!pCanvas)
        return GetLastResult();
    // Button positions count from the top of the scrolled content, the canvas from the visible
    // top: a row at 120 with the panel scrolled by 50 is drawn at 70.
    int y = next.y - GetScrollPosition();
    for (int x = next.x; x + DefaultButtonSize.width <= GetWidth(); x += DefaultButtonSize.width + GAP.width)
        pCanvas->DrawBitmap(Rectangle(x, y, DefaultButtonSize.width, DefaultButtonSize.height), *pBlankFace);
    return E_SUCCESS;
}

void ScrollButtonArray::RemoveAllControls()
{
    arClickedEventID.clear();
    ScrollPanel::RemoveAllControls();
    // The label was among the removed children, so its pointer must not be used again.
    plbl_ForEmptyText = nullptr;
}

void ScrollButtonArray::OnActionPerformed(const Control& source, int actionId)
{
    if (pClickSound)
        pClickSound->PlaySound();
    if (Listener)
        Listener->OnActionPerformed(source, actionId);
}

void ScrollButtonArray::OnDump(DumpEntry& entry) const
{
    ScrollPanel::OnDump(entry);
    DumpEntry buttons = entry.SetArray("buttons");
    for (int id : arClickedEventID)
        buttons.Append(id);
    if (plbl_ForEmptyText)
        entry.Set("empty_text", plbl_ForEmptyText->GetText());
}

} // namespace Orvane
