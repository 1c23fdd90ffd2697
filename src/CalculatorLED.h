#pragma once

#include "Calc.h"
#include "iString.h"
#include "iTouchHandler.h"

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Locales.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The calculator's LCD: draws the status, expression and result lines and takes the touches on them.
class CalculatorLED : public Osp::Ui::Controls::Panel, public iTouchHandler
{
public:
    enum Expression
    {
        Expression_ON = 0,
        Expression_OFF = 1
    };
    enum Output_Mode
    {
        OUTPUT_MODE_NORMAL = 0,
        OUTPUT_MODE_SCIENTIFIC = 1,
        OUTPUT_MODE_ENGINEERING = 2
    };

    CalculatorLED(Calc* pCalculator, bool ShouldDeleteCalculatorInstance, bool SaveSettingsOnExit);
    ~CalculatorLED() override;
    CalculatorLED(const CalculatorLED&) = delete;
    CalculatorLED& operator=(const CalculatorLED&) = delete;

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;

    void OnTouchPressed(const TouchSource&, const TouchPosition&, const TouchInfo&) override;
    void OnTouchReleased(const TouchSource&, const TouchPosition&, const TouchInfo&) override;
    void OnTouchMoved(const TouchSource&, const TouchPosition&, const TouchInfo&) override;
    void OnTouchDoublePressed(const TouchSource&, const TouchPosition&, const TouchInfo&) override;

    // Adds the status line, the expression pieces as [text, size, y] and the result line.
    void OnDump(Osp::Ui::DumpEntry& entry) const override;

    Calc* Get_CalculatorInstance();
    void Set_RenderingRegion(bool ShowUpper, bool ShowMiddle, bool ShowLower);
    int Get_HeightOfTheLED();
    void EnableDoublePressedEvent(Osp::Ui::IActionEventListener* Listener, int ID);
    void DisableDoublePressedEvent();

    void Draw_BackGround(bool Show);
    void Draw_Upper_Region(bool Show);
    void Draw_Middle_Region(bool Show);
    void Draw_Lower_Region(bool Show);
    void Draw_All_Regions(bool Show);

    // Element text.
    Osp::Base::String Get_InputElement(int ElementIndex) const;
    Osp::Base::String Get_InputElement(int ET, int ContentOfWE, int ElementIndex) const;
    int Get_NoOfConsicutiveUO(int StartIndexOfSearching) const;
    int Get_NoOfConsicutiveNOUO(int StartIndexOfSearching) const;
    int Get_NoOfConsicutiveUONO(int StartIndexOfSearching) const;

    // Expression layout: the pieces of one element (elements in order from 0, in one pass).
    void Get_DisplayProperties(int ElementIndex, std::vector<Osp::Base::String>& OutputElement,
                               std::vector<int>& FontSize, std::vector<int>& Y_Coordinate);
    void Create_MiddleText();
    void To_ExpressionText_ForEditting(Osp::Base::String& Text);

    // The texts the upper and lower regions show; "" where a region shows nothing.
    Osp::Base::String Get_StatusText() const;
    Osp::Base::String Get_ResultText() const;
    // The expression as the middle region shows it, as one line of text.
    Osp::Base::String Get_ExpressionText() const;
    // The same line as kept laid out for painting, brought up to date with the expression.
    Osp::Base::String Get_LaidOutExpressionText();

    Calc* pCalculator;
    bool SaveSettingsOnExit;
    Osp::Graphics::Color BackColor;
    Osp::Graphics::Color ForeColor;
    std::unique_ptr<Osp::Graphics::Bitmap> pBitmap_Background;
    Expression current_Expression;
    Output_Mode current_OutputMode;
    int MAX_No_Of_DecimalDigits;
    std::unique_ptr<Osp::Base::Collection::ArrayListT<Osp::Graphics::Rectangle>> arRegion;
    // The out-parameter of every store read; never inspected.
    mutable Osp::Base::String Error;
    bool DeleteCalculatorInstance;
    std::unique_ptr<Osp::Locales::NumberFormatter> pN;

