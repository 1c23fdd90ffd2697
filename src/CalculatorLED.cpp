/*
 * Paints a calculator's state as a status line, an expression line and a result line, and turns
 * touches into dragging of the expression or selection of an element. The expression is read from
 * the calculator's store, laid out as text pieces that are cached per element and redone from the
 * lowest changed place, and painted into a buffer three panels wide. OnDraw copies that buffer at
 * its current offset into the panel buffer and blends the background bitmap over the result. The
 * region methods paint nothing before OnInitializing has made the buffers. Painting without
 * showing leaves a flag set, so a later call that shows requests the redraw for the earlier
 * changes too.
 */
#include "CalculatorLED.h"

#include "SpeedUP_Functions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;

namespace
{

const char* const kBackgroundPath = "/Res/480x800/CalculatorLED/CalculatorLED_Background.png";

// This and the operator tables are indexed by the codes in the store, so entries cannot be
// reordered on their own.
const char* const kConstantSymbols[] = {"", "Pi", "e"};

const char* const kBinaryOperators[] = {"+",   "-",   "*",   "/",  "Mod", "Pow", "yRoot",
                                        "nCr", "nPr", "AND", "OR", "XOR", "NOR", "NAND"};

// The texts are also keys: LookOf compares them with kOperatorLooks, and a name changed in one
// place alone would fall back to the plain look. Entries ending in a blank bring their own spacing
// before the operand.
const char* const kUnaryOperators[] = {"square",
                                       "cube",
                                       "square-root",
                                       "cube-root",
                                       "log10",
                                       "loge",
                                       "pow10",
                                       "powe",
                                       "!",
                                       "reciprocal",
                                       "%",
                                       "sin",
                                       "cos",
                                       "tan",
                                       "sinh",
                                       "cosh",
                                       "tanh",
                                       "asin",
                                       "acos",
                                       "atan",
                                       "asinh",
                                       "acosh",
                                       "atanh",
                                       "NOT",
                                       "Magnitude ",
                                       "PhaseAngle ",
                                       "Norm ",
                                       "Conj ",
                                       "Adjoint Of ",
                                       "Transpose Of ",
                                       "Determinant Of ",
                                       "Trace",
                                       "Rank",
                                       "Inverse"};

const char* const kMatrixDecompositions[] = {"LU-Decomposition", "Cholesky-Decomposition", "QR-Decomposition",
                                             "SVD-Decomposition", "EIG-Decomposition"};

// How an operator's name turns into display pieces.
enum class Look
{
    Power,
    Factorial,
    Percentage,
    Not,
    Logarithm,
    Trigonometric,
    InverseTrigonometric,
    Exponential,
    Reciprocal,
    Root,
    Named
};

// name: the operator's table text; shown: its display text (the raised power, the logarithm's base,
// the function without its inverse letter, the root's index); plain: the DAL-off text of a root.
struct OperatorLook
{
    const char* name;
    Look look;
    const char* shown;
    const char* plain;
};

// Names not listed here get kNamedLook and appear as their table text. The square root has an
// empty index, so nothing is written above its sign.
const OperatorLook kOperatorLooks[] = {
    {"square", Look::Power, "2", ""},
    {"cube", Look::Power, "3", ""},
    {"!", Look::Factorial, "!", ""},
    {"%", Look::Percentage, "%", ""},
    {"NOT", Look::Not, "[NOT]", ""},
    {"log10", Look::Logarithm, "10", ""},
    {"loge", Look::Logarithm, "e", ""},
    {"sin", Look::Trigonometric, "sin", ""},
    {"cos", Look::Trigonometric, "cos", ""},
    {"tan", Look::Trigonometric, "tan", ""},
    {"sinh", Look::Trigonometric, "sinh", ""},
    {"cosh", Look::Trigonometric, "cosh", ""},
    {"tanh", Look::Trigonometric, "tanh", ""},
    {"asin", Look::InverseTrigonometric, "sin", ""},
    {"acos", Look::InverseTrigonometric, "cos", ""},
    {"atan", Look::InverseTrigonometric, "tan", ""},
    {"asinh", Look::InverseTrigonometric, "sinh", ""},
    {"acosh", Look::InverseTrigonometric, "cosh", ""},
    {"atanh", Look::InverseTrigonometric, "tanh", ""},
    {"pow10", Look::Exponential, "tPow", ""},
    {"powe", Look::Exponential, "ePow", ""},
    {"reciprocal", Look::Reciprocal, "-1", ""},
    {"square-root", Look::Root, "", "sqrt"},
    {"cube-root", Look::Root, "3", "cubeRoot"},
};

const OperatorLook kNamedLook = {"", Look::Named, "", ""};

// Returns a reference to a table entry that lives as long as the program, so callers may hold on
// to it.
const OperatorLook& LookOf(const String& name)
{
    for (const OperatorLook& look : kOperatorLooks)
        if (name == look.name)
            return look;
    return kNamedLook;
}

// These looks are written after their operand, so brackets owed by functions in front can be
// closed only after the last of them.
bool IsPostfixLook(Look look)
{
    return look == Look::Power || look == Look::Factorial || look == Look::Percentage || look == Look::Not;
}

// Text levels of the expression line.
constexpr int Y_Upper = 1;
// The levels are offsets inside the expression buffer, which is 42 high: a lowered text of size 20
// at 22 comes to 22 + 20 = 42.
constexpr int Y_Lower = 22;
constexpr int FontSize_Upper = 20;
constexpr int FontSize_Lower = 20;
constexpr int Y_Middle_Editing = 2;
constexpr int Y_Middle_Viewing = 4;
constexpr int FontSize_Middle_Editing = 40;
constexpr int FontSize_Middle_Viewing = 30;

// The expression line's start and the middle buffer's reach beyond the panel on each side.
constexpr int StartOfExpression = 483;
// With a 480 wide panel the buffer is 480 + 2 * 480 = 1440 wide, and its x of 480 lies at the
// panel's left edge. The expression therefore starts 483 - 480 = 3 pixels inside the panel.
constexpr int MiddleBufferMargin = 480;
constexpr int DragLimitBeyondCentre = 380;
constexpr int ScrolledEndBeforeWindowEnd = 100;
// Unless the buffer slides, only its window is painted, and this much beyond each of its sides.
constexpr int WindowMargin = 2;
// How far a piece's ink may reach beyond its box: the largest font size on the line.
constexpr int InkReach = FontSize_Middle_Editing;
constexpr int ResultFontSize = 40;
constexpr int ResultMargin = 5;
constexpr int StatusMargin = 5;
const char* const StatusSeparator = "    ";

// Both arrays share N, so a member table whose length differs from its text table does not
// compile.
template <size_t N> void FillTable(String (&table)[N], const char* const (&texts)[N])
{
    std::copy(std::begin(texts), std::end(texts), std::begin(table));
}

// A code outside the table gives an empty text, so a detail of -1 is acceptable here.
template <size_t N> String EntryOf(const String (&table)[N], int code)
{
    return code >= 0 && code < static_cast<int>(N) ? table[code] : String();
}

// count copies of text; none for a count below 1.
String Repeated(const char* text, int count)
{
    String s;
    for (int i = 0; i < count; ++i)
        s += text;
    return s;
}

bool IsOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Gives the font the size unless it has it already; shown holds the size it has.
bool FontOfSize(Font& font, int& shown, int size)
{
    // The clamped size is what gets compared and stored, so two requests beyond the same limit
    // count as equal. On failure shown is left alone, and a caller that keeps the font has to
    // reset it.
    int wanted = std::clamp(size, FONT_SIZE_MIN, FONT_SIZE_MAX);
    if (shown == wanted)
        return true;
    if (IsFailed(font.Construct(FONT_STYLE_ITALIC, wanted)))
        return false;
    shown = wanted;
    return true;
}

// Leaves the font constructed at the size just tried, which the status and result lines rely on:
// their loops stop at the first size that fits and then draw with that font. Empty text returns
// before the font is touched.
Dimension ExtentOf(const String& text, int size, Font& font)
{
    Dimension extent(0, 0);
    if (text.IsEmpty() ||
        IsFailed(font.Construct(FONT_STYLE_ITALIC, std::clamp(size, FONT_SIZE_MIN, FONT_SIZE_MAX))))
        return extent;
    if (IsFailed(font.GetTextExtent(text, text.GetLength(), extent)))
        return Dimension(0, 0);
    return extent;
}

// Whether the eight pixels from row are all pixel, two by two (twice holds two copies of it).
bool EightAre(const uint32_t* row, uint64_t twice)
{
    // Differences of the four pairs are gathered with OR, so the result is zero only if none of
    // the eight pixels differs. Copying with memcpy avoids alignment and aliasing trouble when
    // reading two pixels as one number.
    uint64_t differ = 0;
    for (int i = 0; i < 8; i += 2)
    {
        uint64_t two;
        std::memcpy(&two, row + i, sizeof two);
        differ |= two ^ twice;
    }
    return differ == 0;
}

// The first and one past the last pixel of the row that differ from pixel; first == end when none does.
std::pair<int, int> SpanOtherThan(const uint32_t* row, int width, uint32_t pixel)
{
    // Two copies side by side: 0x11223344 becomes 0x1122334411223344, the same whichever half
    // comes first in memory.
    uint64_t twice = static_cast<uint64_t>(pixel) << 32 | pixel;
    int first = 0;
    // Steps of eight pass over plain stretches quickly and single steps find the exact edge. In a
    // plain row of 20 pixels first goes 0, 8, 16 and then singly to 20, giving the empty span 20,
    // 20.
    while (first + 8 <= width && EightAre(row + first, twice))
        first += 8;
    while (first < width && row[first] == pixel)
        ++first;
    int end = width;
    // The backward search is bounded by first, so the ends cannot cross.
    while (end - 8 >= first && EightAre(row + end - 8, twice))
        end -= 8;
    while (end > first && row[end - 1] == pixel)
        --end;
    return {first, end};
}

// Each run of rows with pixels other than pixel, as wide as the union of those rows' spans of them.
std::vector<Rectangle> BandsOtherThan(const BufferInfo& pixels, uint32_t pixel)
{
    std::vector<Rectangle> bands;
    bool inBand = false;
    for (int y = 0; y < pixels.height; ++y)
    {
        // The pitch is the distance between rows in bytes and may exceed the pixels' own width,
        // hence the byte pointer. The wide product keeps large buffers from overflowing int.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const unsigned char*>(pixels.pPixels) + static_cast<long long>(y) * pixels.pitch);
        auto [first, end] = SpanOtherThan(row, pixels.width, pixel);
        if (first == end)
        {
            inBand = false;
            continue;
        }
        if (!inBand)
        {
            bands.emplace_back(first, y, end - first, 1);
            inBand = true;
            continue;
        }
        Rectangle& band = bands.back();
        // The old right edge is taken before x moves, because width is relative to x. A band
        // spanning 10 to 20 joined by a row spanning 5 to 12 becomes x 5, width 15, one row
        // higher.
        int bandEnd = std::max(band.x + band.width, end);
        band.x = std::min(band.x, first);
        band.width = bandEnd - band.x;
        ++band.height;
    }
    return bands;
}

} // namespace

