/*
 * Holds the tables of calculator keys and turns each entry into two PNG files. GenerateKeypad and
 * GenerateOperatorStrip walk their table and pass each face to SaveFace, which draws it with
 * DrawKeyFace on a fresh Picture and hands that to Output. Each group has its own picture size,
 * gap, folder and file name pattern. The tables decide both the look and the file names, so
 * changing an image name or an id renames the generated files.
 */
#include "Keys.h"

#include "KeyFace.h"

#include <string>
#include <vector>

namespace resgen
{

namespace
{

// Picture sizes in pixels and the gap around the key body. DrawKeyFace derives the corner radius,
// the lamp and the symbol's room from them: a strip key leaves 96 - 4 - 12 = 80 units of width for
// its symbol.
constexpr int kKeypadWidth = 120;
constexpr int kKeypadHeight = 80;
constexpr double kKeypadGap = 3;
constexpr int kStripWidth = 96;
constexpr int kStripHeight = 81;
constexpr double kStripGap = 2;

// Each theme lists the top and bottom colours of the body and then the symbol colour. The pressed
// look is computed from the same three values, so a theme needs no separate pressed colours.
const KeyTheme kDigit{Hex(0x4A5059), Hex(0x3A3F46), Hex(0xFFFFFF)};
const KeyTheme kOperator{Hex(0x5A6370), Hex(0x49515C), Hex(0xFFB74D)};
const KeyTheme kEquals{Hex(0xFFA726), Hex(0xF57C00), Hex(0xFFFFFF)};
const KeyTheme kClear{Hex(0xE0554D), Hex(0xC23B33), Hex(0xFFFFFF)};
const KeyTheme kMemory{Hex(0x3D6A99), Hex(0x2D5580), Hex(0xFFFFFF)};
const KeyTheme kGraph{Hex(0x2F7D6D), Hex(0x246357), Hex(0xFFFFFF)};

const KeyTheme kPower{Hex(0x3B4A63), Hex(0x2E3A4F), Hex(0xFFFFFF)};
const KeyTheme kLog{Hex(0x2F5753), Hex(0x244440), Hex(0xFFFFFF)};
const KeyTheme kTrig{Hex(0x4B3C66), Hex(0x3B2F52), Hex(0xFFFFFF)};
const KeyTheme kMisc{Hex(0x3D4249), Hex(0x30343A), Hex(0xFFFFFF)};
const KeyTheme kConstant{Hex(0x5E4A2E), Hex(0x4A3923), Hex(0xFFE0B2)};
// The white text shows only while the toggle is off; DrawKeyFace replaces it with amber when lit
// and tints the body towards kAccent.
const KeyTheme kToggle{Hex(0x2E3238), Hex(0x24272C), Hex(0xFFFFFF)};
const KeyTheme kBoolean{Hex(0x2D5580), Hex(0x23456A), Hex(0xFFFFFF)};

// Base symbol sizes. Entries depart from them to suit their text: the five letters of ENTER use
// 24, while a lone plus sign uses 42.
constexpr double kDigitSize = 38;
constexpr double kKeySize = 32;
constexpr double kStripSize = 28;

// A keypad picture: the file name stem and its face.
struct KeypadKey
{
    // Goes into the file name unchanged, so "+" yields "+_normal.png" and "+_pressed.png". It must
    // be unique in the table, or the later entry overwrites the earlier one's files.
    std::string image;
    KeyFace face;
};

// Built on the first call and then shared by reference. The entries copy the theme constants
// above, so the first call must come after those are initialised.
const std::vector<KeypadKey>& KeypadKeys()
{
    static const std::vector<KeypadKey> keys = {
        {"0", {kDigit, {Text("0")}, "", kDigitSize}},
        {"1", {kDigit, {Text("1")}, "", kDigitSize}},
        {"2", {kDigit, {Text("2")}, "", kDigitSize}},
        {"3", {kDigit, {Text("3")}, "", kDigitSize}},
        {"4", {kDigit, {Text("4")}, "", kDigitSize}},
        {"5", {kDigit, {Text("5")}, "", kDigitSize}},
        {"6", {kDigit, {Text("6")}, "", kDigitSize}},
        {"7", {kDigit, {Text("7")}, "", kDigitSize}},
        {"8", {kDigit, {Text("8")}, "", kDigitSize}},
        {"9", {kDigit, {Text("9")}, "", kDigitSize}},
        {"point", {kDigit, {Text(".", FontStyle::Bold)}, "", 44}},
        {"sign", {kDigit, {Text("+/\u2212")}, "", 30}},
        {"+", {kOperator, {Text("+")}, "", 42}},
        {"-", {kOperator, {Text("\u2212")}, "", 42}},
        {"x", {kOperator, {Text("\u00D7")}, "", 42}},
        {"division", {kOperator, {Text("\u00F7")}, "", 42}},
        {"=", {kEquals, {Text("=", FontStyle::Bold)}, "", 42}},
        {"Enter", {kEquals, {Text("ENTER", FontStyle::Bold)}, "", 24}},
        {"clear", {kClear, {Text("C", FontStyle::Bold)}, "hold: AC", kKeySize}},
        {"MS", {kMemory, {Text("MS")}, "store", kKeySize}},
        {"MSOption", {kMemory, {Text("MS \u25BE")}, "store", kKeySize}},
        {"MemoryOption", {kMemory, {Text("M \u25BE")}, "M+ M\u2212 MR MC", kKeySize}},
        {"varX", {kGraph, {Var("x")}, "", 40}},
        {"SaveEquation", {kGraph, {Text("+ "), Var("y"), Text("=")}, "save equation", 30}},
        {"ShowEquList", {kEquals, {Var("y"), Text("=")}, "equation list", 32}},
    };
    return keys;
}

// An operator strip button: its action id and its face.
struct StripKey
{
    // Becomes the file name stem, as in "1000.png" and "1000_Focused.png", and is also what
    // IsToggle tests.
    int id;
    KeyFace face;
};

const std::vector<StripKey>& StripKeys()
{
    static const std::vector<StripKey> keys = {
        {1000, {kPower, {Var("x"), Sup("2")}, "", kStripSize + 2}},
        {1001, {kPower, {Var("x"), Sup("3")}, "", kStripSize + 2}},
        {1002, {kPower, {Var("x"), Sup("y", FontStyle::Italic)}, "", kStripSize + 2}},
        {1003, {kPower, {Root("", "x")}, "", kStripSize + 2}},
        {1004, {kPower, {Root("3", "x")}, "", kStripSize + 2}},
        {1005, {kPower, {Root("y", "x")}, "", kStripSize + 2}},
        {1006, {kMisc, {Text("mod")}, "", kStripSize}},
        {1007, {kLog, {Text("EXP")}, "\u00D710\u207F", kStripSize - 2}},
        {1008, {kLog, {Text("log")}, "", kStripSize}},
        {1009, {kLog, {Text("ln")}, "", kStripSize}},
        {1010, {kLog, {Text("10"), Sup("x", FontStyle::Italic)}, "", kStripSize}},
        {1011, {kLog, {Var("e"), Sup("x", FontStyle::Italic)}, "", kStripSize + 2}},
        {1012, {kPower, {Text("1/"), Var("x")}, "", kStripSize}},
        {1013, {kMisc, {Var("n"), Text("!")}, "", kStripSize + 2}},
        {1014, {kMisc, {Text("%")}, "", kStripSize + 2}},
        {1015, {kConstant, {Text("\u03C0")}, "", kStripSize + 6}},
        {1016, {kMisc, {Text("(")}, "", kStripSize + 4}},
        {1017, {kMisc, {Text(")")}, "", kStripSize + 4}},
        {1018,
         {kMisc, {Sup("n", FontStyle::Italic), Text("P"), Sub("r", FontStyle::Italic)}, "", kStripSize + 2}},
        {1019,
         {kMisc, {Sup("n", FontStyle::Italic), Text("C"), Sub("r", FontStyle::Italic)}, "", kStripSize + 2}},
        {1020, {kToggle, {Text("INV", FontStyle::Bold)}, "", kStripSize - 4}},
        {1021, {kToggle, {Text("HYP", FontStyle::Bold)}, "", kStripSize - 4}},
        {1022, {kTrig, {Text("sin")}, "", kStripSize}},
        {1023, {kTrig, {Text("cos")}, "", kStripSize}},
        {1024, {kTrig, {Text("tan")}, "", kStripSize}},
        {1025, {kConstant, {Var("e")}, "", kStripSize + 6}},
        {1026, {kTrig, {Text("DRG \u25B8")}, "angle unit", kStripSize - 6}},
        {1027, {kBoolean, {Text("AND")}, "", kStripSize - 4}},
        {1028, {kBoolean, {Text("XOR")}, "", kStripSize - 4}},
        {1029, {kBoolean, {Text("NOR")}, "", kStripSize - 4}},
        {1030, {kBoolean, {Text("NOT")}, "", kStripSize - 4}},
        {1031, {kBoolean, {Text("NAND")}, "", kStripSize - 4}},
        {1032, {kBoolean, {Text("OR")}, "", kStripSize - 4}},
        {1033, {kDigit, {Text("A")}, "", kStripSize + 4}},
        {1034, {kDigit, {Text("B")}, "", kStripSize + 4}},
        {1035, {kDigit, {Text("C")}, "", kStripSize + 4}},
        {1036, {kDigit, {Text("D")}, "", kStripSize + 4}},
        {1037, {kDigit, {Text("E")}, "", kStripSize + 4}},
        {1038, {kDigit, {Text("F")}, "", kStripSize + 4}},
        {1039, {kBoolean, {Text("B36")}, "base", kStripSize - 4}},
        {1040, {kLog, {Text("|"), Var("z"), Text("|")}, "magnitude", kStripSize}},
        {1041, {kLog, {Text("arg")}, "phase", kStripSize - 2}},
        {1042, {kLog, {Text("norm")}, "", kStripSize - 4}},
        {1043, {kLog, {Text("conj")}, "", kStripSize - 4}},
        {1044, {kPower, {Text("adj")}, "", kStripSize - 2}},
        {1045, {kPower, {Var("A"), Sup("T", FontStyle::Italic)}, "", kStripSize}},
        {1046, {kPower, {Text("det")}, "", kStripSize - 2}},
        {1047, {kPower, {Text("tr")}, "", kStripSize - 2}},
        {1048, {kPower, {Text("rank")}, "", kStripSize - 4}},
        {1049, {kPower, {Var("A"), Sup("\u22121")}, "", kStripSize}},
        {1050, {kMisc, {Text("LU")}, "", kStripSize - 4}},
        {1051, {kMisc, {Text("Chol")}, "", kStripSize - 4}},
        {1052, {kMisc, {Text("QR")}, "", kStripSize - 4}},
        {1053, {kMisc, {Text("SVD")}, "", kStripSize - 4}},
        {1054, {kMisc, {Text("EIG")}, "", kStripSize - 4}},
    };
    return keys;
}

// The ids of INV and HYP in the table above. Renumbering those entries means changing this test
// too, or they would be drawn as plain keys without a lamp.
bool IsToggle(int id)
{
    return id == 1020 || id == 1021;
}

// Draws one face and writes it. Any write failure is kept in out, so there is nothing to return;
// after a failure later faces are still drawn but Output no longer writes them.
void SaveFace(Output& out, const KeyFace& face, KeyState state, int width, int height, double gap,
              const std::string& path)
{
    Picture picture(width, height);
    DrawKeyFace(picture, face, state, gap);
    out.Png(picture, path);
}

} // namespace

void GenerateKeypad(Output& out)
{
    const std::string folder = "480x800/ButtonArray/";
    for (const KeypadKey& key : KeypadKeys())
    {
        // Both states come from the same face, with the same size and gap, so the key body stays
        // in place when the two pictures are swapped.
        SaveFace(out, key.face, KeyState::Normal, kKeypadWidth, kKeypadHeight, kKeypadGap,
                 folder + key.image + "_normal.png");
        SaveFace(out, key.face, KeyState::Pressed, kKeypadWidth, kKeypadHeight, kKeypadGap,
                 folder + key.image + "_pressed.png");
    }
    // One disabled picture serves the whole keypad, since DrawDisabledFace shows no symbol and
    // takes no theme.
    Picture disabled(kKeypadWidth, kKeypadHeight);
    DrawDisabledFace(disabled, kKeypadGap);
    out.Png(disabled, folder + "DisabledButton.png");
}

void GenerateOperatorStrip(Output& out)
{
    const std::string folder = "Images/SpecialOperators/";
    for (const StripKey& key : StripKeys())
    {
        const std::string stem = folder + std::to_string(key.id);
        const bool toggle = IsToggle(key.id);
        // Toggles have no pressed picture. Their two files hold the off and on states instead:
        // 1020.png is INV with a dark lamp, 1020_Focused.png is INV with a glowing one, while
        // 1022_Focused.png is sin pressed down.
        SaveFace(out, key.face, toggle ? KeyState::Unlit : KeyState::Normal, kStripWidth, kStripHeight,
                 kStripGap, stem + ".png");
        SaveFace(out, key.face, toggle ? KeyState::Lit : KeyState::Pressed, kStripWidth, kStripHeight,
                 kStripGap, stem + "_Focused.png");
    }
    // A key body with neither symbol nor caption, in the same size as the other strip keys. It has
    // no pressed counterpart.
    SaveFace(out, KeyFace{kMisc, {}, "", kStripSize}, KeyState::Normal, kStripWidth, kStripHeight, kStripGap,
             folder + "Blank.png");
}

} // namespace resgen
