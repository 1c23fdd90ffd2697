// The calculator on the desktop: copying the result and the expression, pasting numbers and simple
// expressions key by key, and the comma as the decimal point.
#include "Tallix_fixture.h"

#include <osp/Runtime.h>
#include <osp/Ui.h>

#include <memory>

using namespace tallix_test;
using Osp::Base::String;
using Osp::Ui::Clipboard;

namespace
{

// Pastes on a timer, so that a refusal's message box waits while the test looks at it.
class LaterPaste : public Osp::Base::Runtime::ITimerEventListener
{
public:
    explicit LaterPaste(const char* text) : text_(text)
    {
        timer_.Construct(*this);
        timer_.Start(1);
    }
    void OnTimerExpired(Osp::Base::Runtime::Timer&) override
    {
        Clipboard::SetText(String(text_));
        Driver::Screen1().OnEditCommand(Driver::Screen1(), Osp::Ui::EDIT_COMMAND_PASTE);
    }

private:
    const char* text_;
    Osp::Base::Runtime::Timer timer_;
};

class DesktopTest : public TallixTest
{
protected:
    // Types the characters, then pastes the text unless null (and taps "=" when asked); returns what
    // the screen shows.
    Screen Paste(const std::string& typed, const char* pasted, bool equal)
    {
        std::filesystem::remove_all(History());
        Screen screen;
        std::unique_ptr<LaterPaste> paste;
        RunApp(
            [&](Driver& run)
            {
                run.Check([&] { Driver::Screen1().TypeCharacters(String(typed.c_str())); });
                run.Wait(200);
                if (pasted)
                {
                    run.Check([&] { paste = std::make_unique<LaterPaste>(pasted); });
                    run.Wait(100);
                }
                if (equal)
                    run.Keys("=");
                run.Look(screen);
            });
        return screen;
    }
};

} // namespace

TEST_F(DesktopTest, APastedNumberOrSimpleExpressionIsTypedKeyByKey)
{
    struct Case
    {
        const char* pasted;
        const char* middle;
        const char* lower;
    };
    const Case cases[] = {
        // numbers: point or comma, a sign, an exponent written out
        {"12", "12", "= 12"},
        {"2,5", "2.5", "= 2.5"},
        {"1,234.5", "1234.5", "= 1234.5"},
        {"-2.5", "[-2.5]", "= -2.5"},
        {"1.5E-3", "0.0015", "= 0.0015"},
        {"2e3", "2000", "= 2000"},
        {" 42\n", "42", "= 42"},
        // expressions, with the typographic operators
        {"12÷(1+2)", "12 / (1 + 2)", "= 4"},
        {"2 × 3 − 1", "2 * 3 - 1", "= 5"},
        {"2^10", "2 Pow 10", "= 1024"},
        {"5!+50%", "5! + 50%", "= 180"},
        // every acceptance rule applies: a closing bracket without an opening one is refused
        {"3)", "3", "= 3"},
    };
    for (const Case& c : cases)
    {
        Display shown = Paste("", c.pasted, true).Led();
        EXPECT_EQ(shown.middle, c.middle) << "pasted \"" << c.pasted << "\"";
        EXPECT_EQ(shown.lower, c.lower) << "pasted \"" << c.pasted << "\"";
    }
}

TEST_F(DesktopTest, AnythingElseIsRefusedAndTheExpressionKept)
{
    const std::string refused[] = {
        "", "hello", "2+x", "sin(30)", "1e99999", "1.5E", "=3", "½", std::string(300, '7')};
    for (const std::string& text : refused)
    {
        Screen screen = Paste("7+", text.c_str(), false);
        EXPECT_EQ(screen.Message(), "Cannot Paste That!") << "pasted \"" << text << "\"";
        EXPECT_EQ(screen.Led().middle, "7 + ") << "pasted \"" << text << "\"";
    }
}

TEST_F(DesktopTest, CopyTakesTheShownResultAsANumberAndTheExpressionAsText)
{
    std::filesystem::remove_all(History());
    std::string result;
    std::string expression;
    std::string untouched;
    RunApp(
        [&](Driver& run)
        {
            run.Check(
                [&]
                {
                    Clipboard::SetText(String("before"));
                    Driver::Screen1().OnEditCommand(Driver::Screen1(), Osp::Ui::EDIT_COMMAND_COPY);
                    untouched = Clipboard::GetText().ToUtf8();
                });
            run.Keys("2 + 3 * 4 . 5 =");
            run.Check(
                [&]
                {
                    Form1& form = Driver::Screen1();
                    form.OnEditCommand(form, Osp::Ui::EDIT_COMMAND_COPY);
                    result = Clipboard::GetText().ToUtf8();
                    form.OnEditCommand(form, Osp::Ui::EDIT_COMMAND_COPY_TEXT);
                    expression = Clipboard::GetText().ToUtf8();
                });
        });
    EXPECT_EQ(untouched, "before") << "nothing shown, nothing copied";
    EXPECT_EQ(result, "22.5");
    EXPECT_EQ(expression, "2 + 3 * 4.5");
}

TEST_F(DesktopTest, TheCommaTypesTheDecimalPoint)
{
    EXPECT_EQ(Form1::Get_ActionID_ForKeyboardCharacter(','), Form1::Get_ActionID_ForKeyboardCharacter('.'));
    Display shown = Paste("1,5*2=", nullptr, false).Led();
    EXPECT_EQ(shown.lower, "= 3");
}