// A null calculator is replaced by a new one that this object deletes regardless of the flag. The
// digit limit is read through this-> because the parameter of the same name may be null.
CalculatorLED::CalculatorLED(Calc* pCalculator, bool ShouldDeleteCalculatorInstance, bool SaveSettingsOnExit)
    : pCalculator(pCalculator ? pCalculator : new Calc), SaveSettingsOnExit(SaveSettingsOnExit),
      BackColor(183, 183, 183, 255), ForeColor(0, 0, 0, 255), current_Expression(Expression_ON),
      current_OutputMode(OUTPUT_MODE_NORMAL),
      MAX_No_Of_DecimalDigits(this->pCalculator->MaxDecimalDigits_For_CalculatorLED),
      DeleteCalculatorInstance(ShouldDeleteCalculatorInstance || !pCalculator),
      pN(Osp::Locales::NumberFormatter::CreateNumberFormatterN()), NoOfThirdBarcketsToBePrintedAfterNOUO(0),
      pointToDrawExpression(StartOfExpression, 0),
      FixedCoordinateOf_pCanvasBufferForMiddleText(-MiddleBufferMargin), TotalLengthOfMiddleText(0),
      DrawAfterTouchReleased(false), TouchedMoved(false), Listener(nullptr), Listener_ActionID(0)
{
    FillTable(ConstantSymbols, kConstantSymbols);
    FillTable(Binary_Operators, kBinaryOperators);
    FillTable(Unary_Operators, kUnaryOperators);
    // The prefix and postfix forms take their names from the unary table by way of Calc's twin
    // indices, so Unary_Operators has to be filled before these loops.
    for (size_t i = 0; i < std::size(Calc::PrefixTwins); ++i)
        UONO_Operators[i] = Unary_Operators[Calc::PrefixTwins[i]];
    for (size_t i = 0; i < std::size(Calc::PostfixTwins); ++i)
        NOUO_Operators[i] = Unary_Operators[Calc::PostfixTwins[i]];
    FillTable(MatrixDecomposition, kMatrixDecompositions);
    pBitmap_Background.reset(Orvane::SpeedUP_Functions().Get_BitmapN(kBackgroundPath));
    Set_RenderingRegion(true, true, true);
}

CalculatorLED::~CalculatorLED()
{
    // The settings are written before the calculator may be deleted; they are of use when it
    // outlives the display.
    if (SaveSettingsOnExit)
    {
        pCalculator->OM_For_CalculatorLED = current_OutputMode;
        pCalculator->MaxDecimalDigits_For_CalculatorLED = MAX_No_Of_DecimalDigits;
    }
    if (DeleteCalculatorInstance)
        delete pCalculator;
}

// ---- lifecycle and painting ---------------------------------------------------------------------

result CalculatorLED::OnInitializing()
{
    // Restores all three regions, so a narrower choice has to be made after initialising.
    Set_RenderingRegion(true, true, true);
    AddTouchEventListener(*this);
    pointToDrawExpression.SetPosition(StartOfExpression, 0);
    // Each buffer is built in a local pointer and handed to the member only on success. A failure
    // of one does not stop the other, and the panel buffer's failure takes precedence in the
    // returned result.
    auto buffer = std::make_unique<Canvas>();
    result r = buffer->Construct(Rectangle(0, 0, GetWidth(), GetHeight()));
    if (!IsFailed(r))
        pCanvasBuffer = std::move(buffer);
    auto middle = std::make_unique<Canvas>();
    result rMiddle =
        middle->Construct(Rectangle(Rect_Middle.x - MiddleBufferMargin, Rect_Middle.y,
                                    Rect_Middle.width + 2 * MiddleBufferMargin, Rect_Middle.height));
    if (!IsFailed(rMiddle))
        pCanvasBufferForMiddleText = std::move(middle);
    FixedCoordinateOf_pCanvasBufferForMiddleText = -MiddleBufferMargin;
    TotalLengthOfMiddleText = 0;
    // An invalid record cannot equal any paint, so the new buffer is painted even if the
    // expression has not changed since the old one.
    middlePainted_ = MiddlePaint();
    middleBufferWhole_ = false;
    plainLower_.reset();
    unshownChange_ = true;
    DrawAfterTouchReleased = false;
    // The background comes first, as it clears the whole panel buffer and would wipe out the
    // lines.
    Draw_BackGround(false);
    Draw_Upper_Region(false);
    Draw_Middle_Region(false);
    Draw_Lower_Region(false);
    return IsFailed(r) ? r : rMiddle;
}

result CalculatorLED::OnTerminating()
{
    pCanvasBuffer.reset();
    pCanvasBufferForMiddleText.reset();
    // Forgetting the record goes together with dropping the buffer it described.
    middlePainted_ = MiddlePaint();
    return E_SUCCESS;
}

result CalculatorLED::OnDraw()
{
    if (!pCanvasBuffer)
        return E_SUCCESS;
    // Both buffers are opaque (cleared with BackColor, drawn over): replacing with them equals
    // drawing them over.
    if (Show_MiddleRegion && pCanvasBufferForMiddleText)
        pCanvasBuffer->Replace(Point(FixedCoordinateOf_pCanvasBufferForMiddleText, Rect_Middle.y),
                               *pCanvasBufferForMiddleText, pCanvasBufferForMiddleText->GetClipBounds());
    std::unique_ptr<Canvas> pCanvas(GetCanvasN());
    if (!pCanvas)
        return GetLastResult();
    // If the panel buffer does not cover the control, the uncovered part has to be cleared first,
    // since nothing below paints there.
    Rectangle buffer = pCanvasBuffer->GetBounds();
    Rectangle shown = pCanvas->GetBounds();
    if (buffer.width < shown.width || buffer.height < shown.height)
        pCanvas->Clear();
    DrawOverlaid(*pCanvas);
    return E_SUCCESS;
}

// Has two ways to the same picture. The short one puts down a ready-made background and repaints
// just the bands where the panel buffer differs from the background colour; the other copies
// everything and blends the whole bitmap.
void CalculatorLED::DrawOverlaid(Canvas& canvas)
{
    const Canvas* overlaid = OverlaidBackground();
    std::vector<Rectangle> bands;
    // The order of the two tests matters: OverlaidBackground sets backgroundPixel_, which
    // FindBandsOffBackground compares with.
    if (!overlaid || !FindBandsOffBackground(bands))
    {
        canvas.Replace(Point(0, 0), *pCanvasBuffer, pCanvasBuffer->GetClipBounds());
        if (pBitmap_Background)
            canvas.DrawBitmap(Point(0, 0), *pBitmap_Background);
        return;
    }
    // Over a background pixel the blend gives the overlaid background's pixel.
    canvas.Replace(Point(0, 0), *overlaid, overlaid->GetClipBounds());
    for (const Rectangle& band : bands)
    {
        // The band is opaque panel content and replaces the background there; the same part of the
        // bitmap is then blended over it. One rectangle serves as source and target because bitmap
        // and buffer were found to be equally large.
        canvas.Replace(band.GetTopLeft(), *pCanvasBuffer, band);
        canvas.DrawBitmap(band, *pBitmap_Background, band);
    }
}

