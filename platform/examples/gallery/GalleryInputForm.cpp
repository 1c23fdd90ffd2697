/*
 * Builds two demonstration pages and reports what their controls send as text in a status label.
 * Each page is made in two phases: a factory creates the object, then its Build constructs the
 * form through the shared base and adds the controls. Events come back through the listener
 * methods, where the base looks at an action first so that Back works alike on both pages. The
 * first page opens the second from its other softkey. The progress value and the edited text are
 * read from the controls when needed and not kept in the page.
 */
#include "GalleryInputForm.h"

#include <memory>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

// ACTION_ROW starts a range: the row buttons use 100 to 119 with twenty rows, so a new id belongs
// below 100 or beyond that range.
enum InputAction
{
    ACTION_BACK = 1,
    ACTION_SCROLL_PAGE = 2,
    ACTION_STEP = 3,
    ACTION_DRAW_ON = 10,
    ACTION_DRAW_OFF = 11,
    ACTION_INFO_ON = 12,
    ACTION_INFO_OFF = 13,
    ACTION_PHONE_ON = 14,
    ACTION_ROW = 100
};

constexpr int LIST_ITEM_ID_BASE = 500;
constexpr int SCROLL_ROWS = 20;
constexpr int STEP_PERCENT = 10;

// What both gallery input pages share: a title, a status line and a Back softkey.
class GalleryPage : public Form, public IActionEventListener
{
protected:
    // Has to succeed before a page adds its own controls or reports anything, since it constructs
    // the form and creates the status label. When withSecondSoftkey is set the form also gets
    // SOFTKEY_0, whose text, action id and listener the derived page must supply.
    result Build(const char* name, const char* title, bool withSecondSoftkey)
    {
        int style = FORM_STYLE_TITLE | FORM_STYLE_SOFTKEY_1 | (withSecondSoftkey ? FORM_STYLE_SOFTKEY_0 : 0);
        result r = Construct(style);
        if (IsFailed(r))
            return r;
        SetName(name);
        SetTitleText(title);
        SetBackgroundColor(Color(44, 48, 58));
        SetSoftkeyText(SOFTKEY_1, "Back");
        SetSoftkeyActionId(SOFTKEY_1, ACTION_BACK);
        AddSoftkeyActionListener(SOFTKEY_1, *this);
        status_ = new Label;
        status_->Construct(Rectangle(0, 0, 480, 40), "Ready");
        status_->SetName("status");
        status_->SetTextConfig(24, LABEL_TEXT_STYLE_NORMAL);
        return AddControl(*status_);
    }

    // Build must have run first, because status_ is null until then.
    void Report(const String& text) { status_->SetText(text); }

    // Handles Back; false for the actions the page handles itself.
    bool HandleCommon(int actionId)
    {
        if (actionId != ACTION_BACK)
            return false;
        // The page leaves its parent from inside its own event handler. The callers therefore
        // return as soon as they get true and use nothing of the page afterwards.
        GetParent()->RemoveControl(*this);
        return true;
    }

private:
    Label* status_ = nullptr;
};

// Check buttons of three styles, an edit field, a slider, a progress bar and a list, reporting their
// events in the status line.
class GalleryInputForm : public GalleryPage, public IItemEventListener, public ITextEventListener
{
public:
    // Hides the base method of the same name, hence the qualified call. It also sets edit_ and
    // progress_, so the event methods rely on it having finished.
    result Build()
    {
        result r = GalleryPage::Build("GalleryInput", "Input Controls", true);
        if (IsFailed(r))
            return r;
        SetSoftkeyText(SOFTKEY_0, "Scroll");
        SetSoftkeyActionId(SOFTKEY_0, ACTION_SCROLL_PAGE);
        AddSoftkeyActionListener(SOFTKEY_0, *this);
        AddCheckButton("draw", Rectangle(10, 45, 225, 70), CHECK_BUTTON_STYLE_ONOFF, "Draw", ACTION_DRAW_ON,
                       ACTION_DRAW_OFF)
            ->SetSelected(true);
        AddCheckButton("info", Rectangle(245, 45, 225, 70), CHECK_BUTTON_STYLE_MARK, "Info", ACTION_INFO_ON,
                       ACTION_INFO_OFF);
        // Both states of this button send the same id, which is enough because OnActionPerformed
        // reads the state from the button itself.
        AddCheckButton("phone", Rectangle(10, 120, 225, 70), CHECK_BUTTON_STYLE_RADIO, "Phone",
                       ACTION_PHONE_ON, ACTION_PHONE_ON);
        AddStepButton();
        AddEditField();
        AddSlider();
        AddProgress();
        AddList();
        return E_SUCCESS;
    }

