// The desktop keyboard of the calculator window: each key presses the on-screen key it stands for,
// as the mouse would, so the key shows its pressed look, clicks and reports its usual action.
#include "Form1.h"
#include "Tallix_GraphEdition.h"

#include <osp/App.h>

#include <SDL.h>

namespace
{

constexpr int SCREEN_WIDTH = 480;

// Turns the keys of the window into mouse presses on the calculator's buttons.
class DesktopKeyboard
{
public:
    DesktopKeyboard() { SDL_AddEventWatch(&DesktopKeyboard::Watch, this); }
    ~DesktopKeyboard() { SDL_DelEventWatch(&DesktopKeyboard::Watch, this); }
    DesktopKeyboard(const DesktopKeyboard&) = delete;
    DesktopKeyboard& operator=(const DesktopKeyboard&) = delete;

private:
    static int Watch(void* self, SDL_Event* event)
    {
        static_cast<DesktopKeyboard*>(self)->OnEvent(*event);
        return 0;
    }

    static Form1* Screen()
    {
        auto* app = dynamic_cast<Tallix_GraphEdition*>(Osp::App::Application::GetInstance());
        return app ? app->pForm1 : nullptr;
    }

    void OnEvent(const SDL_Event& event)
    {
        if (event.type == SDL_TEXTINPUT && event.text.text[0] != '\0' && event.text.text[1] == '\0')
            Press(Form1::Get_ActionID_ForKeyboardCharacter(event.text.text[0]), event.text.windowID);
        else if (event.type == SDL_KEYDOWN && !event.key.repeat)
            OnKeyDown(event.key);
        else if (event.type == SDL_KEYUP)
            Release();
    }

    void OnKeyDown(const SDL_KeyboardEvent& key)
    {
        switch (key.keysym.sym)
        {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            Press(Form1::Get_ActionID_ForKeyboardCharacter('\r'), key.windowID);
            break;
        case SDLK_BACKSPACE:
            Press(Form1::Get_ActionID_ForKeyboardCharacter('\b'), key.windowID);
            break;
        case SDLK_ESCAPE:
            AllClear();
            break;
        default:
            break;
        }
    }

    // All-clear is the clear key's long press: the keypad clicks and the action goes straight on.
    static void AllClear()
    {
        Form1* form = Screen();
        if (!form || !form->pBA)
            return;
        form->pBA->Play_ClickSound();
        form->OnActionPerformed(*form->pBA, Form1::ID_ALL_CLEAR);
    }

    void Press(int actionId, Uint32 windowId)
    {
        Release();
        Form1* form = Screen();
        Osp::Ui::Controls::Button* button = form && actionId >= 0 ? form->Find_Button(actionId) : nullptr;
        if (!button || !button->GetParent())
            return;
        Osp::Ui::Container& parent = *button->GetParent();
        Osp::Graphics::Rectangle b = button->GetBounds();
        int top = b.y;
        if (form->SBA_1 && &parent == form->SBA_1)
        {
            form->SBA_1->SetScrollPosition(b.y);
            top = b.y - form->SBA_1->GetScrollPosition();
        }
        int scale = 1;
        if (SDL_Window* window = SDL_GetWindowFromID(windowId))
        {
            int width = 0;
            int height = 0;
            SDL_GetWindowSize(window, &width, &height);
            scale = width >= SCREEN_WIDTH ? width / SCREEN_WIDTH : 1;
        }
        held_x_ = (parent.GetX() + b.x + b.width / 2) * scale;
        held_y_ = (parent.GetY() + top + b.height / 2) * scale;
        window_ = windowId;
        holding_ = true;
        PushMouse(SDL_MOUSEBUTTONDOWN);
    }

    void Release()
    {
        if (!holding_)
            return;
        holding_ = false;
        PushMouse(SDL_MOUSEBUTTONUP);
    }

    void PushMouse(Uint32 type) const
    {
        SDL_Event mouse{};
        mouse.type = type;
        mouse.button.windowID = window_;
        mouse.button.button = SDL_BUTTON_LEFT;
        mouse.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        mouse.button.clicks = 1;
        mouse.button.x = held_x_;
        mouse.button.y = held_y_;
        SDL_PushEvent(&mouse);
    }

    bool holding_ = false;
    int held_x_ = 0;
    int held_y_ = 0;
    Uint32 window_ = 0;
};

// Lives for the whole program, so the calculator window hears the keyboard from its first frame.
DesktopKeyboard keyboard;

} // namespace