const Canvas* CalculatorLED::OverlaidBackground()
{
    Rectangle area = pCanvasBuffer->GetClipBounds();
    // The short way needs an opaque colour and a bitmap of exactly the buffer's size; otherwise
    // null sends DrawOverlaid the long way.
    if (!pBitmap_Background || BackColor.GetAlpha() != 255 || pBitmap_Background->GetWidth() != area.width ||
        pBitmap_Background->GetHeight() != area.height)
        return nullptr;
    if (overlaidBackground_ && overlaidBackColor_ == BackColor &&
        overlaidBackground_->GetClipBounds() == area)
        return overlaidBackground_.get();
    // The outdated canvas is dropped before the new one is built, so a failure on the way leaves
    // none instead of a wrong one.
    overlaidBackground_.reset();
    auto overlaid = std::make_unique<Canvas>();
    BufferInfo pixels;
    if (IsFailed(overlaid->Construct(area)))
        return nullptr;
    overlaid->SetBackgroundColor(BackColor);
    overlaid->Clear();
    if (IsFailed(overlaid->Lock(pixels)) || pixels.width != area.width || pixels.height != area.height)
        return nullptr;
    // Read after Clear and before the bitmap is drawn, so it is BackColor exactly as the canvas
    // stores it.
    backgroundPixel_ = *static_cast<const uint32_t*>(pixels.pPixels);
    overlaid->Unlock();
    if (IsFailed(overlaid->DrawBitmap(Point(0, 0), *pBitmap_Background)))
        return nullptr;
    overlaidBackground_ = std::move(overlaid);
    overlaidBackColor_ = BackColor;
    return overlaidBackground_.get();
}

bool CalculatorLED::FindBandsOffBackground(std::vector<Rectangle>& Bands)
{
    BufferInfo pixels;
    Rectangle area = pCanvasBuffer->GetClipBounds();
    if (IsFailed(pCanvasBuffer->Lock(pixels)))
        return false;
    // Bands are found in pixels but used as canvas coordinates, which agrees only when the two
    // sizes are equal.
    bool oneToOne = pixels.width == area.width && pixels.height == area.height;
    if (oneToOne)
        Bands = BandsOtherThan(pixels, backgroundPixel_);
    pCanvasBuffer->Unlock();
    return oneToOne;
}

Calc* CalculatorLED::Get_CalculatorInstance()
{
    // The destructor may delete the calculator, so a caller must not keep this pointer longer than
    // the display when the display owns it.
    return pCalculator;
}

// Stacks the regions with gaps of 2. With all shown, the upper starts at 2 and is 22 high, the
// middle starts at 2 + 22 + 2 = 26 and is 42 high, and the lower starts at 26 + 42 + 2 = 70 and is
// 40 high. The buffers are not resized here.
void CalculatorLED::Set_RenderingRegion(bool ShowUpper, bool ShowMiddle, bool ShowLower)
{
    Show_UpperRegion = ShowUpper;
    Show_MiddleRegion = ShowMiddle;
    Show_LowerRegion = ShowLower;
    Y_Cord_Of_UpperRegion = ShowUpper ? 2 : 0;
    Height_Of_UpperRegion = ShowUpper ? 22 : 0;
    Y_Cord_Of_MiddleRegion = ShowMiddle ? Y_Cord_Of_UpperRegion + Height_Of_UpperRegion + 2 : 0;
    Height_Of_MiddleRegion = ShowMiddle ? 42 : 0;
    Y_Cord_Of_LowerRegion = ShowLower ? Y_Cord_Of_MiddleRegion + Height_Of_MiddleRegion + 2 : 0;
    Height_Of_LowerRegion = ShowLower ? 40 : 0;
    Rect_Upper.SetBounds(0, Y_Cord_Of_UpperRegion, 480, Height_Of_UpperRegion);
    Rect_Middle.SetBounds(0, Y_Cord_Of_MiddleRegion, 480, Height_Of_MiddleRegion);
    Rect_Lower.SetBounds(0, Y_Cord_Of_LowerRegion, 480, Height_Of_LowerRegion);
}

// Counts a gap of 2 with each shown region: 24 + 44 + 42 = 110 with all three.
int CalculatorLED::Get_HeightOfTheLED()
{
    int height = 0;
    if (Show_UpperRegion)
        height += Height_Of_UpperRegion + 2;
    if (Show_MiddleRegion)
        height += Height_Of_MiddleRegion + 2;
    if (Show_LowerRegion)
        height += Height_Of_LowerRegion + 2;
    return height;
}

void CalculatorLED::EnableDoublePressedEvent(IActionEventListener* Listener, int ID)
{
    // The listener is not owned and has to stay alive until it is replaced or disabled.
    this->Listener = Listener;
    Listener_ActionID = ID;
}

void CalculatorLED::DisableDoublePressedEvent()
{
    Listener = nullptr;
}

void CalculatorLED::Draw_BackGround(bool Show)
{
    if (!pCanvasBuffer)
        return;
    pCanvasBuffer->SetBackgroundColor(BackColor);
    pCanvasBuffer->Clear();
    // Dropping the record makes the next Draw_Lower_Region paint its region in full, even for an
    // empty result.
    plainLower_.reset();
    unshownChange_ = true;
    if (Show)
        RequestRedrawIfChanged();
}

void CalculatorLED::RequestRedrawIfChanged()
{
    // The flag gathers changes from calls made with Show false, and a request with nothing new
    // behind it is skipped. Code that alters a buffer has to set unshownChange_, or its change may
    // not appear.
    if (!unshownChange_)
        return;
    unshownChange_ = false;
    RequestRedraw();
}

void CalculatorLED::Draw_Upper_Region(bool Show)
{
    if (!Show_UpperRegion || !pCanvasBuffer)
        return;
    pCanvasBuffer->SetBackgroundColor(BackColor);
    pCanvasBuffer->Clear(Rect_Upper);
    String status = Get_StatusText();
    Font font;
    // Starts at the region's height of 22 and shrinks until the status fits into 480 - 2 * 5 = 470
    // pixels. If no size fits, the smallest stays in use.
    for (int size = Height_Of_UpperRegion; size >= FONT_SIZE_MIN; --size)
        if (ExtentOf(status, size, font).width <= Rect_Upper.width - 2 * StatusMargin)
            break;
    // The font can still be unconstructed here if the text was empty or constructing failed.
    if (font.IsConstructed())
    {
        pCanvasBuffer->SetFont(font);
        pCanvasBuffer->SetForegroundColor(ForeColor);
        pCanvasBuffer->DrawText(Point(StatusMargin, Y_Cord_Of_UpperRegion), status);
    }
    unshownChange_ = true;
    if (Show)
        RequestRedrawIfChanged();
}

void CalculatorLED::Draw_Middle_Region(bool Show)
{
    if (!Show_MiddleRegion || !pCanvasBuffer || !pCanvasBufferForMiddleText)
        return;
    Create_MiddleText();
    // OnDraw puts the buffer in where it has slid to; what that leaves out shows the buffer's start.
    int slidTo = FixedCoordinateOf_pCanvasBufferForMiddleText;
    // At rest the 1440 wide buffer sits at -480 and reaches to 960, covering the panel. Slid to 20
    // it leaves the first 20 columns open, and slid to -1000 it ends at 440, short of 480.
    if (slidTo > 0 || slidTo + pCanvasBufferForMiddleText->GetClipBounds().width < Rect_Middle.width)
    {
        pCanvasBuffer->Replace(Rect_Middle.GetTopLeft(), *pCanvasBufferForMiddleText,
                               pCanvasBufferForMiddleText->GetClipBounds());
        unshownChange_ = true;
    }
    if (Show)
        RequestRedrawIfChanged();
}

void CalculatorLED::Draw_Lower_Region(bool Show)
{
    if (!Show_LowerRegion || !pCanvasBuffer)
        return;
    String text = Get_ResultText();
    // Clearing a region that is plain background already leaves every pixel as it is.
    PlainRegion plain{Rect_Lower, BackColor};
    if (text.IsEmpty() && plainLower_ == plain)
    {
        if (Show)
        {
            // Earlier changes to the other regions may still wait to be shown although nothing is
            // painted here.
            RequestRedrawIfChanged();
            Osp::Ui::Control::Show();
        }
        return;
    }
    pCanvasBuffer->SetForegroundColor(ForeColor);
    pCanvasBuffer->SetBackgroundColor(BackColor);
    pCanvasBuffer->Clear(Rect_Lower);
    unshownChange_ = true;
    // The record is dropped before painting and set again only for an empty text, so it holds just
    // while the region is plain.
    plainLower_.reset();
    if (text.IsEmpty())
        plainLower_ = plain;
    else
    {
        Font font;
        Dimension extent;
        // Shrinks from size 40 until the text is narrower than the control; extent keeps the last
        // measurement for placing the text.
        for (int size = ResultFontSize; size >= FONT_SIZE_MIN; --size)
        {
            extent = ExtentOf(text, size, font);
            if (extent.width < GetWidth())
                break;
        }
        pCanvasBuffer->SetFont(font);
        // Right aligned and centred in height: a text 200 wide and 30 high goes to x 480 - 200 - 5
        // = 275 and y 70 + (40 - 30) / 2 = 75.
        pCanvasBuffer->DrawText(Point(Rect_Lower.width - extent.width - ResultMargin,
                                      Y_Cord_Of_LowerRegion + (Height_Of_LowerRegion - extent.height) / 2),
                                text);
    }
    if (Show)
    {
        RequestRedrawIfChanged();
        Osp::Ui::Control::Show();
    }
}

void CalculatorLED::Draw_All_Regions(bool Show)
{
    // Clearing has to come before the regions. Show goes to the last call alone, while the changes
    // made before it wait in unshownChange_.
    Draw_BackGround(false);
    Draw_Upper_Region(false);
    Draw_Middle_Region(false);
    Draw_Lower_Region(Show);
}

// ---- store reads --------------------------------------------------------------------------------

