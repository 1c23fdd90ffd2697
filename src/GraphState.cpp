/*
 * Turns the graph calculator's state into a line-based text file and back. Saving builds the whole
 * text with To_Text and then writes it; loading reads the bytes and gives them to From_Text, which
 * checks the header and passes the remaining lines to ReadLine one at a time. The line readers
 * share one Fields cursor per line, so they have to take the fields in the order in which To_Text
 * writes them. Parsing fills a state of its own, which reaches the caller after the last check. A
 * change to a word, a range or the field order has to be made on both the writing and the reading
 * side.
 */
#include "GraphState.h"

#include "Calc.h"

#include <osp/App.h>
#include <osp/Io.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>

using namespace Osp::Base;
using Osp::Graphics::Color;

namespace
{

const char* const HEADER = "tallix-graph";
// Whole-number form of the viewport's limit: Number deduces one type from the value and both
// bounds, so the bounds for the long long centres must be long long too.
constexpr long long ORIGIN_LIMIT = static_cast<long long>(GraphViewport::ORIGIN_LIMIT);
constexpr int MAX_PAPER_SIDE = 100000;
const char* const HEX_DIGITS = "0123456789abcdef";

// ReadLine compares against these same words, so a new system needs a branch there as well. "none"
// is accepted on the "shown" line but not on a "view" line.
const char* SystemName(GraphViewport::CoordinateSystem system)
{
    switch (system)
    {
    case GraphViewport::CoordinateSystem_Cartesian:
        return "cartesian";
    case GraphViewport::CoordinateSystem_Polar:
        return "polar";
    default:
        return "none";
    }
}

// Gives two lower-case digits per byte, high half first: the byte 0x3f becomes "3f". The loop
// variable is unsigned because a negative char would index before the start of HEX_DIGITS.
std::string Hex(const std::string& bytes)
{
    std::string text;
    for (unsigned char b : bytes)
    {
        text += HEX_DIGITS[b >> 4];
        text += HEX_DIGITS[b & 15];
    }
    return text;
}

// Reverse of Hex, and as strict: an odd length, an upper-case digit or any other character fails.
// On a bad digit, bytes keeps what was decoded up to there, so callers must ignore it after false.
bool FromHex(const std::string& text, std::string& bytes)
{
    auto digit = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2)
    {
        int high = digit(text[i]);
        int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

// The display's text on one line: line breaks and other control characters become blanks.
std::string OneLine(std::string text)
{
    // The cast keeps bytes from 0x80 up, such as those of UTF-8 text, out of the test; as negative
    // chars they would count as below 0x20 and be blanked.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return text;
}

// Reads the blank-separated fields of a line one by one, each a whole number or a word.
class Fields
{
public:
    // Keeps a reference to the line, not a copy, so the string must outlive this object and must
    // not be a temporary.
    explicit Fields(const std::string& line) : line_(line) {}

    // Skips any number of blanks, then takes everything up to the next blank and leaves the cursor
    // on that blank. At the end of the line the word is empty and the result false.
    bool Word(std::string& word)
    {
        while (at_ < line_.size() && line_[at_] == ' ')
            ++at_;
        size_t end = line_.find(' ', at_);
        if (end == std::string::npos)
            end = line_.size();
        word = line_.substr(at_, end - at_);
        at_ = end;
        return !word.empty();
    }
    // The whole word must be the number, so "12x" fails although from_chars reads the 12. A number
    // that parses but lies outside low to high has already been stored in value when this returns
    // false.
    template <typename Integer> bool Number(Integer& value, Integer low, Integer high)
    {
        std::string word;
        if (!Word(word))
            return false;
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        return error == std::errc() && end == word.data() + word.size() && value >= low && value <= high;
    }
    // The comparisons are written so that a NaN fails them and is refused like a value out of
    // range.
    bool Real(double& value, double low, double high)
    {
        std::string word;
        return Word(word) && !IsFailed(Double::Parse(String(word.c_str()), value)) && value >= low &&
               value <= high;
    }
    // The rest of the line after one blank.
    std::string Rest() const { return at_ + 1 < line_.size() ? line_.substr(at_ + 1) : std::string(); }
    // Consumes a word if there is one, so it belongs last in a chain of reads. Trailing blanks
    // still count as the end.
    bool AtEnd()
    {
        std::string word;
        return !Word(word);
    }

private:
    const std::string& line_;
    size_t at_ = 0;
};

// Sets the origin and zoom but neither the size nor the system: the size comes from the "paper"
// line and the system from Initial. The "paper" and "view" lines may therefore come in either
// order.
bool ReadView(Fields& fields, long long originLimit, GraphViewport& view)
{
    return fields.Number(view.center_x, -originLimit, originLimit) &&
           fields.Number(view.center_y, -originLimit, originLimit) &&
           fields.Real(view.zoom, GraphViewport::MIN_ZOOM, GraphViewport::MAX_ZOOM) && fields.AtEnd();
}

// The fields are red, green, blue, alpha and the draw flag: "0 0 255 255 1" is an opaque blue that
// is drawn. The slot is assigned after the whole line has passed, so a bad line leaves it
// unchanged.
bool ReadSlot(Fields& fields, GraphState::Slot& slot)
{
    int rgba[4] = {};
    int draw = 0;
    for (int& component : rgba)
        if (!fields.Number(component, 0, 255))
            return false;
    if (!fields.Number(draw, 0, 1) || !fields.AtEnd())
        return false;
    slot.LineColor = Color(static_cast<byte>(rgba[0]), static_cast<byte>(rgba[1]), static_cast<byte>(rgba[2]),
                           static_cast<byte>(rgba[3]));
    slot.Draw = draw == 1;
    return true;
}

bool ReadEquation(Fields& fields, GraphState::Equation& equation)
{
    std::string hex;
    // The bounds are the first and last enumerators of each setting, so they depend on the order
    // in which Calc declares them.
    if (!fields.Number(equation.CalculatorMode, static_cast<int>(Calc::CALCULATOR_MODE_CHAIN),
                       static_cast<int>(Calc::CALCULATOR_MODE_RPN)) ||
        !fields.Number(equation.DAL, static_cast<int>(Calc::DAL_ON), static_cast<int>(Calc::DAL_OFF)) ||
        !fields.Number(equation.AngleUnit, static_cast<int>(Calc::AngleUnit_DEGREE),
                       static_cast<int>(Calc::AngleUnit_GRAD)) ||
        !fields.Word(hex) || !FromHex(hex, equation.Snapshot))
        return false;
    equation.Text = fields.Rest();
    // The engine is a throwaway: loading the equation here rejects a snapshot that decodes as hex
    // but cannot be plotted, while the file is still being judged.
    Calc engine;
    return GraphState::Load(equation, engine);
}

// Reads one line after the header into the state; `seen` counts the lines of each kind.
bool ReadLine(const std::string& line, GraphState& state, int (&seen)[5], std::string& reason)
{
    enum
    {
        PAPER,
        SHOWN,
        CARTESIAN,
        POLAR,
        SLOT
    };
    Fields fields(line);
    std::string keyword;
    fields.Word(keyword);
    bool ok = false;
    if (keyword == "paper")
    {
        int width = 0;
        int height = 0;
        // The count goes up before anything else is tested, so a second "paper" line fails
        // whatever it holds. "shown" and the two "view" lines work the same way.
        ok = ++seen[PAPER] == 1 && fields.Number(width, 1, MAX_PAPER_SIDE) &&
             fields.Number(height, 1, MAX_PAPER_SIDE) && fields.AtEnd();
        for (GraphViewport* view : {&state.Cartesian, &state.Polar})
        {
            view->width = width;
            view->height = height;
        }
    }
    else if (keyword == "shown")
    {
        std::string system;
        ok = ++seen[SHOWN] == 1 && fields.Word(system) && fields.AtEnd();
        state.Shown = system == "cartesian" ? GraphViewport::CoordinateSystem_Cartesian
                      : system == "polar"   ? GraphViewport::CoordinateSystem_Polar
                                            : GraphViewport::CoordinateSystem_Nothing;
        // An unknown word was mapped to CoordinateSystem_Nothing above, so that value is accepted
        // only when the word really was "none".
        ok = ok && (state.Shown != GraphViewport::CoordinateSystem_Nothing || system == "none");
    }
    else if (keyword == "view")
    {
        std::string system;
        fields.Word(system);
        if (system == "cartesian")
            ok = ++seen[CARTESIAN] == 1 && ReadView(fields, ORIGIN_LIMIT, state.Cartesian);
        else if (system == "polar")
            ok = ++seen[POLAR] == 1 && ReadView(fields, GraphViewport::POLAR_ORIGIN_LIMIT, state.Polar);
    }
    else if (keyword == "slot")
    {
        int number = 0;
        ok = fields.Number(number, seen[SLOT] + 1, seen[SLOT] + 1) &&
             ReadSlot(fields, state.Slots[seen[SLOT]]);
        ++seen[SLOT];
    }
    else if (keyword == "equation")
    {
        int number = 0;
        const int count = static_cast<int>(state.Equations.size());
        GraphState::Equation equation;
        // Equations must be numbered 1, 2, 3 without gaps: with two already read, the next line
        // has to say 3. The count is tested first, so a line beyond the last slot is refused
        // before its snapshot is loaded.
        ok = count < GraphState::SLOTS && fields.Number(number, count + 1, count + 1) &&
             ReadEquation(fields, equation);
        state.Equations.push_back(equation);
    }
    // A blank line or an unknown keyword matches no branch and ends here too. The quoted part is
    // cut to 80 bytes because an equation line can carry a long snapshot.
    if (!ok)
        reason = "the line \"" + line.substr(0, 80) + "\" is out of place or out of range";
    return ok;
}

// Keeps the bytes of a file that makes no sense to this program beside it, for a newer program or a
// person to look at, and removes it.
void Set_Aside(const std::string& reason, const std::string& bytes)
{
    Osp::Io::File aside;
    String path(GraphState::UnreadableFilePath);
    result moved = aside.Construct(path, String("w"), true);
    // Each step runs only if the one before it succeeded, so the original is removed only once its
    // bytes have been written and closed under the other name.
    if (!IsFailed(moved))
        moved = aside.Write(bytes.data(), static_cast<int>(bytes.size()));
    if (!IsFailed(moved))
        moved = aside.CloseInPlace();
    if (!IsFailed(moved))
        Osp::Io::File::Remove(String(GraphState::FilePath));
    AppLogException(
        "the graph state file %s cannot be read (%s): the graph calculator starts empty; the file "
        "%s %s",
        GraphState::FilePath, reason.c_str(),
        IsFailed(moved) ? "stays, as it cannot be moved to" : "was moved to", GraphState::UnreadableFilePath);
}

} // namespace

GraphState GraphState::Initial(int Width, int Height)
{
    // Shown and Equations keep their member defaults, nothing shown and no equations. Reset does
    // not touch the system, so each view is given its own here; To_Text and From_Text rely on
    // that.
    GraphState state;
    state.Cartesian.Reset(Width, Height);
    state.Cartesian.system = GraphViewport::CoordinateSystem_Cartesian;
    state.Polar.Reset(Width, Height);
    state.Polar.system = GraphViewport::CoordinateSystem_Polar;
    for (Slot& slot : state.Slots)
        slot = Slot{Color::COLOR_BLUE, true};
    return state;
}

bool GraphState::Load(const Equation& From, Calc& Engine)
{
    String error;
    // The engine is changed before the snapshot is checked, so after false it already has the new
    // type and settings and must not be used as if it held the equation.
    Engine.Change_CalculatorType(Calc::CalculatorType_GraphCalculator, error);
    Engine.current_CalculatorMode = static_cast<byte>(From.CalculatorMode);
    Engine.current_DAL = static_cast<byte>(From.DAL);
    Engine.current_AngleUnit = static_cast<byte>(From.AngleUnit);
    ByteBuffer buffer;
    if (From.Snapshot.empty() || IsFailed(buffer.Construct(static_cast<int>(From.Snapshot.size()))))
        return false;
    buffer.SetArray(reinterpret_cast<const byte*>(From.Snapshot.data()), 0,
                    static_cast<int>(From.Snapshot.size()));
    return Engine.Load_FromByteBuffer(buffer) && Engine.IsExpressionReadyForExecution();
}

std::string GraphState::To_Text() const
{
    std::ostringstream out;
    out << HEADER << ' ' << VERSION << '\n';
    // The size is taken from the Cartesian view alone and read back into both, so the two views
    // must have the same size when they are saved.
    out << "paper " << Cartesian.width << ' ' << Cartesian.height << '\n';
    out << "shown " << SystemName(Shown) << '\n';
    // The line is named after the view's own system field, not after the member it sits in. A view
    // whose system was never set would be written as "view none", which ReadLine refuses.
    for (const GraphViewport* view : {&Cartesian, &Polar})
        out << "view " << SystemName(view->system) << ' ' << view->center_x << ' ' << view->center_y << ' '
            << Double::ToString(view->zoom).ToUtf8() << '\n';
    for (int i = 0; i < SLOTS; ++i)
    {
        const Color& c = Slots[i].LineColor;
        out << "slot " << i + 1 << ' ' << int(c.GetRed()) << ' ' << int(c.GetGreen()) << ' '
            << int(c.GetBlue()) << ' ' << int(c.GetAlpha()) << ' ' << (Slots[i].Draw ? 1 : 0) << '\n';
    }
    for (size_t i = 0; i < Equations.size(); ++i)
    {
        const Equation& e = Equations[i];
        out << "equation " << i + 1 << ' ' << e.CalculatorMode << ' ' << e.DAL << ' ' << e.AngleUnit << ' '
            << Hex(e.Snapshot) << ' ' << OneLine(e.Text) << '\n';
    }
    return out.str();
}

bool GraphState::From_Text(const std::string& Text, GraphState& Into, std::string& Reason)
{
    std::istringstream in(Text);
    std::string first;
    std::getline(in, first);
    Fields header(first);
    std::string name;
    int version = 0;
    // A version below 1 is a malformed header. With VERSION at 1, any other number that passes is
    // larger, which is why the next message can say "newer".
    if (!header.Word(name) || name != HEADER || !header.Number(version, 1, 1 << 30) || !header.AtEnd())
    {
        Reason = "it does not begin with \"" + std::string(HEADER) + " <version>\"";
        return false;
    }
    if (version != VERSION)
    {
        Reason = "it is of version " + std::to_string(version) + ", newer than this program's " +
                 std::to_string(VERSION);
        return false;
    }
    // The zero size is a placeholder that the required "paper" line replaces; what matters from
    // Initial is the system of each view.
    GraphState state = Initial(0, 0);
    int seen[5] = {};
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!ReadLine(line, state, seen, Reason))
            return false;
    }
    // The first four counters are paper, shown, cartesian and polar, in the order of the enum in
    // ReadLine. Repeats were refused there, so a count other than 1 here means the line never
    // came.
    for (int count : {seen[0], seen[1], seen[2], seen[3]})
        if (count != 1)
        {
            Reason = "it lacks a line of the paper, the shown system or a view";
            return false;
        }
    if (seen[4] != SLOTS)
    {
        Reason = "it does not hold the six slots";
        return false;
    }
    Into = state;
    return true;
}

