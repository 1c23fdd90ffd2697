/*
 * Turns the text of a script into a list of commands, or into a one-line message saying why it
 * cannot. ReadScript picks the source, checks what kind of file it is and passes its bytes in
 * chunks to a ScriptReader, which cuts them into lines and enforces the size bounds. ParseScript
 * then trims each line, skips blanks and comments, and parses the rest; the word helpers throw
 * SyntaxError, which ParseScript catches and turns into a message with the line number. Both
 * functions set their output only on success, and text from the script or its path passes through
 * Quoted before it enters a message.
 */
#include "Script.h"

#include <osp/UiControls.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Osp
{
namespace Hosts
{

namespace
{

// Coordinates and wheel steps are checked against these limits as long long, so the later casts to
// int cannot change their value.
constexpr long long COORDINATE_LIMIT = 100000;
// One day in milliseconds: 86400000.
constexpr long long WAIT_LIMIT = 24LL * 60 * 60 * 1000;
constexpr long long WHEEL_LIMIT = 100;

// A malformed line: what is wrong with it.
struct SyntaxError
{
    std::string problem;
};

// Strips blanks at both ends and keeps those inside; a text of blanks alone gives an empty string.
std::string Trim(const std::string& text)
{
    // The blanks are those that split words, so a line of form feeds counts as empty.
    const char* const blanks = " \t\r\f\v";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Reads a decimal number that must fill the whole word and lie within low and high, both included.
// "what" names the argument in the messages.
long long Number(const std::string& word, long long low, long long high, const char* what)
{
    // strtoll would read an empty word as 0 and stop at its end, so the test below would accept
    // it.
    if (word.empty())
        throw SyntaxError{std::string("missing ") + what};
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise be taken for this word's.
    errno = 0;
    long long value = std::strtoll(word.c_str(), &end, 10);
    // "12x" stops at the x and "abc" at its first letter, so both leave end before the terminator.
    if (errno != 0 || *end != '\0')
        throw SyntaxError{std::string("bad ") + what + " \"" + word + "\""};
    if (value < low || value > high)
        throw SyntaxError{std::string(what) + " " + word + " is out of range"};
    return value;
}

// Compares whole components between slashes: "a/../b.png" is caught, while "a..b.png" is not.
bool HasParentStep(const std::string& path)
{
    std::istringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');)
        if (part == "..")
            return true;
    return false;
}

Ui::KeyCode KeyName(const std::string& word)
{
    if (word == "side-up")
        return Ui::KEY_SIDE_UP;
    if (word == "side-down")
        return Ui::KEY_SIDE_DOWN;
    throw SyntaxError{"unknown key \"" + word + "\" (side-up or side-down)"};
}

// "ctrl+shift+z": the modifiers, then the key's keysym name; a word of one character names the
// key that types it. "repeat+" marks the keyboard's auto-repeat.
Ui::KeyStroke KeyStrokeName(const std::string& word)
{
    Ui::KeyStroke stroke;
    std::string rest = word;
    // A plus that ends the word is the key itself, not a separator. "ctrl++" takes off "ctrl",
    // leaves "+" and stops, because nothing follows that plus. Modifiers may come in any order.
    for (size_t plus = rest.find('+'); plus != std::string::npos && plus + 1 < rest.size();
         plus = rest.find('+'))
    {
        std::string modifier = rest.substr(0, plus);
        if (modifier == "ctrl")
            stroke.ctrl = true;
        else if (modifier == "shift")
            stroke.shift = true;
        else if (modifier == "alt")
            stroke.alt = true;
        else if (modifier == "repeat")
            stroke.repeat = true;
        else
            throw SyntaxError{"unknown modifier \"" + modifier + "\" (ctrl, shift, alt or repeat)"};
        rest = rest.substr(plus + 1);
    }
    // A single character that is already a key name stays as it is; another one, such as "+", is
    // replaced by the name of the key that types it.
    if (rest.size() == 1 && !Ui::IsKeyName(rest))
        rest = Ui::KeyNameOfCharacter(static_cast<unsigned char>(rest[0]));
    // Also catches a character for which the lookup above gave no valid name.
    if (!Ui::IsKeyName(rest))
        throw SyntaxError{"unknown key \"" + rest +
                          "\" (an X keysym name such as a, plus, Return or Page_Down)"};
    stroke.name = rest;
    return stroke;
}

Ui::EditCommand EditName(const std::string& word)
{
    if (word == "copy")
        return Ui::EDIT_COMMAND_COPY;
    if (word == "copy-text")
        return Ui::EDIT_COMMAND_COPY_TEXT;
    if (word == "paste")
        return Ui::EDIT_COMMAND_PASTE;
    if (word == "save")
        return Ui::EDIT_COMMAND_SAVE;
    throw SyntaxError{"unknown edit key \"" + word + "\" (copy, copy-text, paste or save)"};
}

int AnswerName(const std::string& word)
{
    using namespace Ui::Controls;
    if (word == "yes")
        return MSGBOX_RESULT_YES;
    if (word == "no")
        return MSGBOX_RESULT_NO;
    if (word == "ok")
        return MSGBOX_RESULT_OK;
    if (word == "cancel")
        return MSGBOX_RESULT_CANCEL;
    throw SyntaxError{"unknown answer \"" + word + "\" (yes, no, ok or cancel)"};
}

// The typed text: \\n commits, \\e cancels, \\b deletes the character before the caret, \\\\ is a
// backslash.
std::string Unescape(const std::string& text)
{
    std::string typed;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            typed += text[i];
            continue;
        }
        // A backslash at the very end has no next character; the '\0' stands for that and falls to
        // the default case, which refuses it.
        char next = i + 1 < text.size() ? text[++i] : '\0';
        switch (next)
        {
        case 'n':
            typed += '\n';
            break;
        case 'e':
            typed += '\x1b';
            break;
        case 'b':
            typed += '\b';
            break;
        case '\\':
            typed += '\\';
            break;
        default:
            throw SyntaxError{"unknown escape in the text (\\n, \\e, \\b or \\\\)"};
        }
    }
    return typed;
}

// The rest of the line after the command's name, with the text escapes.
std::string TextArgument(const std::string& line, const std::string& name)
{
    // The line is trimmed, so the name is found at its start. Taking the raw rest rather than the
    // split words keeps the spaces inside the text. Trimming comes before unescaping, so a line
    // break written as an escape at the end survives.
    size_t start = line.find(name) + name.size();
    return Unescape(start < line.size() ? Trim(line.substr(start)) : std::string());
}

// The count includes the command's name: with 3, "tap 1" lacks an argument and "tap 1 2 3" is
// refused for its "3".
void ExpectWords(const std::vector<std::string>& words, size_t count)
{
    if (words.size() < count)
        throw SyntaxError{"missing argument"};
    if (words.size() > count)
        throw SyntaxError{"unexpected \"" + words[count] + "\""};
}

// Parses one trimmed line that holds at least one word, since words[0] is read unchecked;
// ParseScript skips empty lines first. Fields the command does not use keep their defaults.
ScriptCommand Parse(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    const std::string& name = words[0];
    ScriptCommand command;
    static const std::pair<const char*, CommandKind> pointed[] = {{"tap", CommandKind::Tap},
                                                                  {"longpress", CommandKind::LongPress},
                                                                  {"doubletap", CommandKind::DoubleTap},
                                                                  {"press", CommandKind::Press},
                                                                  {"move", CommandKind::Move},
                                                                  {"release", CommandKind::Release}};
    for (const auto& [word, kind] : pointed)
        if (name == word)
        {
            ExpectWords(words, 3);
            command.kind = kind;
            command.x = static_cast<int>(Number(words[1], -COORDINATE_LIMIT, COORDINATE_LIMIT, "x"));
            command.y = static_cast<int>(Number(words[2], -COORDINATE_LIMIT, COORDINATE_LIMIT, "y"));
            return command;
        }
    static const std::pair<const char*, CommandKind> keyed[] = {
        {"key", CommandKind::Key}, {"keydown", CommandKind::KeyDown}, {"keyup", CommandKind::KeyUp}};
    for (const auto& [word, kind] : keyed)
        if (name == word)
        {
            ExpectWords(words, 2);
            command.kind = kind;
            command.key = KeyName(words[1]);
            return command;
        }
    if (name == "keys")
    {
        // A keys line takes one or more strokes, so ExpectWords, which wants an exact count, does
        // not fit.
        if (words.size() < 2)
            throw SyntaxError{"missing key"};
        command.kind = CommandKind::Keys;
        for (size_t i = 1; i < words.size(); ++i)
            command.strokes.push_back(KeyStrokeName(words[i]));
    }
    else if (name == "wait")
    {
        ExpectWords(words, 2);
        command.kind = CommandKind::Wait;
        command.milliseconds = Number(words[1], 0, WAIT_LIMIT, "time");
    }
    else if (name == "answer")
    {
        ExpectWords(words, 2);
        command.kind = CommandKind::Answer;
        command.answer = AnswerName(words[1]);
    }
    else if (name == "text")
    {
        command.kind = CommandKind::Text;
        command.argument = TextArgument(line, name);
        // Unlike clipboard below, where an empty text is accepted and has its own meaning, typing
        // nothing is refused.
        if (command.argument.empty())
            throw SyntaxError{"missing text"};
    }
    else if (name == "clipboard")
    {
        command.kind = CommandKind::Clipboard;
        command.argument = TextArgument(line, name);
    }
    else if (name == "wheel")
    {
        ExpectWords(words, 4);
        command.kind = CommandKind::Wheel;
        command.x = static_cast<int>(Number(words[1], -COORDINATE_LIMIT, COORDINATE_LIMIT, "x"));
        command.y = static_cast<int>(Number(words[2], -COORDINATE_LIMIT, COORDINATE_LIMIT, "y"));
        command.steps = static_cast<int>(Number(words[3], -WHEEL_LIMIT, WHEEL_LIMIT, "steps"));
    }
    else if (name == "edit")
    {
        ExpectWords(words, 2);
        command.kind = CommandKind::Edit;
        command.edit = EditName(words[1]);
    }
    else if (name == "rotate")
    {
        ExpectWords(words, 2);
        command.kind = CommandKind::Rotate;
        if (words[1] == "portrait")
            command.orientation = Ui::ORIENTATION_STATUS_PORTRAIT;
        else if (words[1] == "landscape")
            command.orientation = Ui::ORIENTATION_STATUS_LANDSCAPE;
        else
            throw SyntaxError{"unknown orientation \"" + words[1] + "\" (portrait or landscape)"};
    }
    else if (name == "shot")
    {
        ExpectWords(words, 2);
        command.kind = CommandKind::Shot;
        command.argument = words[1];
        // Five bytes is the shortest name with something before the ending, as in "a.png". The
        // ending is compared with its case, so ".PNG" is refused.
        if (command.argument.size() < 5 || command.argument.substr(command.argument.size() - 4) != ".png")
            throw SyntaxError{"the picture's name must end in .png"};
        if (HasParentStep(command.argument))
            throw SyntaxError{"the picture's path must not contain a .. component"};
    }
    else if (name == "dump" || name == "quit")
    {
        ExpectWords(words, 1);
        command.kind = name == "dump" ? CommandKind::Dump : CommandKind::Quit;
    }
    else
        throw SyntaxError{"unknown command \"" + name + "\""};
    return command;
}

} // namespace

bool ParseScript(const std::vector<std::string>& lines, std::vector<ScriptCommand>& commands,
                 std::string& error)
{
    // Collected aside, so that a malformed line leaves the caller's commands untouched.
    std::vector<ScriptCommand> parsed;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = Trim(lines[i]);
        if (line.empty() || line[0] == '#')
            continue;
        try
        {
            ScriptCommand command = Parse(line);
            // Counts from 1 and includes skipped lines, so it matches what an editor shows.
            command.line = static_cast<int>(i + 1);
            command.source = line;
            parsed.push_back(std::move(command));
        }
        catch (const SyntaxError& syntax)
        {
            error =
                "script line " + std::to_string(i + 1) + ": " + Quoted(syntax.problem) + ": " + Quoted(line);
            return false;
        }
    }
    commands = std::move(parsed);
    return true;
}