    Osp::Base::String ConstantSymbols[3];
    Osp::Base::String Binary_Operators[14];
    Osp::Base::String Unary_Operators[34];
    Osp::Base::String UONO_Operators[29];
    Osp::Base::String NOUO_Operators[5];
    Osp::Base::String MatrixDecomposition[5];
    int NoOfThirdBarcketsToBePrintedAfterNOUO;

    std::unique_ptr<Osp::Graphics::Canvas> pCanvasBuffer;
    std::unique_ptr<Osp::Graphics::Canvas> pCanvasBufferForMiddleText;
    Osp::Graphics::Rectangle Rect_Upper;
    Osp::Graphics::Rectangle Rect_Middle;
    Osp::Graphics::Rectangle Rect_Lower;
    Osp::Graphics::Point pointToDrawExpression;
    int FixedCoordinateOf_pCanvasBufferForMiddleText;
    int TotalLengthOfMiddleText;
    bool DrawAfterTouchReleased;
    bool Show_UpperRegion;
    bool Show_MiddleRegion;
    bool Show_LowerRegion;
    int Y_Cord_Of_UpperRegion;
    int Height_Of_UpperRegion;
    int Y_Cord_Of_MiddleRegion;
    int Height_Of_MiddleRegion;
    int Y_Cord_Of_LowerRegion;
    int Height_Of_LowerRegion;
    Osp::Graphics::Point TouchPressed;
    bool TouchedMoved;
    Osp::Ui::IActionEventListener* Listener;
    int Listener_ActionID;

    iString iStr;

private:
    struct Piece
    {
        Osp::Base::String text;
        int size;
        int y;
    };
    // Receives each piece with its element's index and the offset of that element's first piece.
    using PieceVisitor = std::function<void(int ElementIndex, const Piece& piece, int FirstPieceY)>;

    // Store reads with a fresh error text each, so one failed read cannot blank the display.
    int CountOfElements() const;
    int KindAt(int Index) const;
    int DetailAt(int Index) const;
    int ConstantAt(int Index) const;
    double ValueAt(int Index) const;
    int CountOfCopy() const;

    Osp::Base::String ValueText(double Value, int Digits, int Format) const;
    Osp::Base::String OperandText(int ContentOfWE, int ElementIndex) const;
    Osp::Base::String CoefficientText(int ElementIndex) const;
    int CountRun(int Start, int Step, int Kind) const;
    int MatchingBracket(int Index, int Step) const;

    // The pieces of one element; Owed is the count of closing square brackets still to print after a
    // run of postfix functions, carried from element to element through one pass from element 0.
    void LayOutElement(int ElementIndex, int& Owed, std::vector<Piece>& Pieces) const;
    void LayOutOperand(int ElementIndex, const Osp::Base::String& Text, int& Owed,
                       std::vector<Piece>& Pieces) const;
    void LayOutOpeningBracket(int ElementIndex, int& Owed, std::vector<Piece>& Pieces) const;
    void LayOutClosingBracket(int ElementIndex, int& Owed, std::vector<Piece>& Pieces) const;
    void LayOutOperator(int ElementIndex, const Osp::Base::String& Text, int& Owed,
                        std::vector<Piece>& Pieces) const;
    static Osp::Base::String OwedClosingBrackets(int Count, int& Owed);

    // Lays the line out in one pass from element 0, the owed brackets starting from Owed.
    void ForEachPiece(int& Owed, const PieceVisitor& visit) const;
    // Paints the line into the middle buffer (only measures it when there is none): its window, or all
    // of it when Whole (a drag shows it beside the window).
    void PaintMiddleText(bool Whole);
    // The pieces that reach From..To (buffer x), into the canvas if there is one.
    void PaintMiddleTextIn(Osp::Graphics::Canvas* pCanvas, int From, int To);
    bool MiddleBufferSlid() const;
    void DrawPiece(Osp::Graphics::Canvas& canvas, const Osp::Graphics::Font& font, const Piece& piece,
                   const Osp::Graphics::Rectangle& box, bool Framed);
    int AutoScrolledStart(int Start) const;
    // Where the line starts when painted: scrolled so that its end shows, unless it is being edited
    // or was just dragged.
    int StartOfPaintedLine();
    void SelectElementAt(int X);