int CalculatorLED::CountOfElements() const
{
    // The store refuses calls while Error holds text, so this and the other readers empty it
    // first; otherwise one failed read would block those after it. The store's -1 for a refused
    // call becomes 0.
    Error = "";
    return std::max(0, pCalculator->CDH.GetCount(Error));
}

// Gives Element_Type_NO_Element before the first and past the last element, so the layout code can
// ask for neighbours without checking the index.
int CalculatorLED::KindAt(int Index) const
{
    Error = "";
    return pCalculator->CDH.Get_ElementType(Index, Error);
}

int CalculatorLED::DetailAt(int Index) const
{
    Error = "";
    return pCalculator->CDH.Get_ElementTypeDetails(Index, Error);
}

int CalculatorLED::ConstantAt(int Index) const
{
    Error = "";
    return pCalculator->CDH.Get_Constant(Index, Error);
}

// NaN stands for an element that holds no double, such as an operator or a matrix.
double CalculatorLED::ValueAt(int Index) const
{
    Error = "";
    double* pValue = pCalculator->CDH.Get_OperandDecimal(Index, Error);
    return pValue ? *pValue : Double::GetNaN();
}

int CalculatorLED::CountOfCopy() const
{
    Error = "";
    return std::max(0, pCalculator->CDH_Copy.GetCount(Error));
}

// The resting offset is minus the margin; anything else means a drag is in progress.
bool CalculatorLED::MiddleBufferSlid() const
{
    return FixedCoordinateOf_pCanvasBufferForMiddleText != -MiddleBufferMargin;
}

bool CalculatorLED::IsEditing() const
{
    return pCalculator->Get_EditExpression_Status();
}

// ---- element text -------------------------------------------------------------------------------

String CalculatorLED::Get_InputElement(int ElementIndex) const
{
    if (ElementIndex < 0)
        return String();
    return Get_InputElement(KindAt(ElementIndex), DetailAt(ElementIndex), ElementIndex);
}

// Kind and detail come from the caller, and the store is read just for operands, so an operator's
// name can be had without it standing at that index.
String CalculatorLED::Get_InputElement(int ET, int ContentOfWE, int ElementIndex) const
{
    if (ElementIndex < 0)
        return String();
    switch (ET)
    {
    case Calc::Element_Type_BINARY_OPERATOR:
        return EntryOf(Binary_Operators, ContentOfWE);
    case Calc::Element_Type_UNARY_OPERATOR:
        return EntryOf(Unary_Operators, ContentOfWE);
    case Calc::Element_Type_UONO:
        return EntryOf(UONO_Operators, ContentOfWE);
    case Calc::Element_Type_NOUO:
        return EntryOf(NOUO_Operators, ContentOfWE);
    case Calc::Element_Type_OPENNING_BRACKET:
        return String("(");
    case Calc::Element_Type_CLOSING_BRACKET:
        return String(")");
    case Calc::Element_Type_Matrix_Decomposition:
        return EntryOf(MatrixDecomposition, ContentOfWE);
    case Calc::Element_Type_Operand:
        return ElementIndex < CountOfElements() ? OperandText(ContentOfWE, ElementIndex) : String();
    default:
        return String();
    }
}

String CalculatorLED::ValueText(double Value, int Digits, int Format) const
{
    return iStr.Get_ValueInViewFormat(pN.get(), Value, Digits, Format);
}

String CalculatorLED::OperandText(int ContentOfWE, int ElementIndex) const
{
    int constant = ConstantAt(ElementIndex);
    // A constant shows its symbol instead of digits, with the sign taken from the value: Pi with a
    // negative value gives "-Pi".
    if (constant != Calc::Constant_NO_CONSTANT)
    {
        String symbol = EntryOf(ConstantSymbols, constant);
        return ValueAt(ElementIndex) < 0 ? "-" + symbol : symbol;
    }
    switch (ContentOfWE)
    {
    case Calc::OperandType_NUMBER:
        // In other calculator types a number has no text here, and the result is empty.
        if (!IsOneOf(pCalculator->current_CalculatorType,
                     {Calc::CalculatorType_ScientificCalculator, Calc::CalculatorType_GraphCalculator,
                      Calc::CalculatorType_ComplexNumberCalculator, Calc::CalculatorType_MatrixCalculator}))
            return String();
        // The last element shows the text as typed, so an entry such as "2." or "1.50" is not
        // reformatted while it grows. This comes before the test for the edited element and so
        // wins when both are the same.
        if (ElementIndex == CountOfElements() - 1)
            return pCalculator->IncompletedNumber;
        if (IsEditing() && ElementIndex == pCalculator->cwi_InEditExpression)
            return pCalculator->IncompletedNumber_WhenEdittingExpression;
        return ValueText(ValueAt(ElementIndex), 15, iString::ViewFormat_NORMAL);
    case Calc::OperandType_VariableX:
        return CoefficientText(ElementIndex) + "x";
    default:
        return String();
    }
}

String CalculatorLED::CoefficientText(int ElementIndex) const
{
    // The last element's coefficient comes from the typed text, the others' from the store. A
    // factor of 1 disappears and -1 leaves its sign, giving "x" and "-x", while 2.5 gives "2.5x".
    // Typed text that cannot be parsed is shown as it stands.
    bool typed = ElementIndex == CountOfElements() - 1;
    double value = Double::GetNaN();
    if (typed && IsFailed(Double::Parse(pCalculator->IncompletedNumber, value)))
        return pCalculator->IncompletedNumber;
    if (!typed)
        value = ValueAt(ElementIndex);
    if (value == 1)
        return String();
    if (value == -1)
        return String("-");
    return typed ? pCalculator->IncompletedNumber : ValueText(value, 15, iString::ViewFormat_NORMAL);
}

// Counts neighbours of one kind from Start on, including Start itself, in the direction of Step. A
// Start outside the store gives 0.
int CalculatorLED::CountRun(int Start, int Step, int Kind) const
{
    int count = CountOfElements();
    int run = 0;
    for (int i = Start; i >= 0 && i < count && KindAt(i) == Kind; i += Step)
        ++run;
    return run;
}

int CalculatorLED::Get_NoOfConsicutiveUO(int StartIndexOfSearching) const
{
    // With DAL on this gives 0 whatever follows, so callers need no test of their own for the
    // mode.
    if (pCalculator->current_DAL != Calc::DAL_OFF || StartIndexOfSearching < 0)
        return 0;
    return CountRun(StartIndexOfSearching, 1, Calc::Element_Type_UNARY_OPERATOR);
}

int CalculatorLED::Get_NoOfConsicutiveNOUO(int StartIndexOfSearching) const
{
    if (StartIndexOfSearching < 0)
        return 0;
    return CountRun(StartIndexOfSearching, 1, Calc::Element_Type_NOUO);
}

int CalculatorLED::Get_NoOfConsicutiveUONO(int StartIndexOfSearching) const
{
    if (StartIndexOfSearching < 0)
        return 0;
    // Walks to the left, because prefix functions stand before the operand they apply to.
    return CountRun(StartIndexOfSearching, -1, Calc::Element_Type_UONO);
}

// ---- expression layout --------------------------------------------------------------------------

int CalculatorLED::Middle_FontSize() const
{
    return IsEditing() ? FontSize_Middle_Editing : FontSize_Middle_Viewing;
}

int CalculatorLED::Middle_Y() const
{
    return IsEditing() ? Y_Middle_Editing : Y_Middle_Viewing;
}

// Turns one element into pieces of text with their own size and height. Owed carries the closing
// brackets still to be written from element to element, so elements have to be laid out in index
// order for the brackets to come out right.
void CalculatorLED::LayOutElement(int ElementIndex, int& Owed, std::vector<Piece>& pieces) const
{
    int count = CountOfElements();
    int kind = ElementIndex < count ? KindAt(ElementIndex) : Calc::Element_Type_NO_Element;
    String text = Get_InputElement(kind, DetailAt(ElementIndex), ElementIndex);
    Piece middle{text, Middle_FontSize(), Middle_Y()};
    bool known = kind != Calc::Element_Type_NO_Element;
    // RPN mode shows a plain list without brackets: 3, 4 and + become "3, 4, +". The last element
    // gets its comma once RPN_ENTER_CLICKED is set.
    if (known && pCalculator->current_CalculatorMode == Calc::CALCULATOR_MODE_RPN)
    {
        if (ElementIndex < count - 1 || pCalculator->RPN_ENTER_CLICKED)
            middle.text += ", ";
        pieces.push_back(middle);
    }
    else if (kind == Calc::Element_Type_Operand)
        LayOutOperand(ElementIndex, text, Owed, pieces);
    else if (kind == Calc::Element_Type_BINARY_OPERATOR)
        pieces.push_back({" " + text + " ", middle.size, middle.y});
    else if (kind == Calc::Element_Type_Matrix_Decomposition)
        pieces.push_back({text + " of ", middle.size, middle.y});
    else if (kind == Calc::Element_Type_OPENNING_BRACKET)
        LayOutOpeningBracket(ElementIndex, Owed, pieces);
    else if (kind == Calc::Element_Type_CLOSING_BRACKET)
        LayOutClosingBracket(ElementIndex, Owed, pieces);
    else if (IsOneOf(kind,
                     {Calc::Element_Type_UNARY_OPERATOR, Calc::Element_Type_UONO, Calc::Element_Type_NOUO}))
        LayOutOperator(ElementIndex, text, Owed, pieces);
    else
        pieces.push_back({String(), 1, 0});
}