namespace
{

// Whole mebibytes are shown as such, other sizes in bytes: 67108864 gives "64 MiB", 1000 gives
// "1000 bytes".
std::string Amount(size_t bytes)
{
    const size_t MIB = size_t(1) << 20;
    return bytes % MIB == 0 ? std::to_string(bytes / MIB) + " MiB" : std::to_string(bytes) + " bytes";
}

// Always returns false, so a caller can set the error and fail in one return statement.
bool Refuse(const std::string& path, const std::string& reason, std::string& error)
{
    error = "cannot read the script " + Quoted(path) + ": " + reason;
    return false;
}

// Reads the whole descriptor into the reader; false on a read error or a passed bound.
bool ReadAll(int fd, const std::string& path, std::vector<std::string>& lines, std::string& error)
{
    ScriptReader reader;
    std::vector<char> buffer(size_t(64) << 10);
    for (;;)
    {
        ssize_t n = read(fd, buffer.data(), buffer.size());
        // A signal interrupted the read before any data came; nothing is lost by trying again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Refuse(path, std::strerror(errno), error);
        if (n == 0)
            break;
        // Stops at the first passed bound, so an endless input is not read on.
        if (!reader.Take(buffer.data(), static_cast<size_t>(n)))
            return Refuse(path, reader.Error(), error);
    }
    lines = reader.Finish();
    return true;
}

} // namespace