    // Goes from the special to the general: Back, the two ids with work of their own, then a check
    // button recognised by its type. The check button ids are not compared, so a new one needs no
    // branch here as long as its ids differ from those of Back, Scroll and Step. Unchecking Draw
    // reports "Draw off".
    void OnActionPerformed(const Control& source, int actionId) override
    {
        if (HandleCommon(actionId))
            return;
        if (actionId == ACTION_SCROLL_PAGE)
            OpenScrollPage();
        else if (actionId == ACTION_STEP)
            StepProgress();
        else if (auto* check = dynamic_cast<const CheckButton*>(&source))
            Report(check->GetText() + (check->IsSelected() ? " on" : " off"));
    }

    void OnItemStateChanged(const Control&, int index, int itemId, ItemStatus) override
    {
        String text;
        text.Format(60, "Item %d, id %d", index, itemId);
        Report(text);
    }

    // Reads edit_ instead of the source argument, which holds while the page has a single edit
    // field.
    void OnTextValueChanged(const Control&) override { Report(String("Text: ") + edit_->GetText()); }
    void OnTextValueChangeCanceled(const Control&) override { Report("Text canceled"); }

private:
    // Returns the button so that Build can go on setting it up, as it does to start Draw selected.
    CheckButton* AddCheckButton(const char* name, const Rectangle& bounds, CheckButtonStyle style,
                                const char* text, int checkedAction, int uncheckedAction)
    {
        auto* check = new CheckButton;
        check->Construct(bounds, style, BACKGROUND_STYLE_DEFAULT, false, text, GROUP_STYLE_SINGLE);
        check->SetName(name);
        check->SetActionId(checkedAction, uncheckedAction);
        check->AddActionEventListener(*this);
        AddControl(*check);
        return check;
    }

    void AddStepButton()
    {
        auto* step = new Button;
        step->Construct(Rectangle(245, 120, 225, 70), "Step");
        step->SetName("step");
        step->SetActionId(ACTION_STEP);
        step->AddActionEventListener(*this);
        AddControl(*step);
    }

    void AddEditField()
    {
        edit_ = new EditField;
        edit_->Construct(Rectangle(10, 195, 460, 70), 40);
        edit_->SetName("edit");
        edit_->SetGuideText("Type a name");
        edit_->AddTextEventListener(*this);
        AddControl(*edit_);
    }

    void AddSlider()
    {
        // No listener is attached, so moving the slider leaves the status line as it is.
        auto* slider = new Slider;
        slider->Construct(Rectangle(0, 270, 480, 110), BACKGROUND_STYLE_DEFAULT, true, 0, 12,
                          GROUP_STYLE_SINGLE);
        slider->SetName("slider");
        slider->SetTitleText("Max Decimal Digits");
        slider->SetValue(8);
        AddControl(*slider);
    }

    void AddProgress()
    {
        progress_ = new Progress;
        progress_->Construct(Rectangle(10, 385, 460, 40), 0, 100);
        progress_->SetName("progress");
        progress_->SetValue(30);
        AddControl(*progress_);
    }

    void AddList()
    {
        static const char* const items[] = {"Set Colour",
                                            "Modify Equation",
                                            "Delete Equation",
                                            "Settings",
                                            "Scientific",
                                            "Graph",
                                            "About",
                                            "Help",
                                            "A long item whose text slides while it is held",
                                            "Last item"};
        auto* list = new List;
        list->Construct(Rectangle(0, 430, 480, 240), LIST_STYLE_NORMAL, LIST_ITEM_SINGLE_TEXT, 80, 0, 480,
                        -1);
        list->SetName("list");
        // Ids follow the order of the array, from 500 for "Set Colour" to 509 for "Last item".
        // Inserting an item shifts the ids of those after it.
        int id = LIST_ITEM_ID_BASE;
        for (const char* item : items)
        {
            String text(item);
            list->AddItem(&text, nullptr, nullptr, nullptr, id++);
        }
        list->EnableTextSlide(LIST_ITEM_TEXT1);
        list->AddItemEventListener(*this);
        AddControl(*list);
    }