GraphState::ReadResult GraphState::Read(GraphState& Into)
{
    std::string real;
    result found = Osp::Io::ToRealPath(String(FilePath), real);
    std::string bytes;
    // Both steps share one result, so a missing file is recognised below whichever of the two
    // reports it.
    if (!IsFailed(found))
        found = Osp::Io::ReadRegularFile(real, MAX_FILE_BYTES, bytes);
    if (found == E_FILE_NOT_FOUND)
    {
        AppLog("no graph state file %s: the graph calculator starts empty", FilePath);
        return Read_Missing;
    }
    // A file whose bytes could not be fetched stays where it is; Set_Aside is for one that was
    // read but whose text was rejected.
    if (IsFailed(found))
    {
        AppLogException("the graph state file %s cannot be read (%s): the graph calculator starts empty",
                        FilePath, GetErrorMessage(found));
        return Read_Unreadable;
    }
    std::string reason;
    if (From_Text(bytes, Into, reason))
        return Read_Loaded;
    Set_Aside(reason, bytes);
    return Read_Unreadable;
}

bool GraphState::Write(const GraphState& State)
{
    const std::string text = State.To_Text();
    Osp::Io::File file;
    result written = file.Construct(String(FilePath), String("w"), true);
    if (!IsFailed(written))
        written = file.Write(text.data(), static_cast<int>(text.size()));
    // Closing counts as part of the write: a failure there makes the whole save fail.
    if (!IsFailed(written))
        written = file.Close();
    // Reports success as well as failure, so it has to stay ahead of the early return.
    Osp::App::ReportSaveResult(String("the graphs were not saved"), written);
    if (IsFailed(written))
    {
        AppLogException("Error........ writing the graph state file %s: %s", FilePath,
                        GetErrorMessage(written));
        return false;
    }
    return true;
}
