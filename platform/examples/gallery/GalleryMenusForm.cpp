/*
 * Ties two menus to a colour picker, a sample label and a web view on one form. Build creates the
 * controls and the option menu once, while the context menu is made afresh at each opening. The
 * buttons, the softkey and both menus send their actions to one handler, which tells them apart by
 * id; changes in the picker arrive through a separate listener method. Both paths write to the
 * same status label, so the latest report replaces the one before.
 */
#include "GalleryMenusForm.h"

#include <osp/App.h>
#include <osp/Web.h>

#include <memory>

using namespace Osp::App;
using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using Osp::Web::Controls::Web;

namespace
{

// The buttons, the softkey and both menus share one handler, so each id must be unique. The format
// ids must also stay consecutive and in the order of the items in OpenContextMenu, because their
// distance from ACTION_FORMAT_BMP serves as an item index.
enum MenusAction
{
    ACTION_OPTIONS = 1,
    ACTION_CONTEXT = 2,
    ACTION_BACK = 3,
    ACTION_MENU_COLOUR = 101,
    ACTION_MENU_TOPICS = 102,
    ACTION_MENU_TOP = 103,
    ACTION_COLOUR_RED = 111,
    ACTION_COLOUR_GREEN = 112,
    ACTION_COLOUR_BLUE = 113,
    ACTION_TOPIC_LISTS = 121,
    ACTION_TOPIC_TABLE = 122,
    ACTION_FORMAT_BMP = 201,
    ACTION_FORMAT_JPEG = 202,
    ACTION_FORMAT_PNG = 203
};

// OnActionPerformed scrolls to anchors called "lists" and "table", so these names have to match
// the ones in this page.
const char* const GALLERY_PAGE = "/Res/Help/gallery.htm";

// Shows the menus, the picker and the page, and reports what they send in its status line.
class GalleryMenusForm : public Form, public IActionEventListener, public IColorChangeEventListener
{
public:
    // The form counts as built only if the option menu is too, since the Options button uses menu_
    // without testing it.
    result Build()
    {
        result r = Construct(FORM_STYLE_NORMAL | FORM_STYLE_SOFTKEY_0);
        if (IsFailed(r))
            return r;
        SetName("GalleryMenus");
        SetBackgroundColor(Color(20, 22, 28));
        SetSoftkeyText(SOFTKEY_0, "Back");
        SetSoftkeyActionId(SOFTKEY_0, ACTION_BACK);
        AddSoftkeyActionListener(SOFTKEY_0, *this);
        status_ = AddLabel("status", Rectangle(0, 0, 480, 50), "Menus");
        AddButton("options", Rectangle(10, 55, 225, 70), "Options", ACTION_OPTIONS);
        context_ = AddButton("context", Rectangle(245, 55, 225, 70), "Format: PNG", ACTION_CONTEXT);
        picker_ = new ColorPicker;
        picker_->Construct(Point(10, 135));
        picker_->SetName("picker");
        picker_->AddColorChangeEventListener(*this);
        AddControl(*picker_);
        sample_ = AddLabel("sample", Rectangle(10, 460, 460, 30), "");
        // The picker must exist by now, because the sample starts with its current colour.
        sample_->SetBackgroundColor(picker_->GetColor());
        web_ = new Web;
        web_->Construct(Rectangle(0, 495, 480, 235));
        web_->SetName("page");
        AddControl(*web_);
        web_->LoadUrl(GALLERY_PAGE);
        return BuildOptionMenu();
    }

private:
    // The first argument of AddSubItem is the position of the main item, 0 for "Colour" and 1 for
    // "Page topics". A main item added in front of them would shift these numbers.
    result BuildOptionMenu()
    {
        menu_ = std::make_unique<OptionMenu>();
        result r = menu_->Construct();
        if (IsFailed(r))
            return r;
        menu_->SetName("options menu");
        menu_->AddActionEventListener(*this);
        menu_->AddItem("Colour", ACTION_MENU_COLOUR);
        menu_->AddSubItem(0, "Red", ACTION_COLOUR_RED);
        menu_->AddSubItem(0, "Green", ACTION_COLOUR_GREEN);
        menu_->AddSubItem(0, "Blue", ACTION_COLOUR_BLUE);
        menu_->AddItem("Page topics", ACTION_MENU_TOPICS);
        menu_->AddSubItem(1, "Lists", ACTION_TOPIC_LISTS);
        menu_->AddSubItem(1, "Table", ACTION_TOPIC_TABLE);
        return menu_->AddItem("Page top", ACTION_MENU_TOP);
    }

    Label* AddLabel(const char* name, const Rectangle& bounds, const char* text)
    {
        auto* label = new Label;
        label->Construct(bounds, text);
        label->SetName(name);
        label->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
        AddControl(*label);
        return label;
    }

    Button* AddButton(const char* name, const Rectangle& bounds, const char* text, int actionId)
    {
        auto* button = new Button;
        button->Construct(bounds, text);
        button->SetName(name);
        button->SetActionId(actionId);
        button->AddActionEventListener(*this);
        AddControl(*button);
        return button;
    }

