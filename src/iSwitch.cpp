/*
 * Draws a titled row of segments, normally with one switched on, and tells a form which one was
 * selected. Create stores the captions and IDs, OnInitializing loads the pictures and makes the
 * canvas, and OnTerminating releases both. Painting goes into pCanvas through DrawOnCanvas, and
 * OnDraw merely copies the result to the screen. A touch released without moving is mapped to a
 * segment by Get_IndexAt and then takes the same way through Set_Index_OfOnSwitch as a selection
 * made by code, so both reach the listener.
 */
#include "iSwitch.h"

#include "SpeedUP_Functions.h"

#include <osp/Uix.h>

#include <algorithm>
#include <memory>

using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

const char* const LEFT_NORMAL_IMAGE = "/Res/480x800/iSwitch/Switch_Left_Normal.png";
const char* const LEFT_PRESSED_IMAGE = "/Res/480x800/iSwitch/Switch_Left_Pressed.png";
const char* const MIDDLE_NORMAL_IMAGE = "/Res/480x800/iSwitch/Switch_Middle_Normal.png";
const char* const MIDDLE_PRESSED_IMAGE = "/Res/480x800/iSwitch/Switch_Middle_Pressed.png";
const char* const RIGHT_NORMAL_IMAGE = "/Res/480x800/iSwitch/Switch_Right_Normal.png";
const char* const RIGHT_PRESSED_IMAGE = "/Res/480x800/iSwitch/Switch_Right_Pressed.png";

constexpr int TITLE_FONT_SIZE = 35;
constexpr int CAPTION_FONT_SIZE = 30;
const Point TITLE_POSITION(5, 5);
const Rectangle FRAME_BOUNDS(1, 1, 478, 128);
const Dimension FRAME_ARC(5, 5);
// Touches count between these rows and right of this column.
constexpr int TOUCH_TOP = 44;
constexpr int TOUCH_BOTTOM = 125;
constexpr int TOUCH_LEFT = 5;
constexpr int SEGMENTS_LEFT = 6;

const Color FRAME_COLOR(173, 186, 192, 255);
const Color DISABLED_FRAME_COLOR(100, 100, 100, 255);
const Color ENABLED_TEXT_COLOR(0, 0, 0, 255);
const Color ON_TEXT_COLOR(255, 255, 255, 255);
const Color DISABLED_TEXT_COLOR(150, 150, 150, 255);

// Set when the current touch has moved; such a touch selects nothing. Shared by all switches.
bool IsMoved = false;

Font SwitchFont(int Size)
{
    Font font;
    font.Construct(FONT_STYLE_ITALIC, Size);
    return font;
}

} // namespace

iSwitch::iSwitch(int NoOfButtons)
    : SwitchStatus{}, r(E_SUCCESS), NoOfButtons(std::clamp(NoOfButtons, MIN_BUTTONS, MAX_BUTTONS)), ID{},
      Listener(nullptr), isEnable(false), pCanvas(nullptr), pBitmap_Left_Normal(nullptr),
      pBitmap_Middle_Normal(nullptr), pBitmap_Right_Normal(nullptr), pBitmap_Left_Pressed(nullptr),
      pBitmap_Middle_Pressed(nullptr), pBitmap_Right_Pressed(nullptr)
{
}

iSwitch::~iSwitch()
{
    Delete_Pictures();
}

// Text and ID must each hold as many entries as the clamped NoOfButtons, which can be more than
// the constructor was asked for. Listener may be null; selections are then not reported.
result iSwitch::Create(Point Position, String TitleText, const String* Text, const int* ID,
                       int SwitchIDToBeOn, Form* Listener)
{
    r = Construct(Rectangle(Position.x, Position.y, WIDTH, HEIGHT), GROUP_STYLE_NONE);
    if (IsFailed(r))
        return r;
    SetName(TitleText);
    for (int i = 0; i < NoOfButtons; ++i)
    {
        this->Text[i] = Text[i];
        this->ID[i] = ID[i];
        // IDs should differ, because each segment whose ID equals SwitchIDToBeOn is marked as on.
        // If none matches, the switch starts with nothing selected.
        SwitchStatus[i] = ID[i] == SwitchIDToBeOn;
    }
    // The flag and the touch listener have to change together, since Set_Enable registers or
    // removes the listener only when the flag changes.
    isEnable = true;
    AddTouchEventListener(*this);
    this->Listener = Listener;
    return r;
}

result iSwitch::OnInitializing()
{
    Orvane::SpeedUP_Functions loader;
    pBitmap_Left_Normal = loader.Get_BitmapN(LEFT_NORMAL_IMAGE);
    pBitmap_Left_Pressed = loader.Get_BitmapN(LEFT_PRESSED_IMAGE);
    pBitmap_Middle_Normal = loader.Get_BitmapN(MIDDLE_NORMAL_IMAGE);
    pBitmap_Middle_Pressed = loader.Get_BitmapN(MIDDLE_PRESSED_IMAGE);
    pBitmap_Right_Normal = loader.Get_BitmapN(RIGHT_NORMAL_IMAGE);
    pBitmap_Right_Pressed = loader.Get_BitmapN(RIGHT_PRESSED_IMAGE);
    pCanvas = new Canvas;
    r = pCanvas->Construct(GetBounds());
    if (IsFailed(r))
    {
        // A canvas that failed to construct must not stay behind: the drawing methods test only
        // for null.
        delete pCanvas;
        pCanvas = nullptr;
        return r;
    }
    return DrawOnCanvas(-1);
}

