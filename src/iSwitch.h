#pragma once

#include "iTouchHandler.h"

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

// A titled bar of two to four picture segments of which one is on; tells its form of every choice.
class iSwitch : public Osp::Ui::Controls::Panel, public iTouchHandler
{
public:
    enum RequestID
    {
        RD_SwitchIndexChanged = 0
    };
    // The positions of RD_SwitchIndexChanged's arguments: the switch's name, then the new segment's
    // index and ID, then the previous one's (-1 and -1 when none was on), as Integer.
    enum EventArgument
    {
        ARG_NAME = 0,
        ARG_INDEX,
        ARG_ID,
        ARG_PREVIOUS_INDEX,
        ARG_PREVIOUS_ID,
        ARG_COUNT
    };
    static constexpr int MIN_BUTTONS = 2;
    static constexpr int MAX_BUTTONS = 4;
    static constexpr int WIDTH = 480;
    static constexpr int HEIGHT = 130;
    static constexpr int SEGMENT_WIDTH = 117;
    static constexpr int SEGMENT_HEIGHT = 80;
    static constexpr int SEGMENT_TOP = 45;
    // Segments end this far from the switch's right edge.
    static constexpr int SEGMENTS_RIGHT = 474;

    // The segment count is kept within MIN_BUTTONS .. MAX_BUTTONS.
    explicit iSwitch(int NoOfButtons);
    ~iSwitch() override;
    iSwitch(const iSwitch&) = delete;
    iSwitch& operator=(const iSwitch&) = delete;

    // Text and ID hold one entry per segment; the segment whose ID is SwitchIDToBeOn is on.
    result Create(Osp::Graphics::Point Position, Osp::Base::String TitleText, const Osp::Base::String* Text,
                  const int* ID, int SwitchIDToBeOn, Osp::Ui::Controls::Form* Listener);

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    // Adds the captions, the IDs, the index on (-1 for none) and whether taps are taken.
    void OnDump(Osp::Ui::DumpEntry& entry) const override;

    // Draws segment Index into the off-screen picture, or everything for -1.
    result DrawOnCanvas(int Index);
    // The switch's own picture of a segment in its current state (not for the caller to delete);
    // null outside the segments or when the picture is missing.
    Osp::Graphics::Bitmap* GetBitmapN(int SwitchIndex);
    // The first index that is on, or -1.
    int Get_Index_OfOnSwitch() const;
    // The ID of the segment that is on, or -1 when none is.
    int Get_ID_OfOnSwitch() const;
    // Turns the segment on (an index outside the segments does nothing) and tells the listener.
    void Set_Index_OfOnSwitch(int Switch_Index);
    // As Set_Index_OfOnSwitch for the segment with that ID; an ID no segment has does nothing.
    void Set_ID_OfOnSwitch(int Switch_ID);
    void Set_Enable(bool isEnable);

    // The segment a touch at this point of the switch selects, or -1.
    int Get_IndexAt(const Osp::Graphics::Point& Position) const;
    // The x where segment Index starts.
    int Get_SegmentX(int Index) const;

    void OnTouchPressed(const TouchSource&, const TouchPosition&, const TouchInfo&) override;
    void OnTouchReleased(const TouchSource&, const TouchPosition&, const TouchInfo&) override;
    void OnTouchMoved(const TouchSource&, const TouchPosition&, const TouchInfo&) override;

    bool SwitchStatus[MAX_BUTTONS];
    result r;
    int NoOfButtons;
    Osp::Base::String Text[MAX_BUTTONS];
    int ID[MAX_BUTTONS];
    Osp::Ui::Controls::Form* Listener;
    bool isEnable;
    Osp::Graphics::Canvas* pCanvas;
    Osp::Graphics::Bitmap* pBitmap_Left_Normal;
    Osp::Graphics::Bitmap* pBitmap_Middle_Normal;
    Osp::Graphics::Bitmap* pBitmap_Right_Normal;
    Osp::Graphics::Bitmap* pBitmap_Left_Pressed;
    Osp::Graphics::Bitmap* pBitmap_Middle_Pressed;
    Osp::Graphics::Bitmap* pBitmap_Right_Pressed;

private:
    bool Is_Segment(int Index) const;
    void Draw_Frame();
    void Draw_Segment(int Index, const Osp::Graphics::Font& CaptionFont);
    void Delete_Pictures();
};