    // Works from the value the control holds. From the initial 30, seven steps reach 100, which is
    // still shown; the eighth would make 110 and so starts again at 0.
    void StepProgress()
    {
        int next = progress_->GetValue() + STEP_PERCENT;
        progress_->SetValue(next > 100 ? 0 : next);
        String text;
        text.Format(40, "Progress %d%%", progress_->GetPercentComplete());
        Report(text);
    }

    void OpenScrollPage()
    {
        // A new page is made at each call. If that gives null, the status line says so and the
        // frame stays unchanged; otherwise the input page remains in the frame while the new one
        // becomes current.
        Form* page = CreateGalleryScrollFormN();
        if (!page)
        {
            Report("Scroll page missing");
            return;
        }
        auto* frame = dynamic_cast<Frame*>(GetParent());
        frame->AddControl(*page);
        frame->SetCurrentForm(*page);
    }

    // The two pointers are for later access only: the controls are handed to the form with
    // AddControl and this class does not delete them.
    EditField* edit_ = nullptr;
    Progress* progress_ = nullptr;
};

// A scroll panel of many rows: buttons, then a marked list of two-line items at the end.
class GalleryScrollForm : public GalleryPage, public IItemEventListener
{
public:
    result Build()
    {
        result r = GalleryPage::Build("GalleryScroll", "Scroll Panel", false);
        if (IsFailed(r))
            return r;
        auto* panel = new ScrollPanel;
        panel->Construct(Rectangle(0, 40, 480, 630));
        panel->SetName("scroll");
        AddControl(*panel);
        for (int i = 0; i < SCROLL_ROWS; ++i)
            AddRow(*panel, i);
        // The rows take 20 times 100, so the list starts at 2000, right after the last row. The
        // panel is only 630 high, so the list is reached by scrolling.
        AddPoints(*panel, SCROLL_ROWS * 100);
        return E_SUCCESS;
    }

    // Whatever is not Back is taken for a row, so another kind of button on this page would need
    // its own test before the subtraction. Id 107 gives "Row 7 pressed".
    void OnActionPerformed(const Control&, int actionId) override
    {
        if (HandleCommon(actionId))
            return;
        String text;
        text.Format(40, "Row %d pressed", actionId - ACTION_ROW);
        Report(text);
    }

    // Unlike on the input page the status counts here, because the list has the mark style. Any
    // status other than ITEM_CHECKED is worded as unchecked.
    void OnItemStateChanged(const Control&, int index, int itemId, ItemStatus status) override
    {
        String text;
        text.Format(60, "Point %d, id %d %s", index, itemId,
                    status == ITEM_CHECKED ? "checked" : "unchecked");
        Report(text);
    }

private:
    void AddRow(ScrollPanel& panel, int index)
    {
        String text;
        text.Format(20, "Row %d", index);
        String name;
        name.Format(20, "row%d", index);
        auto* row = new Button;
        // Rows repeat every 100, with 5 left free above and below a button of 90: row 3 spans 305
        // to 395. Build uses the same 100 to place the list, so the two must change together.
        row->Construct(Rectangle(10, index * 100 + 5, 460, 90), text);
        row->SetName(name);
        row->SetActionId(ACTION_ROW + index);
        row->AddActionEventListener(*this);
        panel.AddControl(*row);
    }

    void AddPoints(ScrollPanel& panel, int y)
    {
        auto* points = new List;
        points->Construct(Rectangle(0, y, 480, 300), LIST_STYLE_MARK, LIST_ITEM_DOUBLE_TEXT_TEXT_IMAGE, 50,
                          50, 480, -1);
        points->SetName("points");
        for (int i = 0; i < 6; ++i)
        {
            String x;
            x.Format(20, "x = %d", i);
            String y2;
            y2.Format(20, "Y1 = %d", i * i);
            // The second line is the square of the first, so item 3 reads "x = 3" and "Y1 = 9" and
            // has id 10103.
            points->AddItem(&x, &y2, nullptr, nullptr, 10100 + i);
        }
        points->AddItemEventListener(*this);
        panel.AddControl(*points);
    }
};

// T needs Form as a base and a Build without arguments. When Build fails, the unique_ptr deletes
// the half-built page; otherwise release passes the ownership to the caller.
template <typename T> Form* Create()
{
    auto form = std::make_unique<T>();
    if (IsFailed(form->Build()))
        return nullptr;
    return form.release();
}

} // namespace

Form* CreateGalleryInputFormN()
{
    return Create<GalleryInputForm>();
}

Form* CreateGalleryScrollFormN()
{
    return Create<GalleryScrollForm>();
}