    Osp::Base::String RpnResultText() const;
    Osp::Base::String EvaluatedResultText(int Type) const;
    Osp::Base::String Format(double Value) const;

    int Middle_FontSize() const;
    int Middle_Y() const;
    bool IsEditing() const;

    // The line kept laid out, so that a key lays out again only the elements it can change.
    // What the look of every element depends on besides the elements themselves.
    struct LayoutContext
    {
        bool editing = false;
        int editedIndex = -1;
        Osp::Base::String editedNumber;
        int dal = -1;
        int mode = -1;
        int type = -1;
        int base = -1;
        bool rpnEnter = false;
        int expression = -1;
        bool operator==(const LayoutContext& other) const;
    };
    struct LaidOutElement
    {
        std::vector<Piece> pieces;
        std::vector<Osp::Graphics::Dimension> extents;
        int owedAfter = 0;
        // Where the element ends, from the start of the line.
        int end = 0;
    };
    LayoutContext CurrentLayoutContext() const;
    // Brings the kept layout up to date: from the lowest element the store changed, widened back over the
    // elements whose look reads it, and the opening brackets of the closing ones laid out again.
    void UpdateLayout();
    int StartOfRelayout(int FirstChanged) const;
    void LayOutAgain(int Index, int OwedBefore);
    // The text's extent in the line's font of that size, as ExtentOf gives it; the font is kept
    // between pieces and made again only for another size.
    Osp::Graphics::Dimension MeasuredExtent(const Osp::Base::String& Text, int Size);
    Osp::Graphics::Font measuringFont_;
    int measuringFontSize_ = 0;
    int OwedBefore(int Index) const;

    // The overlay is blended only over the parts of the buffer that are not plain background; the
    // rest of the display is a copy of the overlay once blended over the background colour.
    void DrawOverlaid(Osp::Graphics::Canvas& canvas);
    // The overlay over a buffer of BackColor alone, made again when the colour or the size changes.
    const Osp::Graphics::Canvas* OverlaidBackground();
    // The bands of rows of the buffer with pixels other than the background's, each as wide as what
    // its rows have of them; empty when the buffer's pixels cannot be read one to one.
    bool FindBandsOffBackground(std::vector<Osp::Graphics::Rectangle>& Bands);

    // Asks for a repaint when the buffers changed since the last one asked for: a Draw_ that changes
    // nothing repaints nothing.
    void RequestRedrawIfChanged();
    bool unshownChange_ = true;
    // A region of the buffer known to hold nothing but the colour.
    struct PlainRegion
    {
        Osp::Graphics::Rectangle rect;
        Osp::Graphics::Color colour;
        bool operator==(const PlainRegion& other) const
        {
            return rect == other.rect && colour == other.colour;
        }
    };
    std::optional<PlainRegion> plainLower_;

    // What a paint of the middle buffer shows: a paint equal to the last one is left out.
    struct MiddlePaint
    {
        bool valid = false;
        int count = 0;
        unsigned long long layout = 0;
        int start = 0;
        Osp::Graphics::Rectangle area;
        Osp::Graphics::Color back;
        Osp::Graphics::Color fore;
        bool operator==(const MiddlePaint& other) const;
    };
    MiddlePaint CurrentMiddlePaint(const Osp::Graphics::Rectangle& Area);
    MiddlePaint middlePainted_;
    // Whether the middle buffer holds the line beside its window too.
    bool middleBufferWhole_ = false;
    std::unique_ptr<Osp::Graphics::Canvas> overlaidBackground_;
    Osp::Graphics::Color overlaidBackColor_;
    uint32_t backgroundPixel_ = 0;

    std::vector<LaidOutElement> layout_;
    LayoutContext layoutContext_;
    Osp::Base::String layoutLastNumber_;
    int layoutOwedStart_ = 0;
    unsigned long long layoutRevision_ = 0;
    bool layoutValid_ = false;
    // Counts the layout's changes.
    unsigned long long layoutGeneration_ = 0;
};