void CalculatorLED::Get_DisplayProperties(int ElementIndex, std::vector<String>& OutputElement,
                                          std::vector<int>& FontSize, std::vector<int>& Y_Coordinate)
{
    std::vector<Piece> pieces;
    // The member itself is passed, so this call also changes the bracket count that later layouts
    // may start from.
    LayOutElement(ElementIndex, NoOfThirdBarcketsToBePrintedAfterNOUO, pieces);
    OutputElement.clear();
    FontSize.clear();
    Y_Coordinate.clear();
    for (const Piece& piece : pieces)
    {
        OutputElement.push_back(piece.text);
        FontSize.push_back(piece.size);
        Y_Coordinate.push_back(piece.y);
    }
}

// Count is a copy, so the same variable can be given for both arguments: an owed count of 2 gives
// "]]" and ends at 0. A count below 1 gives no brackets and leaves Owed alone.
String CalculatorLED::OwedClosingBrackets(int Count, int& Owed)
{
    String brackets;
    for (int i = 0; i < Count; ++i)
    {
        brackets += "]";
        --Owed;
    }
    return brackets;
}

void CalculatorLED::LayOutOperand(int ElementIndex, const String& Text, int& Owed,
                                  std::vector<Piece>& Pieces) const
{
    String s = Text;
    if (!s.IsEmpty())
    {
        // The sign is bracketed so that it does not run into a preceding operator: "-5" becomes
        // "[-5]".
        if (s.StartsWith("-", 0))
            s = "[" + s + "]";
        // Limited to decimal, because E is a digit in hexadecimal. "1.5E10" becomes "1.5[E10]",
        // and with a variable "2E3x" becomes "2[E3]x".
        if (s.Contains("E") && pCalculator->CurrentBase == Calc::BASE_DEC)
        {
            s.Replace("E", "[E");
            if (s.Contains("x"))
                s.Replace("x", "]x");
            else
                s += "]";
        }
    }
    // A constant's letters next to a function name would read as part of it, so they are bracketed
    // too.
    if ((s == "e" || s == "Pi") &&
        (Get_NoOfConsicutiveUO(ElementIndex + 1) > 0 || Get_NoOfConsicutiveUONO(ElementIndex - 1) > 0))
        s = "[" + s + "]";

    int size = Middle_FontSize();
    int y = Middle_Y();
    // While editing, each element is a single spaced piece without nesting brackets, and Owed
    // stays as it was.
    if (IsEditing())
    {
        Pieces.push_back({" " + s + " ", size, y});
        return;
    }
    if (pCalculator->current_DAL == Calc::DAL_OFF)
    {
        // With n operators following, n - 1 brackets open here, and each operator after the first
        // closes one. 5 followed by sin and cos reads "[5sin]cos"; with one operator or none,
        // Repeated gives nothing.
        int n = Get_NoOfConsicutiveUO(ElementIndex + 1);
        Pieces.push_back({Repeated("[", n - 1) + s, size, y});
    }
    else if (pCalculator->current_DAL == Calc::DAL_ON)
    {
        // With DAL on, m postfix operators follow and u prefix functions precede. Sin, cos and 5
        // give u = 2, one owed bracket and "sin[cos5]". If a postfix operator follows, the owed
        // brackets are not written here but wait for the last such operator in LayOutOperator.
        int m = Get_NoOfConsicutiveNOUO(ElementIndex + 1);
        int u = Get_NoOfConsicutiveUONO(ElementIndex - 1);
        Owed = u - 1;
        if (m >= 1)
            Pieces.push_back({Repeated("[", m - 1) + s, size, y});
        else if (u >= 1)
            Pieces.push_back({s + OwedClosingBrackets(u - 1, Owed), size, y});
        else
            Pieces.push_back({s, size, y});
    }
    else
        Pieces.push_back({String(), 0, 0});
}

// Index has to be at a bracket of the kind that opens in the direction of Step. In "( ( 3 ) )"
// from 0 the depth goes 1, 2, then back to 1 at index 3 and to 0 at index 4, which is returned. An
// unmatched bracket gives -1.
int CalculatorLED::MatchingBracket(int Index, int Step) const
{
    int same = Step > 0 ? Calc::Element_Type_OPENNING_BRACKET : Calc::Element_Type_CLOSING_BRACKET;
    int other = Step > 0 ? Calc::Element_Type_CLOSING_BRACKET : Calc::Element_Type_OPENNING_BRACKET;
    int count = CountOfElements();
    int depth = 0;
    for (int i = Index; i >= 0 && i < count; i += Step)
    {
        int kind = KindAt(i);
        if (kind == same)
            ++depth;
        else if (kind == other && --depth == 0)
            return i;
    }
    return -1;
}

void CalculatorLED::LayOutOpeningBracket(int ElementIndex, int& Owed, std::vector<Piece>& Pieces) const
{
    int size = Middle_FontSize();
    int y = Middle_Y();
    if (IsEditing())
    {
        Pieces.push_back({" ( ", size, y});
        return;
    }
    // Operators that apply to the group stand after its closing bracket, so the run is counted
    // from there: ( 2 + 3 ) followed by sin and cos starts with "[(". An unclosed group gets no
    // extra brackets.
    int match = MatchingBracket(ElementIndex, 1);
    if (pCalculator->current_DAL == Calc::DAL_OFF)
    {
        int n = match >= 0 ? Get_NoOfConsicutiveUO(match + 1) : 0;
        Pieces.push_back({Repeated("[", n - 1) + "(", size, y});
    }
    else if (pCalculator->current_DAL == Calc::DAL_ON)
    {
        Owed = Get_NoOfConsicutiveUONO(ElementIndex - 1) - 1;
        int m = match >= 0 ? Get_NoOfConsicutiveNOUO(match + 1) : 0;
        Pieces.push_back({Repeated("[", m - 1) + "(", size, y});
    }
    else
        Pieces.push_back({String(), 0, 0});
}

void CalculatorLED::LayOutClosingBracket(int ElementIndex, int& Owed, std::vector<Piece>& Pieces) const
{
    int size = Middle_FontSize();
    int y = Middle_Y();
    if (IsEditing())
    {
        Pieces.push_back({" ) ", size, y});
        return;
    }
    if (pCalculator->current_DAL == Calc::DAL_OFF)
        Pieces.push_back({")", size, y});
    else if (pCalculator->current_DAL == Calc::DAL_ON)
    {
        // Operands inside the group have overwritten Owed since the opening bracket, so it is
        // counted anew from the prefix functions before the group. Without an opening bracket the
        // count is 0 and nothing is owed.
        int open = MatchingBracket(ElementIndex, -1);
        int m = Get_NoOfConsicutiveNOUO(ElementIndex + 1);
        int u = Get_NoOfConsicutiveUONO(open - 1);
        Owed = u - 1;
        // Owed brackets are written here only if no postfix operator follows; otherwise they have
        // to enclose that operator as well.
        if (m < 1 && u >= 1)
            Pieces.push_back({")" + OwedClosingBrackets(u - 1, Owed), size, y});
        else
            Pieces.push_back({")", size, y});
    }
    else
        Pieces.push_back({String(), 0, 0});
}

void CalculatorLED::LayOutOperator(int ElementIndex, const String& Text, int& Owed,
                                   std::vector<Piece>& Pieces) const
{
    int size = Middle_FontSize();
    int y = Middle_Y();
    if (IsEditing())
    {
        Pieces.push_back({" " + Text + " ", size, y});
        return;
    }
    int count = CountOfElements();
    // For element 0 this asks for index -1, which yields the no-element kind and so no bracket.
    int previous = KindAt(ElementIndex - 1);
    int next = ElementIndex < count - 1 ? KindAt(ElementIndex + 1) : Calc::Element_Type_NO_Element;
    // An operator behind another closes the bracket that the operand opened for it, while a prefix
    // function in front of another opens one itself. The choice between closer and opener below
    // follows the DAL setting.
    bool close = previous == Calc::Element_Type_UNARY_OPERATOR;
    bool close2 = close || previous == Calc::Element_Type_NOUO;
    bool open = next == Calc::Element_Type_UONO;
    bool dalOn = pCalculator->current_DAL == Calc::DAL_ON;
    String closer = close ? "]" : "";
    String opener = open ? "[" : "";
    const OperatorLook& look = LookOf(Text);
    // Three writers for the three heights: full size on the line, small and raised, small and
    // lowered.
    auto middle = [&](const String& text) { Pieces.push_back({text, size, y}); };
    auto raised = [&](const String& text) { Pieces.push_back({text, FontSize_Upper, Y_Upper}); };
    auto lowered = [&](const String& text) { Pieces.push_back({text, FontSize_Lower, Y_Lower}); };

    switch (look.look)
    {
    case Look::Power:
        // The bracket has to come before the raised power: 5 squared twice in postfix form reads
        // as "[5", a raised 2, "]" and another raised 2.
        if (close2)
            middle("]");
        raised(look.shown);
        break;
    case Look::Factorial:
        if (close2)
            middle("]");
        middle(look.shown);
        break;
    case Look::Percentage:
    case Look::Not:
        middle((close2 ? "]" : "") + String(look.shown));
        break;
    case Look::Logarithm:
        // DAL off closes before the name and DAL on opens after the base, so the lowered base
        // stays attached to "log" either way.
        if (!dalOn && close)
            middle("]");
        middle("log");
        lowered(look.shown);
        if (dalOn && open)
            middle("[");
        break;
    case Look::Trigonometric:
    case Look::Exponential:
        middle(dalOn ? look.shown + opener : closer + look.shown);
        break;
    case Look::InverseTrigonometric:
        middle(dalOn ? String(look.shown) : closer + look.shown);
        // The raised -1 belongs to the function's name, so an opening bracket comes after it as a
        // separate piece.
        raised("-1");
        if (dalOn && open)
            middle("[");
        break;
    case Look::Reciprocal:
        // With DAL on the reciprocal stands before its operand as "1/"; with DAL off it follows as
        // a raised -1.
        if (dalOn)
            middle("1/" + opener);
        else
        {
            if (close)
                middle("]");
            raised(look.shown);
        }
        break;
    case Look::Root:
        if (dalOn)
        {
            // The root's index is raised before the sign; for the square root it is an empty piece
            // without width. The sign is drawn 10 larger than the line, 30 + 10 = 40, which just
            // matches InkReach.
            raised(look.shown);
            Pieces.push_back({"\u221A", size + 10, y});
            if (open)
                middle("[");
        }
        else
            middle(closer + look.plain);
        break;
    case Look::Named:
        middle(Text + opener);
        break;
    }

    // The last postfix operator settles what the prefix functions still owe. Sin, cos, 5 and a
    // square give "sin[cos5", a raised 2 and then "]", so the square stays within the cosine.
    if (IsPostfixLook(look.look) && dalOn && Owed > 0 && Get_NoOfConsicutiveNOUO(ElementIndex + 1) == 0)
        middle(OwedClosingBrackets(Owed, Owed));
}