    void OpenContextMenu()
    {
        // The assignment destroys the menu of the previous opening. Until then the old menu is
        // kept, so the handler can still read the chosen text from it.
        contextMenu_ = std::make_unique<ContextMenu>();
        Rectangle b = context_->GetBounds();
        // The point is the middle of the button's lower edge. For bounds of 245, 55, 225, 70 it is
        // x = 245 + 112 = 357, the half being rounded down, and y = 125.
        contextMenu_->Construct(Point(b.x + b.width / 2, b.y + b.height), CONTEXT_MENU_STYLE_LIST);
        contextMenu_->SetName("format menu");
        contextMenu_->AddItem("BMP", ACTION_FORMAT_BMP);
        contextMenu_->AddItem("JPEG", ACTION_FORMAT_JPEG);
        contextMenu_->AddItem("PNG", ACTION_FORMAT_PNG);
        contextMenu_->AddActionEventListener(*this);
        contextMenu_->SetShowState(true);
        contextMenu_->Show();
    }

    void Report(const String& what) { status_->SetText(what); }

    // Collects ids, separated by spaces, until Options is pressed again. If 101 arrives and then
    // 111, the status reads "Actions: 101 111".
    void ReportAction(int actionId)
    {
        String id;
        id.Format(16, "%d", actionId);
        if (!actions_.IsEmpty())
            actions_.Append(" ");
        actions_.Append(id);
        Report(String("Actions: ") + actions_);
    }

    // Sets the picker from a menu; the status keeps the menu's actions.
    void PickColour(const Color& color)
    {
        // The sample is updated directly and not through OnColorChanged, which would put the
        // colour's numbers in the status.
        picker_->SetColor(color);
        ShowSample(color);
    }

    void ShowSample(const Color& color)
    {
        sample_->SetBackgroundColor(color);
        sample_->RequestRedraw();
    }

    // The switch takes the ids that stay out of the action list and returns after each. What is
    // left comes from the option menu: it is recorded first and then carried out. The main items
    // "Colour" and "Page topics" have no branch, so their ids are only recorded.
    void OnActionPerformed(const Control& source, int actionId) override
    {
        switch (actionId)
        {
        case ACTION_OPTIONS:
            // Starts a new list, so that the status covers a single opening of the menu.
            actions_.Clear();
            menu_->SetShowState(true);
            menu_->Show();
            return;
        case ACTION_CONTEXT:
            OpenContextMenu();
            return;
        case ACTION_BACK:
            // The form leaves its parent here, so the handler returns without using a member
            // again.
            GetParent()->RemoveControl(*this);
            return;
        case ACTION_FORMAT_BMP:
        case ACTION_FORMAT_JPEG:
        case ACTION_FORMAT_PNG:
            // The subtraction turns the id into an index: JPEG is 202 - 201 = 1, which gives
            // "Format: JPEG". A cast to a reference throws std::bad_cast if the source is of
            // another type, so only a context menu may send these ids.
            context_->SetText(String("Format: ") + dynamic_cast<const ContextMenu&>(source).GetItemTextAt(
                                                       actionId - ACTION_FORMAT_BMP));
            Report(context_->GetText());
            return;
        default:
            break;
        }
        ReportAction(actionId);
        if (actionId == ACTION_COLOUR_RED)
            PickColour(Color(220, 40, 40));
        else if (actionId == ACTION_COLOUR_GREEN)
            PickColour(Color(40, 180, 70));
        else if (actionId == ACTION_COLOUR_BLUE)
            PickColour(Color(40, 90, 220));
        else if (actionId == ACTION_TOPIC_LISTS)
            web_->ScrollToAnchor("lists");
        else if (actionId == ACTION_TOPIC_TABLE)
            web_->ScrollToAnchor("table");
        else if (actionId == ACTION_MENU_TOP)
            web_->ScrollTo(0);
    }

    void OnColorChanged(const Control&, const Color& color) override
    {
        ShowSample(color);
        String text;
        text.Format(60, "Colour %d, %d, %d, %d", color.GetRed(), color.GetGreen(), color.GetBlue(),
                    color.GetAlpha());
        Report(text);
    }

    Label* status_ = nullptr;
    Button* context_ = nullptr;
    ColorPicker* picker_ = nullptr;
    Label* sample_ = nullptr;
    Web* web_ = nullptr;
    // The form object owns both menus through these pointers, as they are not passed to AddControl
    // like the other controls.
    std::unique_ptr<OptionMenu> menu_;
    std::unique_ptr<ContextMenu> contextMenu_;
    String actions_;
};

} // namespace

Form* CreateGalleryMenusFormN()
{
    auto form = std::make_unique<GalleryMenusForm>();
    // The result is kept so that its message can be logged. On failure the unique_ptr deletes the
    // form; on success the caller takes it over.
    result r = form->Build();
    if (IsFailed(r))
    {
        AppLogException("The menus form cannot be built: %s", GetErrorMessage(r));
        return nullptr;
    }
    return form.release();
}