result iSwitch::OnTerminating()
{
    Delete_Pictures();
    return E_SUCCESS;
}

// Runs from OnTerminating and again from the destructor; setting each pointer to null makes the
// second run harmless.
void iSwitch::Delete_Pictures()
{
    for (Bitmap** picture : {&pBitmap_Left_Normal, &pBitmap_Middle_Normal, &pBitmap_Right_Normal,
                             &pBitmap_Left_Pressed, &pBitmap_Middle_Pressed, &pBitmap_Right_Pressed})
    {
        delete *picture;
        *picture = nullptr;
    }
    delete pCanvas;
    pCanvas = nullptr;
}

// The platform clips the copy to what the scroll panel shows, so every row draws, however far down.
result iSwitch::OnDraw()
{
    if (!pCanvas)
        return r;
    std::unique_ptr<Canvas> canvas(GetCanvasN());
    if (!canvas)
        return r;
    canvas->Copy(Point(0, 0), *pCanvas, Rectangle(0, 0, GetWidth(), GetHeight()));
    return r;
}

void iSwitch::OnDump(DumpEntry& entry) const
{
    DumpEntry segments = entry.SetArray("segments");
    DumpEntry ids = entry.SetArray("ids");
    for (int i = 0; i < NoOfButtons; ++i)
    {
        segments.Append(Text[i]);
        ids.Append(ID[i]);
    }
    // The index is -1 when no segment is on.
    entry.Set("on", Get_Index_OfOnSwitch());
    entry.Set("enabled", isEnable);
}

bool iSwitch::Is_Segment(int Index) const
{
    return Index >= 0 && Index < NoOfButtons;
}

// Segments are lined up against the right edge, so fewer buttons leave the gap at the left. With
// three buttons, index 0 starts three widths left of SEGMENTS_RIGHT and index 2 one width.
int iSwitch::Get_SegmentX(int Index) const
{
    return SEGMENTS_RIGHT - SEGMENT_WIDTH * (NoOfButtons - Index);
}

// Repaints the frame and every segment for -1, or just the segment at Index. Having no canvas is
// not an error, so the state may change before OnInitializing, whose own call with -1 then paints
// it.
result iSwitch::DrawOnCanvas(int Index)
{
    if (!pCanvas)
        return E_SUCCESS;
    if (Index == -1)
        Draw_Frame();
    Font captionFont = SwitchFont(CAPTION_FONT_SIZE);
    for (int i = 0; i < NoOfButtons; ++i)
        if (Index == -1 || Index == i)
            Draw_Segment(i, captionFont);
    RequestRedraw();
    return E_SUCCESS;
}

// Clears the whole canvas, segments included, so it has to run before the segments are painted and
// only when all of them follow.
void iSwitch::Draw_Frame()
{
    pCanvas->SetBackgroundColor(Color(0, 0, 0, 0));
    pCanvas->Clear();
    pCanvas->FillRoundRectangle(FRAME_COLOR, FRAME_BOUNDS, FRAME_ARC);
    pCanvas->FillRoundRectangle(isEnable ? FRAME_COLOR : DISABLED_FRAME_COLOR, FRAME_BOUNDS, FRAME_ARC);
    pCanvas->SetFont(SwitchFont(TITLE_FONT_SIZE));
    pCanvas->SetForegroundColor(isEnable ? ENABLED_TEXT_COLOR : DISABLED_TEXT_COLOR);
    pCanvas->DrawText(TITLE_POSITION, GetName());
}

void iSwitch::Draw_Segment(int Index, const Font& CaptionFont)
{
    int x = Get_SegmentX(Index);
    // A null picture is skipped and the caption is still drawn.
    if (Bitmap* picture = GetBitmapN(Index))
        pCanvas->DrawBitmap(Point(x, SEGMENT_TOP), *picture);
    Dimension caption;
    CaptionFont.GetTextExtent(Text[Index], Text[Index].GetLength(), caption);
    // Being disabled outranks being on, so the selected segment's caption turns grey with the
    // others.
    Color color = !isEnable ? DISABLED_TEXT_COLOR : SwitchStatus[Index] ? ON_TEXT_COLOR : ENABLED_TEXT_COLOR;
    pCanvas->SetFont(CaptionFont);
    pCanvas->SetForegroundColor(color);
    // Half of the spare room goes on each side: a caption 20 narrower than the segment starts 10
    // to the right of x.
    pCanvas->DrawText(
        Point(x + (SEGMENT_WIDTH - caption.width) / 2, SEGMENT_TOP + (SEGMENT_HEIGHT - caption.height) / 2),
        Text[Index]);
}