// Lays out the whole expression without using or changing the cache, which lets the const readers
// call it. The last argument given to the visitor is the height of the element's first piece.
void CalculatorLED::ForEachPiece(int& Owed, const PieceVisitor& visit) const
{
    int count = CountOfElements();
    std::vector<Piece> pieces;
    for (int i = 0; i < count; ++i)
    {
        pieces.clear();
        LayOutElement(i, Owed, pieces);
        for (const Piece& piece : pieces)
            visit(i, piece, pieces.front().y);
    }
}

// Covers the settings that shape the pieces, apart from the store and the number being typed,
// which UpdateLayout tracks itself. A new setting used by the layout has to be added here and in
// CurrentLayoutContext, or outdated pieces stay on screen.
bool CalculatorLED::LayoutContext::operator==(const LayoutContext& other) const
{
    return editing == other.editing && editedIndex == other.editedIndex &&
           editedNumber == other.editedNumber && dal == other.dal && mode == other.mode &&
           type == other.type && base == other.base && rpnEnter == other.rpnEnter &&
           expression == other.expression;
}

CalculatorLED::LayoutContext CalculatorLED::CurrentLayoutContext() const
{
    LayoutContext context;
    context.editing = IsEditing();
    // Filled in only while editing, so changes to these values at other times do not force a new
    // layout.
    if (context.editing)
    {
        context.editedIndex = pCalculator->cwi_InEditExpression;
        context.editedNumber = pCalculator->IncompletedNumber_WhenEdittingExpression;
    }
    context.dal = pCalculator->current_DAL;
    context.mode = pCalculator->current_CalculatorMode;
    context.type = pCalculator->current_CalculatorType;
    context.base = pCalculator->CurrentBase;
    context.rpnEnter = pCalculator->RPN_ENTER_CLICKED;
    context.expression = current_Expression;
    return context;
}

int CalculatorLED::StartOfRelayout(int FirstChanged) const
{
    // The element before a change reads the kind after it; an operand or bracket reads the run of
    // unary and postfix operators after it.
    int start = std::max(0, FirstChanged - 1);
    while (start > 0 && IsOneOf(KindAt(start), {Calc::Element_Type_UNARY_OPERATOR, Calc::Element_Type_NOUO}))
        --start;
    return start;
}

int CalculatorLED::OwedBefore(int Index) const
{
    // The first element has no predecessor and uses the count kept from the last complete layout's
    // start.
    return Index > 0 ? layout_[Index - 1].owedAfter : layoutOwedStart_;
}

// Replaces one element's pieces, the brackets owed after it and the pieces' sizes. Extents are
// kept in the same order as the pieces, because painting pairs them by position.
void CalculatorLED::LayOutAgain(int Index, int Owed)
{
    LaidOutElement& element = layout_[Index];
    element.pieces.clear();
    LayOutElement(Index, Owed, element.pieces);
    element.owedAfter = Owed;
    element.extents.clear();
    for (const Piece& piece : element.pieces)
        element.extents.push_back(MeasuredExtent(piece.text, piece.size));
}

Dimension CalculatorLED::MeasuredExtent(const String& Text, int Size)
{
    Dimension extent(0, 0);
    if (Text.IsEmpty())
        return extent;
    if (!FontOfSize(measuringFont_, measuringFontSize_, Size))
    {
        // Zero marks the font's size as unknown, so the next measurement constructs it again
        // instead of trusting a font that failed.
        measuringFontSize_ = 0;
        return extent;
    }
    if (IsFailed(measuringFont_.GetTextExtent(Text, Text.GetLength(), extent)))
        return Dimension(0, 0);
    return extent;
}

void CalculatorLED::UpdateLayout()
{
    int count = CountOfElements();
    LayoutContext context = CurrentLayoutContext();
    // Stays 0 for a first layout or a changed context, so that everything is redone; the current
    // owed count then also becomes the starting value for element 0.
    int changed = 0;
    if (layoutValid_ && context == layoutContext_)
    {
        // The store answers INT_MAX for "no change", which the minimum turns into count.
        changed = std::min(pCalculator->CDH.Get_LowestChangeSince(layoutRevision_), count);
        // Typing alters the last element's text without a change in the store, so it is compared
        // separately.
        if (count > 0 && layoutLastNumber_ != pCalculator->IncompletedNumber)
            changed = std::min(changed, count - 1);
        // The size is checked as well because removing the last of 5 elements notes index 4, which
        // equals the new count of 4 and would pass for no change.
        if (changed == count && static_cast<int>(layout_.size()) == count)
            return;
    }
    else
        layoutOwedStart_ = NoOfThirdBarcketsToBePrintedAfterNOUO;
    int start = StartOfRelayout(changed);
    // Opening brackets before the start whose closing bracket lies after it: laid out again alone.
    std::vector<int> openings;
    // Example: in ( 2 + 3 ) sin, adding cos at index 6 moves the start to the closing bracket at
    // 4. Its partner at 0 lies before the start but now needs an extra "[".
    for (int i = start; i < count; ++i)
        if (KindAt(i) == Calc::Element_Type_CLOSING_BRACKET)
            if (int match = MatchingBracket(i, -1); match >= 0 && match < start)
                openings.push_back(match);
    layout_.resize(static_cast<size_t>(count));
    for (int match : openings)
        LayOutAgain(match, OwedBefore(match));
    // Ascending order is required, since each element starts from the owed count left by the one
    // before.
    for (int i = start; i < count; ++i)
        LayOutAgain(i, OwedBefore(i));
    // Ends are running sums, so they have to be recomputed from the first element whose width may
    // have changed.
    int first =
        openings.empty() ? start : std::min(start, *std::min_element(openings.begin(), openings.end()));
    for (int i = first; i < count; ++i)
    {
        int width = 0;
        for (const Dimension& extent : layout_[i].extents)
            width += extent.width;
        // Relative to the start of the line: widths of 20, 15 and 30 give ends of 20, 35 and 65.
        // Scrolling therefore needs no new layout.
        layout_[i].end = (i > 0 ? layout_[i - 1].end : 0) + width;
    }
    if (count > 0)
        NoOfThirdBarcketsToBePrintedAfterNOUO = layout_.back().owedAfter;
    // Records what this layout was made from, for the comparison at the next call. The generation
    // number tells the painting code that the pieces have changed.
    layoutContext_ = context;
    layoutLastNumber_ = pCalculator->IncompletedNumber;
    layoutRevision_ = pCalculator->CDH.Get_Revision();
    layoutValid_ = true;
    ++layoutGeneration_;
}

String CalculatorLED::Get_LaidOutExpressionText()
{
    // Joins the cached pieces, bringing them up to date first, whereas Get_ExpressionText lays
    // them out afresh.
    UpdateLayout();
    String text;
    for (const LaidOutElement& element : layout_)
        for (const Piece& piece : element.pieces)
            text += piece.text;
    return text;
}

void CalculatorLED::PaintMiddleText(bool Whole)
{
    Canvas* pCanvas = pCanvasBufferForMiddleText.get();
    if (!pCanvas)
    {
        // Even without a buffer the total length and the boxes for editing are brought up to date.
        PaintMiddleTextIn(nullptr, 0, 0);
        return;
    }
    Rectangle all = pCanvas->GetClipBounds();
    Rectangle area = all;
    // Only the visible window plus 2 pixels a side is painted: x 480 - 2 = 478 and width 480 + 4 =
    // 484.
    if (!Whole)
        area = Rectangle(MiddleBufferMargin - WindowMargin, all.y, GetWidth() + 2 * WindowMargin, all.height)
                   .GetIntersection(all);
    MiddlePaint paint = CurrentMiddlePaint(area);
    // The buffer already shows exactly this, so neither painting nor a redraw is needed.
    if (paint == middlePainted_)
        return;
    // The clip limits Clear as well as the text, so the rest of the buffer keeps its old content;
    // middleBufferWhole_ records whether that rest can be shown.
    pCanvas->SetClipBounds(area);
    pCanvas->SetBackgroundColor(BackColor);
    pCanvas->Clear();
    pCanvas->SetForegroundColor(ForeColor);
    // The range is widened by InkReach because slanted letters may reach out of their boxes into
    // the area.
    PaintMiddleTextIn(pCanvas, area.x - InkReach, area.x + area.width + InkReach);
    // The clip has to be restored, as other methods take the clip bounds for the size of the
    // buffer.
    pCanvas->SetClipBounds(all);
    unshownChange_ = true;
    middleBufferWhole_ = area == all;
    middlePainted_ = CurrentMiddlePaint(area);
}

