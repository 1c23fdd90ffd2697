// The headless script language: one command per line, parsed before anything runs.
#pragma once

#include <osp/Ui.h>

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
    Clipboard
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
};

// Turns script lines into commands; blank lines and lines starting with # are skipped. On the first
// malformed line returns false with error "script line N: problem: text".
bool ParseScript(const std::vector<std::string>& lines, std::vector<ScriptCommand>& commands,
                 std::string& error);

} // namespace Hosts
} // namespace Osp