// The picture returned still belongs to the switch and must not be deleted by the caller. The
// first and last segments have pictures of their own, and those between share one pair.
Bitmap* iSwitch::GetBitmapN(int SwitchIndex)
{
    if (!Is_Segment(SwitchIndex))
        return nullptr;
    bool on = SwitchStatus[SwitchIndex];
    if (SwitchIndex == 0)
        return on ? pBitmap_Left_Pressed : pBitmap_Left_Normal;
    if (SwitchIndex == NoOfButtons - 1)
        return on ? pBitmap_Right_Pressed : pBitmap_Right_Normal;
    return on ? pBitmap_Middle_Pressed : pBitmap_Middle_Normal;
}

int iSwitch::Get_Index_OfOnSwitch() const
{
    for (int i = 0; i < NoOfButtons; ++i)
        if (SwitchStatus[i])
            return i;
    return -1;
}

int iSwitch::Get_ID_OfOnSwitch() const
{
    int index = Get_Index_OfOnSwitch();
    return index < 0 ? -1 : ID[index];
}

// Switches one segment on and the rest off, repaints, and reports to the listener. An index out of
// range changes nothing, but selecting the segment that is already on is still reported.
void iSwitch::Set_Index_OfOnSwitch(int Switch_Index)
{
    if (!Is_Segment(Switch_Index))
        return;
    // Has to be read before the loop overwrites the states, as both the repaint and the event need
    // it.
    int IndexOn_pre = Get_Index_OfOnSwitch();
    for (int i = 0; i < NoOfButtons; ++i)
        SwitchStatus[i] = i == Switch_Index;
    DrawOnCanvas(Switch_Index);
    // If nothing was on before, this passes -1 and so repaints the whole switch.
    DrawOnCanvas(IndexOn_pre);
    if (!Listener)
        return;
    auto args = std::make_unique<ArrayList>();
    args->Construct(ARG_COUNT);
    // The receiver tells the values apart by position: name, new index, new ID, previous index,
    // previous ID. With the IDs 10, 20 and 30, going from the first segment to the third sends 2,
    // 30, 0 and 10 after the name; -1 stands for no previous segment.
    args->Add(*new String(GetName()));
    args->Add(*new Integer(Switch_Index));
    args->Add(*new Integer(ID[Switch_Index]));
    args->Add(*new Integer(IndexOn_pre));
    args->Add(*new Integer(IndexOn_pre < 0 ? -1 : ID[IndexOn_pre]));
    // After release() this method no longer frees the list or the objects in it.
    Listener->SendUserEvent(RD_SwitchIndexChanged, args.release());
}

// The first segment with this ID is selected, and an unknown ID leaves the selection as it is and
// sends no event.
void iSwitch::Set_ID_OfOnSwitch(int Switch_ID)
{
    for (int i = 0; i < NoOfButtons; ++i)
        if (ID[i] == Switch_ID)
        {
            Set_Index_OfOnSwitch(i);
            return;
        }
}

void iSwitch::Set_Enable(bool isEnable)
{
    // Returning when nothing changes keeps the touch listener from being registered twice.
    if (isEnable == this->isEnable)
        return;
    if (isEnable)
        AddTouchEventListener(*this);
    else
        RemoveTouchEventListener(*this);
    this->isEnable = isEnable;
    DrawOnCanvas(-1);
}

int iSwitch::Get_IndexAt(const Point& Position) const
{
    // Letting only x from 6 upwards through keeps the difference below from being negative;
    // division rounds towards zero, so a small negative one would count as the first column.
    if (Position.x <= TOUCH_LEFT || Position.y <= TOUCH_TOP || Position.y > TOUCH_BOTTOM)
        return -1;
    // Columns are counted for a full row of MAX_BUTTONS and shifted for the missing ones. With one
    // button fewer than the maximum, the first column gives -1 and is rejected, matching the gap
    // that Get_SegmentX leaves at the left.
    int index = (Position.x - SEGMENTS_LEFT) / SEGMENT_WIDTH + NoOfButtons - MAX_BUTTONS;
    return Is_Segment(index) ? index : -1;
}

void iSwitch::OnTouchPressed(const Control&, const Point&, const TouchEventInfo&)
{
    IsMoved = false;
}

void iSwitch::OnTouchMoved(const Control&, const Point&, const TouchEventInfo&)
{
    IsMoved = true;
}

void iSwitch::OnTouchReleased(const Control&, const Point& currentPosition, const TouchEventInfo&)
{
    // A single move event is enough to cancel the selection, and only the next press clears the
    // flag.
    if (IsMoved)
        return;
    int index = Get_IndexAt(currentPosition);
    if (index < 0)
        return;
    Set_Index_OfOnSwitch(index);
    Osp::Uix::TouchEffect::Play(Osp::Uix::TOUCH_EFFECT_SOUND);
}