CalculatorLED::MiddlePaint CalculatorLED::CurrentMiddlePaint(const Rectangle& Area)
{
    MiddlePaint paint;
    paint.count = CountOfElements();
    // The line with the expression off shows the last element's text, which the layout does not follow.
    if (paint.count > 0 && current_Expression == Expression_OFF)
        return paint;
    // The layout has to be current before its generation is read, or a change in the store would
    // go unnoticed and the old picture would stay.
    if (paint.count > 0)
        UpdateLayout();
    paint.layout = layoutGeneration_;
    paint.start = pointToDrawExpression.x;
    paint.area = Area;
    paint.back = BackColor;
    paint.fore = ForeColor;
    paint.valid = true;
    return paint;
}

bool CalculatorLED::MiddlePaint::operator==(const MiddlePaint& other) const
{
    // Two invalid records are unequal by design, so an invalid one leads to painting again.
    return valid && other.valid && count == other.count && layout == other.layout && start == other.start &&
           area == other.area && back == other.back && fore == other.fore;
}

void CalculatorLED::PaintMiddleTextIn(Canvas* pCanvas, int From, int To)
{
    int count = CountOfElements();
    if (count == 0)
        return;
    Font font;
    if (current_Expression == Expression_OFF)
    {
        // With the expression off, the line shows just the last element, without layout or boxes.
        if (pCanvas && !IsFailed(font.Construct(FONT_STYLE_ITALIC, FontSize_Middle_Viewing)))
        {
            pCanvas->SetFont(font);
            pCanvas->DrawText(Point(pointToDrawExpression.x, Y_Middle_Viewing), Get_InputElement(count - 1));
        }
        return;
    }
    UpdateLayout();
    bool editing = IsEditing();
    if (editing)
    {
        // The boxes are rebuilt with each painting while editing, so that touches are matched
        // against what is on screen.
        arRegion = std::make_unique<Collection::ArrayListT<Rectangle>>();
        arRegion->Construct(10);
    }
    TotalLengthOfMiddleText = layout_.back().end;
    int fontSize = 0;
    // Every element's box is kept while editing; otherwise only the ones that reach From..To are visited.
    int first = 0;
    // Ends do not decrease, so a binary search can skip elements that finish left of the range.
    // With From at 438 and the line scrolled to start at -500, the first element visited is the
    // first one ending at 938 or later.
    if (!editing)
        first = static_cast<int>(
            std::lower_bound(layout_.begin(), layout_.end(), From - pointToDrawExpression.x,
                             [](const LaidOutElement& element, int x) { return element.end < x; }) -
            layout_.begin());
    for (int i = first; i < count; ++i)
    {
        const LaidOutElement& element = layout_[i];
        // The element begins where its predecessor ends, which allows starting in the middle of
        // the expression.
        int x = pointToDrawExpression.x + (i > 0 ? layout_[i - 1].end : 0);
        if (!editing && x > To)
            break;
        int firstY = element.pieces.empty() ? 0 : element.pieces.front().y;
        for (size_t p = 0; p < element.pieces.size(); ++p)
        {
            const Piece& piece = element.pieces[p];
            Dimension extent = element.extents[p];
            Rectangle box(x, firstY, extent.width, extent.height);
            // Added even for pieces outside the area. While editing, an element has exactly one
            // piece, so box i belongs to element i, and SelectElementAt depends on that.
            if (editing)
                arRegion->Add(box);
            if (pCanvas && !piece.text.IsEmpty() && x + extent.width >= From && x <= To &&
                FontOfSize(font, fontSize, piece.size))
                DrawPiece(*pCanvas, font, piece, box, editing && i == pCalculator->cwi_InEditExpression);
            x += extent.width;
        }
    }
}

void CalculatorLED::DrawPiece(Canvas& canvas, const Font& font, const Piece& piece, const Rectangle& box,
                              bool Framed)
{
    canvas.SetFont(font);
    // The text goes to the piece's own height, while the box takes the height of the element's
    // first piece.
    canvas.DrawText(Point(box.x, piece.y), piece.text);
    if (!Framed)
        return;
    // The frame keeps inside the buffer so that its bottom edge stays visible.
    int frameHeight = std::min(box.height, canvas.GetBounds().height - box.y);
    canvas.SetLineWidth(2);
    canvas.DrawRectangle(Rectangle(box.x, box.y, box.width, frameHeight));
    // Set back so that later drawing on this canvas does not inherit the thick line.
    canvas.SetLineWidth(1);
}

// Keeps the end of the expression in view. In a 480 wide panel the window ends at 960 in the
// buffer: a line from 483 with length 500 ends at 983 and moves to start at 360, ending at 860.
int CalculatorLED::AutoScrolledStart(int Start) const
{
    int width = GetWidth();
    int end = Start + TotalLengthOfMiddleText;
    int windowEnd = width + MiddleBufferMargin;
    if (end > windowEnd)
        return Start + (windowEnd - ScrolledEndBeforeWindowEnd - end);
    // The end is inside the window, so the line stays where it is.
    if (end >= MiddleBufferMargin)
        return Start;
    // The end has gone off to the left, as after deleting elements. A line of length 600 then
    // starts at 860 - 600 = 260; one short enough for the window returns to the default start.
    if (StartOfExpression + TotalLengthOfMiddleText > windowEnd)
        return windowEnd - ScrolledEndBeforeWindowEnd - TotalLengthOfMiddleText;
    return StartOfExpression;
}

void CalculatorLED::Create_MiddleText()
{
    int start = StartOfPaintedLine();
    bool scrolled = start != pointToDrawExpression.x;
    pointToDrawExpression.x = start;
    // A slid buffer shows parts beyond the resting window, so it has to be painted whole.
    PaintMiddleText(MiddleBufferSlid());
    if (scrolled)
        RequestRedraw();
}

int CalculatorLED::StartOfPaintedLine()
{
    int start = pointToDrawExpression.x;
    if (CountOfElements() == 0 || current_Expression == Expression_OFF)
        return start;
    // After a drag the line stays where it was let go for one painting; the flag is used up so
    // that later changes scroll again.
    if (DrawAfterTouchReleased)
    {
        DrawAfterTouchReleased = false;
        return start;
    }
    // Scrolling while editing would move the elements away from under the finger.
    if (IsEditing())
        return start;
    // The length has to include the latest change before the scroll position is worked out.
    UpdateLayout();
    TotalLengthOfMiddleText = layout_.back().end;
    return AutoScrolledStart(start);
}

void CalculatorLED::To_ExpressionText_ForEditting(String& Text)
{
    Text = "";
    int count = CountOfElements();
    for (int i = 0; i < count; ++i)
    {
        // The separator is written even where the text is left out, so operands and decompositions
        // remain as empty places: 3, + and ( give " + (".
        if (i > 0)
            Text += " ";
        int kind = KindAt(i);
        if (kind != Calc::Element_Type_Operand && kind != Calc::Element_Type_Matrix_Decomposition)
            Text += Get_InputElement(kind, DetailAt(i), i);
    }
}

// ---- status and result lines --------------------------------------------------------------------

String CalculatorLED::Get_StatusText() const
{
    static const char* const modes[] = {"CHN", "ALG"};
    static const char* const angles[] = {"DEG", "RAD", "GRAD"};
    static const char* const outputs[] = {"Norm.", "SCI", "ENG"};
    const Calc& calc = *pCalculator;
    int type = calc.current_CalculatorType;
    bool scientific = type == Calc::CalculatorType_ScientificCalculator;
    bool boolean = type == Calc::CalculatorType_BooleanCalculator;
    bool complex = type == Calc::CalculatorType_ComplexNumberCalculator;

    // NaN marks an empty memory; the complex calculator may also hold its memory in
    // Memory_InComplex.
    bool memory = (scientific && !Double::IsNaN(calc.MemoryDouble_InSceientific)) ||
                  (boolean && !Double::IsNaN(calc.MemoryDouble_InBoolean)) ||
                  (complex && (calc.Memory_InComplex || !Double::IsNaN(calc.MemoryDouble_InComplex)));
    std::vector<String> parts;
    parts.push_back(memory ? "M" : "");
    // Modes beyond the two in the table are shown as RPN.
    parts.push_back(calc.current_CalculatorMode < static_cast<int>(std::size(modes))
                        ? modes[calc.current_CalculatorMode]
                        : "RPN");
    parts.push_back(calc.current_DAL == Calc::DAL_ON ? "D-ON" : "D-OFF");
    if (scientific || boolean)
    {
        String base;
        switch (calc.CurrentBase)
        {
        case Calc::BASE_BIN:
            base = "BIN";
            break;
        case Calc::BASE_DEC:
            base = "DEC";
            break;
        case Calc::BASE_OCT:
            base = "OCT";
            break;
        case Calc::BASE_HEX:
            base = "HEX";
            break;
        }
        // The word size appears just for the boolean calculator, as in "HEX-16bit", and only for
        // the listed sizes.
        if (boolean && IsOneOf(calc.CurrentBaseWordSize,
                               {Calc::BaseWordSize_8, Calc::BaseWordSize_16, Calc::BaseWordSize_32}))
            base += "-" + Integer::ToString(calc.CurrentBaseWordSize) + "bit";
        parts.push_back(base);
    }
    if ((scientific || complex || type == Calc::CalculatorType_GraphCalculator) &&
        calc.current_AngleUnit < static_cast<int>(std::size(angles)))
        parts.push_back(angles[calc.current_AngleUnit]);
    if (scientific || boolean || complex || type == Calc::CalculatorType_MatrixCalculator)
        parts.push_back(calc.current_ExecutionType == Calc::EXECUTION_TYPE_CONTINUOUS ? "Cont." : "Late");
    if ((scientific || complex) && current_OutputMode >= 0 &&
        current_OutputMode < static_cast<int>(std::size(outputs)))
        parts.push_back(outputs[current_OutputMode]);

    String status;
    // An empty memory part still gets the separator after it, so the line then begins with four
    // blanks.
    for (size_t i = 0; i < parts.size(); ++i)
        status += (i > 0 ? StatusSeparator : "") + parts[i];
    return status;
}

