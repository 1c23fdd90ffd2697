// The headless script language: one command per line, parsed before anything runs.
#pragma once

#include <osp/Ui.h>

#include <cstddef>
#include <string>
#include <vector>

namespace Osp
{
namespace Hosts
{

enum class CommandKind
{
    Tap,
    LongPress,
    DoubleTap,
    Press,
    Move,
    Release,
    Key,
    KeyDown,
    KeyUp,
    Wait,
    Answer,
    Text,
    Rotate,
    Shot,
    Dump,
    Quit,
    Wheel,
    Edit,
    Clipboard,
    Keys
};

// One parsed script line.
struct ScriptCommand
{
    CommandKind kind = CommandKind::Dump;
    int line = 0;
    std::string source;
    int x = 0;
    int y = 0;
    long long milliseconds = 0;
    Ui::KeyCode key = Ui::KEY_INVALID;
    int answer = 0;
    // Wheel notches (positive: down the page).
    int steps = 0;
    Ui::EditCommand edit = Ui::EDIT_COMMAND_COPY;
    Ui::OrientationStatus orientation = Ui::ORIENTATION_STATUS_PORTRAIT;
    std::string argument;
    // The keyboard keys of a keys line, in order.
    std::vector<Ui::KeyStroke> strokes;
};

// Turns script lines into commands; blank lines and lines starting with # are skipped. On the first
// malformed line returns false with error "script line N: problem: text".
bool ParseScript(const std::vector<std::string>& lines, std::vector<ScriptCommand>& commands,
                 std::string& error);

// The bounds of a script: its longest line and its whole length.
constexpr size_t SCRIPT_LINE_MAX_BYTES = size_t(1) << 20;
constexpr size_t SCRIPT_MAX_BYTES = size_t(64) << 20;
// Names and lines quoted in messages are cut to about this many bytes.
constexpr size_t QUOTED_MAX_BYTES = 200;

// Splits a script's bytes into lines as they come, within its bounds.
class ScriptReader
{
public:
    explicit ScriptReader(size_t lineMaxBytes = SCRIPT_LINE_MAX_BYTES, size_t maxBytes = SCRIPT_MAX_BYTES);
    // Takes the next bytes; false once a bound is passed, with the reason in Error().
    bool Take(const char* bytes, size_t size);
    // The lines taken, the last one also without a line break.
    std::vector<std::string> Finish();
    const std::string& Error() const { return error_; }

private:
    size_t lineMaxBytes_;
    size_t maxBytes_;
    size_t total_ = 0;
    std::vector<std::string> lines_;
    std::string line_;
    std::string error_;
};

// Reads the script at the path, or standard input for "-". Only a regular file or a pipe is read
// (standard input may be anything); false with a one-line reason naming the script otherwise, when
// it cannot be read or when it passes a bound.
bool ReadScript(const std::string& path, std::vector<std::string>& lines, std::string& error);

// The text for a one-line message: cut at a character boundary to about QUOTED_MAX_BYTES, with "..."
// when it is longer, and every control character shown as "?".
std::string Quoted(const std::string& text);

} // namespace Hosts
} // namespace Osp