ScriptReader::ScriptReader(size_t lineMaxBytes, size_t maxBytes)
    : lineMaxBytes_(lineMaxBytes), maxBytes_(maxBytes)
{
}

// A chunk may end anywhere, even inside a line: the unfinished part waits in line_ for the next
// call.
bool ScriptReader::Take(const char* bytes, size_t size)
{
    // An error is final: later bytes are refused and the first reason is kept.
    if (!error_.empty())
        return false;
    // total_ never exceeds maxBytes_, so this subtraction cannot wrap, whereas adding size to
    // total_ could. A chunk that would pass the bound is refused whole.
    if (size > maxBytes_ - total_)
    {
        error_ = "it is longer than " + Amount(maxBytes_);
        return false;
    }
    total_ += size;
    for (const char* end = bytes + size; bytes < end;)
    {
        const char* lineEnd =
            static_cast<const char*>(std::memchr(bytes, '\n', static_cast<size_t>(end - bytes)));
        const char* stop = lineEnd ? lineEnd : end;
        // Checked before appending, so line_ never outgrows its bound. With a bound of 4 and "ab"
        // held, "cde" is refused, as 3 is more than the 2 left. The line break does not count.
        if (static_cast<size_t>(stop - bytes) > lineMaxBytes_ - line_.size())
        {
            error_ = "line " + std::to_string(lines_.size() + 1) + " is longer than " + Amount(lineMaxBytes_);
            return false;
        }
        line_.append(bytes, stop);
        bytes = stop;
        if (lineEnd)
        {
            lines_.push_back(std::move(line_));
            // A moved-from string has no specified content, so it is emptied before the next line
            // starts.
            line_.clear();
            ++bytes;
        }
    }
    return true;
}