String CalculatorLED::Format(double Value) const
{
    return ValueText(Value, MAX_No_Of_DecimalDigits, current_OutputMode);
}

String CalculatorLED::RpnResultText() const
{
    String text;
    int count = CountOfCopy();
    for (int i = 0; i < count; ++i)
    {
        // Emptied for each element so that a failed read does not block the following ones.
        Error = "";
        int kind = pCalculator->CDH_Copy.Get_ElementType(i, Error);
        int detail = pCalculator->CDH_Copy.Get_ElementTypeDetails(i, Error);
        if (kind == Calc::Element_Type_Operand)
        {
            double* pValue = pCalculator->CDH_Copy.Get_OperandDecimal(i, Error);
            text += Format(pValue ? *pValue : Double::GetNaN());
            // An operand at the end has no comma, whereas operators are followed by one in any
            // position.
            if (i < count - 1)
                text += ", ";
        }
        else if (kind == Calc::Element_Type_BINARY_OPERATOR)
            text += EntryOf(Binary_Operators, detail) + ", ";
        else if (kind == Calc::Element_Type_UNARY_OPERATOR)
            text += EntryOf(Unary_Operators, detail) + ", ";
    }
    return text;
}

String CalculatorLED::EvaluatedResultText(int Type) const
{
    // The order sets the priority: an unfinished expression shows nothing, then an error's text is
    // shown, and only then a value. A finished evaluation has to leave a single element in
    // CDH_Copy; any other count gives the "Coding Error" text.
    if (!pCalculator->IsExpressionReadyForExecution())
        return String();
    String error = pCalculator->Get_LastResultError();
    if (!error.IsEmpty())
        return error;
    if (CountOfCopy() != 1)
        return String("Coding Error");
    Error = "";
    int detail = pCalculator->CDH_Copy.Get_ElementTypeDetails(0, Error);
    double* pValue = pCalculator->CDH_Copy.Get_OperandDecimal(0, Error);
    // For complex numbers only a plain number is formatted here; another kind of operand gives an
    // empty text.
    bool shown = Type == Calc::CalculatorType_ScientificCalculator ||
                 (Type == Calc::CalculatorType_ComplexNumberCalculator && detail == Calc::OperandType_NUMBER);
    return shown ? Format(pValue ? *pValue : Double::GetNaN()) : String();
}

String CalculatorLED::Get_ResultText() const
{
    if (CountOfCopy() == 0)
        return String();
    int type = pCalculator->current_CalculatorType;
    bool listsStack =
        type == Calc::CalculatorType_ScientificCalculator || type == Calc::CalculatorType_BooleanCalculator;
    String text;
    if (listsStack && pCalculator->current_CalculatorMode == Calc::CALCULATOR_MODE_RPN)
        text = RpnResultText();
    else if (listsStack || type == Calc::CalculatorType_ComplexNumberCalculator)
        text = EvaluatedResultText(type);
    // The sign is added only to a text that has content, because Draw_Lower_Region uses emptiness
    // to leave the region plain.
    return text.IsEmpty() ? text : "= " + text;
}

String CalculatorLED::Get_ExpressionText() const
{
    String text;
    // A local copy of the count lets the layout run without changing the state that painting uses.
    int owed = NoOfThirdBarcketsToBePrintedAfterNOUO;
    ForEachPiece(owed, [&](int, const Piece& piece, int) { text += piece.text; });
    return text;
}

// ---- touch --------------------------------------------------------------------------------------

void CalculatorLED::OnTouchPressed(const Control&, const Point& currentPosition, const TouchEventInfo&)
{
    TouchPressed = currentPosition;
    TouchedMoved = false;
}

void CalculatorLED::OnTouchMoved(const Control&, const Point& currentPosition, const TouchEventInfo&)
{
    // Dragging brings parts of the buffer into view that lie outside the resting window, so the
    // whole of it is painted once before the first slide.
    if (!middleBufferWhole_)
        PaintMiddleText(true);
    int limit = GetWidth() / 2 + DragLimitBeyondCentre;
    // The distance is measured from the previous event, since TouchPressed is moved along at the
    // end of each call.
    int distance = currentPosition.x - TouchPressed.x;
    // In a 480 wide panel the start is held at 240 + 380 = 620 in the buffer, which is 140 pixels
    // into the panel.
    if (pointToDrawExpression.x > limit)
        pointToDrawExpression.x = limit;
    else
        pointToDrawExpression.x += distance;
    // Clearing removes the old picture of the slid buffer along with the status and result lines,
    // so those two are painted again.
    Draw_BackGround(false);
    Draw_Upper_Region(false);
    Draw_Lower_Region(true);
    // Start and offset move together, so the painted buffer can simply be shifted. After a drag of
    // 30 the text appears at 483 - 450 = 33, and once repainted at rest at 513 - 480 = 33.
    FixedCoordinateOf_pCanvasBufferForMiddleText += distance;
    RequestRedraw();
    TouchPressed = currentPosition;
    TouchedMoved = true;
}

void CalculatorLED::OnTouchReleased(const Control&, const Point& currentPosition, const TouchEventInfo&)
{
    // The last move may have carried the start past the limit, so it is clamped once more before
    // painting.
    pointToDrawExpression.x = std::min(pointToDrawExpression.x, GetWidth() / 2 + DragLimitBeyondCentre);
    FixedCoordinateOf_pCanvasBufferForMiddleText = -MiddleBufferMargin;
    Draw();
    if (TouchedMoved)
    {
        // Set before painting, which would otherwise scroll the line away from where it was
        // dragged.
        DrawAfterTouchReleased = true;
        Draw_Middle_Region(true);
        return;
    }
    if (IsEditing())
        SelectElementAt(currentPosition.x + MiddleBufferMargin);
}

void CalculatorLED::SelectElementAt(int X)
{
    if (!arRegion)
        return;
    const std::vector<Rectangle>& boxes = arRegion->Items();
    // Both edges belong to a box, so on the border between two elements the left one is chosen.
    auto hit = std::find_if(boxes.begin(), boxes.end(),
                            [X](const Rectangle& box) { return box.x <= X && box.x + box.width >= X; });
    if (hit == boxes.end())
        return;
    int i = static_cast<int>(hit - boxes.begin());
    // Selecting an operator empties the text being edited, and selecting a number loads its value
    // into it. Variables, matrices and numbers of the boolean calculator leave the text unchanged.
    if (KindAt(i) != Calc::Element_Type_Operand)
        pCalculator->IncompletedNumber_WhenEdittingExpression = "";
    else if (DetailAt(i) == Calc::OperandType_NUMBER &&
             pCalculator->current_CalculatorType != Calc::CalculatorType_BooleanCalculator)
        pCalculator->IncompletedNumber_WhenEdittingExpression =
            ValueText(ValueAt(i), 15, iString::ViewFormat_NORMAL);
    // The index has to be set before painting, which draws the frame around the selected element.
    pCalculator->cwi_InEditExpression = i;
    Draw_Middle_Region(true);
}

void CalculatorLED::OnTouchDoublePressed(const Control&, const Point&, const TouchEventInfo&)
{
    if (Listener)
        Listener->OnActionPerformed(*this, Listener_ActionID);
}

// ---- dump ---------------------------------------------------------------------------------------

void CalculatorLED::OnDump(DumpEntry& entry) const
{
    entry.Set("upper", Show_UpperRegion ? Get_StatusText() : String());
    DumpEntry middle = entry.SetArray("middle");
    if (Show_MiddleRegion)
    {
        // A copy of the owed count keeps the dump from changing later layouts.
        int owed = NoOfThirdBarcketsToBePrintedAfterNOUO;
        ForEachPiece(owed,
                     [&](int, const Piece& piece, int)
                     {
                         // Each piece becomes one entry of text, size and height, in the order of
                         // the expression. A hidden region gives an empty text, or an empty array
                         // for the middle.
                         DumpEntry triple = middle.AppendArray();
                         triple.Append(piece.text);
                         triple.Append(piece.size);
                         triple.Append(piece.y);
                     });
    }
    entry.Set("lower", Show_LowerRegion ? Get_ResultText() : String());
}
