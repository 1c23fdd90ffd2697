#pragma once

#include "GraphViewport.h"

#include <osp/Base.h>
#include <osp/Graphics.h>

#include <string>
#include <vector>

class Calc;

// What the graph calculator keeps between runs, and its file in the data folder: the equations,
// the line colour and draw flag of each of the six slots, the view of each coordinate system and
// the system shown last.
class GraphState
{
public:
    static constexpr char FilePath[] = "/Home/GraphState.txt";
    // Where a file that cannot be read is moved, so that the next save does not destroy it.
    static constexpr char UnreadableFilePath[] = "/Home/GraphState.unreadable.txt";
    static constexpr int VERSION = 1;
    static constexpr int SLOTS = 6;
    static constexpr long long MAX_FILE_BYTES = 64 * 1024;

    // One equation: its expression snapshot (the history file's format) and its engine's settings.
    struct Equation
    {
        std::string Snapshot;
        int CalculatorMode = 0;
        int DAL = 0;
        int AngleUnit = 0;
        // The equation as the display writes it, for people reading the file; never read back.
        std::string Text;
    };
    struct Slot
    {
        Osp::Graphics::Color LineColor;
        bool Draw = true;
    };
    // The state of a new run: no equations, blue drawn slots, both systems at the initial view of a
    // paper of the size.
    static GraphState Initial(int PaperWidth, int PaperHeight);

    // Makes the engine a graph engine holding the equation with its settings; false when the
    // snapshot cannot be read or is no equation that can be plotted.
    static bool Load(const Equation& From, Calc& Engine);

    std::string To_Text() const;
    // The state the text describes; false with the reason for a text that is not of this version or
    // holds anything out of place or out of range.
    static bool From_Text(const std::string& Text, GraphState& Into, std::string& Reason);

    // Outcome of reading the file.
    enum ReadResult
    {
        Read_Loaded,
        Read_Missing,
        Read_Unreadable
    };
    // Reads the file into Into (left as it was unless loaded); an unreadable file is logged and moved
    // to UnreadableFilePath.
    static ReadResult Read(GraphState& Into);
    // Writes the file whole or not at all; false (logged) when that fails.
    static bool Write(const GraphState& State);

    // The system shown last, and the views of both, on a paper of the same size.
    GraphViewport::CoordinateSystem Shown = GraphViewport::CoordinateSystem_Nothing;
    GraphViewport Cartesian;
    GraphViewport Polar;
    Slot Slots[SLOTS];
    std::vector<Equation> Equations;
};