// Hands the lines over and so ends the reader's use. "a\nb" and "a\nb\n" both give two lines, as a
// final line break leaves line_ empty.
std::vector<std::string> ScriptReader::Finish()
{
    if (!line_.empty())
        lines_.push_back(std::move(line_));
    line_.clear();
    return std::move(lines_);
}

bool ReadScript(const std::string& path, std::vector<std::string>& lines, std::string& error)
{
    if (path == "-")
        return ReadAll(STDIN_FILENO, "from standard input", lines, error);
    if (path.empty())
    {
        error = "cannot read the script: its name is empty";
        return false;
    }
    // Looks at the kind before opening, so that a device, for example, is refused without being
    // opened. stat follows symbolic links, so a link to a regular file is accepted.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return Refuse(path, std::strerror(errno), error);
    if (S_ISDIR(info.st_mode))
        return Refuse(path, "it is a folder", error);
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))
        return Refuse(path, "it is neither a file nor a pipe", error);
    // Opening a pipe this way waits until some process opens it for writing. O_CLOEXEC keeps the
    // descriptor out of programs started later.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Refuse(path, std::strerror(errno), error);
    // The file checked is the file opened.
    bool read = fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))
                    ? ReadAll(fd, path, lines, error)
                    : Refuse(path, "it is neither a file nor a pipe", error);
    // Reached after success and refusal alike; the error text was built before, so close cannot
    // disturb the errno it came from.
    close(fd);
    return read;
}

std::string Quoted(const std::string& text)
{
    // text[cut] is the first byte left out. If it continues a character, the cut moves back to
    // that character's first byte: for a two-byte character at 199 and 200, from 200 to 199.
    size_t cut = text.size();
    if (cut > QUOTED_MAX_BYTES)
    {
        cut = QUOTED_MAX_BYTES;
        // Continuation bytes of UTF-8 look like 10xxxxxx.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    }
    std::string quoted = text.substr(0, cut);
    // A line break or another control character would break the message's one line.
    for (char& c : quoted)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    // A text of exactly QUOTED_MAX_BYTES is not cut and gets no dots; the dots come on top of the
    // limit.
    return cut < text.size() ? quoted + "..." : quoted;
}

} // namespace Hosts
} // namespace Osp
