// osp-gallery: a form built from a resource that shows the platform's controls, a message box, a
// popup, the side keys, the touch gestures and every canvas operation, with pages of the input
// controls and of the menus and pickers.
#include "GalleryInputForm.h"
#include "GalleryMenusForm.h"

#include <osp/App.h>
#include <osp/Graphics.h>
#include <osp/Media.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

#include <memory>

using namespace Osp::App;
using namespace Osp::Base;
using namespace Osp::Base::Collection;
using namespace Osp::Graphics;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

// OnActionPerformed sees only the number, so each value has to equal the action id given to its
// control.
enum GalleryAction
{
    ACTION_ASK = 1,
    ACTION_NOTICE = 2,
    ACTION_POPUP = 3,
    ACTION_STAR = 4,
    ACTION_CIRCLE = 5,
    ACTION_INPUT_PAGE = 6,
    ACTION_MENUS_PAGE = 7,
    ACTION_RESET = 10,
    ACTION_EXIT = 11,
    ACTION_POPUP_CLOSE = 20
};

// Sent by GalleryForm::Reset and recognised in GalleryApp::OnUserEventReceivedN.
enum GalleryRequest
{
    REQUEST_RESET = 1
};

// Returns a bitmap that the caller owns, or null after a log line when there is none. Both users
// check for null and carry on without the picture.
Bitmap* Decode(const char* path)
{
    Osp::Media::Image image;
    image.Construct();
    Bitmap* bitmap = image.DecodeN(path, BITMAP_PIXEL_FORMAT_ARGB8888);
    if (!bitmap)
        AppLog("%s Not Found!", path);
    return bitmap;
}

String PointText(const char* what, const Point& p)
{
    String text;
    text.Format(80, "%s at (%d, %d)", what, p.x, p.y);
    return text;
}

} // namespace

// Draws one of each canvas shape and text, and reports the touch gestures it receives.
class ShapesPanel : public Panel, public ITouchEventListener
{
public:
    // Keeps a reference to a label of the form, so the label has to live as long as the panel
    // reports touches.
    explicit ShapesPanel(Label& status) : status_(status) {}

    result OnInitializing() override
    {
        checker_.reset(Decode("/Res/Images/checker.png"));
        AddTouchEventListener(*this);
        return E_SUCCESS;
    }

    result OnDraw() override
    {
        // The canvas belongs to the caller and is released when this method returns. With no
        // canvas, the platform's last result is passed on.
        std::unique_ptr<Canvas> canvas(GetCanvasN());
        if (!canvas)
            return GetLastResult();
        // Must come first, because it clears the canvas and would wipe out the pictures and texts.
        DrawShapes(*canvas);
        DrawPictures(*canvas);
        DrawTexts(*canvas);
        return E_SUCCESS;
    }

    void OnDump(DumpEntry& entry) const override
    {
        DumpEntry shapes = entry.SetArray("shapes");
        // This list is kept by hand and isn't derived from the drawing code, so a shape added to
        // or taken from the Draw methods must be changed here as well.
        for (const char* shape : {"line", "rectangle", "filled rectangle", "ellipse", "filled ellipse",
                                  "polygon", "round rectangle", "copy", "bitmap", "text", "italic text"})
            shapes.Append(shape);
    }

    // Each press starts afresh. A long or double press then sets gesture_ through Report, so the
    // release that ends it doesn't replace its text with "Released".
    void OnTouchPressed(const Control&, const Point&, const TouchEventInfo&) override { gesture_ = false; }
    void OnTouchLongPressed(const Control&, const Point& position, const TouchEventInfo&) override
    {
        Report("Long press", position);
    }
    void OnTouchReleased(const Control&, const Point& position, const TouchEventInfo&) override
    {
        if (!gesture_)
            status_.SetText(PointText("Released", position));
    }
    void OnTouchMoved(const Control&, const Point& position, const TouchEventInfo&) override
    {
        // Leaves gesture_ alone, unlike Report, so the release after a plain move still shows
        // "Released".
        status_.SetText(PointText("Moved", position));
    }
    void OnTouchDoublePressed(const Control&, const Point& position, const TouchEventInfo&) override
    {
        Report("Double press", position);
    }
    void OnTouchFocusIn(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchFocusOut(const Control&, const Point&, const TouchEventInfo&) override {}

private:
    void Report(const char* what, const Point& position)
    {
        gesture_ = true;
        status_.SetText(PointText(what, position));
    }

    void DrawShapes(Canvas& canvas)
    {
        Rectangle clip = canvas.GetClipBounds();
        // Clear fills with the background colour, so the colour is set before it.
        canvas.SetBackgroundColor(Color(250, 250, 245));
        canvas.Clear();
        canvas.SetLineWidth(1);
        canvas.SetForegroundColor(Color::COLOR_BLACK);
        canvas.DrawRectangle(clip);

        canvas.SetLineWidth(3);
        canvas.SetForegroundColor(Color::COLOR_BLUE);
        canvas.DrawLine(Point(10, 10), Point(140, 70));
        canvas.SetForegroundColor(Color::COLOR_RED);
        canvas.DrawRectangle(Rectangle(160, 10, 120, 60));
        // The Fill calls take their own colour, so the foreground colour affects only lines and
        // outlines.
        canvas.FillRectangle(Color::COLOR_GREEN, Rectangle(300, 10, 140, 60));

        canvas.SetForegroundColor(Color::COLOR_MAGENTA);
        canvas.DrawEllipse(Rectangle(10, 90, 130, 80));
        canvas.FillEllipse(Color::COLOR_ORANGE, Rectangle(160, 90, 120, 80));
        Point corners[] = {Point(300, 170), Point(370, 90), Point(440, 170)};
        ArrayList triangle;
        triangle.Construct(3);
        for (Point& corner : corners)
            triangle.Add(corner);
        canvas.FillPolygon(Color::COLOR_VIOLET, triangle);
        // The points are on the stack and the list only refers to them, so they are let go without
        // being deleted. Passing true here would delete memory that never came from new.
        triangle.RemoveAll(false);
        canvas.FillRoundRectangle(Color::COLOR_CYAN, Rectangle(10, 190, 200, 70), Dimension(24, 24));
    }

    void DrawPictures(Canvas& canvas)
    {
        // A picture drawn off screen and then copied. The rectangle in the Copy call is in the
        // buffer's own coordinates and covers all 100 by 70 pixels of it.
        Canvas buffer;
        buffer.Construct(Rectangle(0, 0, 100, 70));
        buffer.FillRectangle(Color::COLOR_YELLOW, Rectangle(0, 0, 100, 70));
        buffer.FillEllipse(Color(20, 40, 140), Rectangle(25, 10, 50, 50));
        canvas.Copy(Point(230, 190), buffer, Rectangle(0, 0, 100, 70));
        // Null when the image didn't decode; the rest of the panel is still drawn.
        if (checker_)
            canvas.DrawBitmap(Point(360, 200), *checker_);
    }

    void DrawTexts(Canvas& canvas)
    {
        Font plain;
        plain.Construct(FONT_STYLE_PLAIN, 32);
        Font italic;
        italic.Construct(FONT_STYLE_ITALIC, 28);
        String text("Canvas text 0123456789");
        Dimension extent;
        // Measured with the same font that draws the text below. Frame and text share the corner
        // (10, 280), so the frame shows how well the measured extent fits.
        plain.GetTextExtent(text, text.GetLength(), extent);
        canvas.SetLineWidth(1);
        canvas.SetForegroundColor(Color::COLOR_GREY);
        canvas.DrawRectangle(Rectangle(10, 280, extent.width, extent.height));
        canvas.SetForegroundColor(Color::COLOR_BLACK);
        canvas.SetFont(plain);
        canvas.DrawText(Point(10, 280), text);
        canvas.SetFont(italic);
        canvas.SetForegroundColor(Color(20, 60, 160));
        canvas.DrawText(Point(10, 335), String("Italic: sin, cos, tan, \u03C0"));
    }

    Label& status_;
    std::unique_ptr<Bitmap> checker_;
    bool gesture_ = false;
};

// The gallery's main form: wires the resource's buttons, the softkeys, the side keys and the popup.
class GalleryForm : public Form,
                    public IActionEventListener,
                    public IKeyEventListener,
                    public IOrientationEventListener
{
public:
    // The popup is never added to the form as a control, so the form deletes it itself. If it was
    // never opened the pointer is null, and delete does nothing.
    ~GalleryForm() override { delete popup_; }

    result OnInitializing() override
    {
        // The one control the form can't do without: SetStatus and the shapes panel use it
        // unchecked, so initialising fails if it is missing. A missing button is merely skipped
        // below.
        status_ = dynamic_cast<Label*>(GetControl("status"));
        if (!status_)
            return E_INVALID_FORMAT;
        for (const char* name : {"ask", "notice", "popup", "star", "circle", "input", "menus"})
            if (auto* button = dynamic_cast<Button*>(GetControl(name)))
                button->AddActionEventListener(*this);
        DecorateButtons();
        AddSoftkeyActionListener(SOFTKEY_0, *this);
        AddSoftkeyActionListener(SOFTKEY_1, *this);
        AddKeyEventListener(*this);
        AddOrientationEventListener(*this);
        // Needs status_, so it has to come after the lookup and its check. The result of adding
        // the panel becomes the result of the whole initialising.
        auto* shapes = new ShapesPanel(*status_);
        shapes->Construct(Rectangle(10, 310, 460, 410));
        shapes->SetName("shapes");
        return AddControl(*shapes);
    }

    void SetStatus(const String& text) { status_->SetText(text); }

    void OnActionPerformed(const Control&, int actionId) override
    {
        switch (actionId)
        {
        case ACTION_ASK:
            Ask();
            break;
        case ACTION_NOTICE:
            Notice();
            break;
        case ACTION_POPUP:
            OpenPopup();
            break;
        case ACTION_STAR:
            SetStatus("Star pressed");
            break;
        case ACTION_CIRCLE:
            SetStatus("Circle pressed");
            break;
        case ACTION_INPUT_PAGE:
            OpenPage(CreateGalleryInputFormN());
            break;
        case ACTION_MENUS_PAGE:
            OpenPage(CreateGalleryMenusFormN());
            break;
        case ACTION_RESET:
            Reset();
            break;
        case ACTION_EXIT:
            Application::GetInstance()->Terminate();
            break;
        case ACTION_POPUP_CLOSE:
            // Hides the popup without deleting it, so that the next OpenPopup shows the same
            // object again.
            popup_->SetShowState(false);
            SetStatus("Popup closed");
            break;
        default:
            break;
        }
    }

    void OnKeyPressed(const Control&, KeyCode) override {}
    void OnKeyReleased(const Control&, KeyCode key) override
    {
        // Reported on release, as a press alone changes nothing. A key other than KEY_SIDE_UP
        // counts as side-down, here and for the long press.
        SetStatus(key == KEY_SIDE_UP ? "Key side-up" : "Key side-down");
    }
    void OnKeyLongPressed(const Control&, KeyCode key) override
    {
        SetStatus(key == KEY_SIDE_UP ? "Long key side-up" : "Long key side-down");
    }

    void OnOrientationChanged(const Control&, OrientationStatus status) override
    {
        SetStatus(status == ORIENTATION_STATUS_LANDSCAPE ? "Landscape" : "Portrait");
    }

private:
    void DecorateButtons()
    {
        std::unique_ptr<Bitmap> starNormal(Decode("/Res/Images/star_normal.png"));
        std::unique_ptr<Bitmap> starPressed(Decode("/Res/Images/star_pressed.png"));
        std::unique_ptr<Bitmap> circleNormal(Decode("/Res/Images/circle_normal.png"));
        std::unique_ptr<Bitmap> circlePressed(Decode("/Res/Images/circle_pressed.png"));
        auto* star = dynamic_cast<Button*>(GetControl("star"));
        auto* circle = dynamic_cast<Button*>(GetControl("circle"));
        // A button gets both of its pictures or neither, so it can't change to a different style
        // while pressed.
        if (star && starNormal && starPressed)
        {
            star->SetNormalBitmap(Point(20, 8), *starNormal);
            star->SetPressedBitmap(Point(20, 8), *starPressed);
        }
        if (circle && circleNormal && circlePressed)
        {
            circle->SetNormalBackgroundBitmap(*circleNormal);
            circle->SetPressedBackgroundBitmap(*circlePressed);
        }
    }

    void Ask()
    {
        MessageBox box;
        box.Construct("Question", "Do you like the gallery?", MSGBOX_STYLE_YESNO);
        // A starting value that is neither yes nor no, so the text ends as "No answer" unless the
        // box reports one of those two.
        int answer = MSGBOX_RESULT_CLOSE;
        box.ShowAndWait(answer);
        SetStatus(answer == MSGBOX_RESULT_YES  ? "Answer: Yes"
                  : answer == MSGBOX_RESULT_NO ? "Answer: No"
                                               : "No answer");
    }

    void Notice()
    {
        MessageBox box;
        // The timeout is in milliseconds and the message names it as 2 seconds, so the two must
        // change together.
        box.Construct("", "This notice closes itself after 2 seconds.", MSGBOX_STYLE_NONE, 2000);
        int answer = -1;
        box.ShowAndWait(answer);
        SetStatus("Notice closed");
    }

    void OpenPopup()
    {
        // Built on first use and kept, so the listener is added to the close button just once,
        // however often the popup is opened.
        if (!popup_)
        {
            popup_ = new Popup;
            if (IsFailed(popup_->Construct("IDP_GALLERY_POPUP")))
            {
                // Deleting and clearing the pointer lets the next press try again and keeps the
                // destructor from deleting the same popup twice.
                delete popup_;
                popup_ = nullptr;
                SetStatus("Popup missing");
                return;
            }
            if (auto* close = dynamic_cast<Button*>(popup_->GetControl("close")))
                close->AddActionEventListener(*this);
        }
        popup_->SetShowState(true);
        popup_->Show();
        SetStatus("Popup open");
    }

    // Adds the new page to the frame and makes it current; its Back softkey returns here.
    void OpenPage(Form* page)
    {
        if (!page)
        {
            SetStatus("Page missing");
            return;
        }
        // The parent is a frame because GalleryApp adds this form to GetAppFrame(). Putting the
        // form into another kind of container would break the cast.
        auto* frame = dynamic_cast<Frame*>(GetParent());
        // The page has to belong to the frame before it can be made the current form.
        frame->AddControl(*page);
        frame->SetCurrentForm(*page);
    }

    void Reset()
    {
        // List and string are made with new because OnUserEventReceivedN deletes both. After the
        // send they belong to the receiver and must not be used here.
        auto* args = new ArrayList;
        args->Construct(1);
        args->Add(*new String("Reset"));
        Application::GetInstance()->SendUserEvent(REQUEST_RESET, args);
        SetStatus("Reset requested");
    }

    Label* status_ = nullptr;
    Popup* popup_ = nullptr;
};

// The gallery application: the main form, and a launch counter kept in the registry.
class GalleryApp : public Application
{
public:
    static Application* CreateInstance() { return new GalleryApp; }

    bool OnAppInitializing(AppRegistry& registry) override
    {
        int launches = 0;
        // A failed Get is taken as the first launch, and the key is added with 1. Later a stored 4
        // becomes 5, and the status shows the new number.
        if (IsFailed(registry.Get("Launches", launches)))
            registry.Add("Launches", 1);
        else
            registry.Set("Launches", launches + 1);
        form_ = new GalleryForm;
        if (IsFailed(form_->Construct("IDF_GALLERY")))
        {
            // The form isn't in the frame yet, so it has to be deleted here. Returning false
            // reports that the application couldn't start.
            delete form_;
            form_ = nullptr;
            return false;
        }
        GetAppFrame()->AddControl(*form_);
        // Set after the form was constructed, because SetStatus needs the label that
        // OnInitializing finds.
        String status;
        status.Format(40, "Ready, launch %d", launches + 1);
        form_->SetStatus(status);
        return true;
    }

    bool OnAppTerminating(AppRegistry& registry, bool) override
    {
        registry.Save();
        return true;
    }

    void OnUserEventReceivedN(RequestId requestId, IList* pArgs) override
    {
        // Only a reset request with exactly one argument, and that a String, changes the status:
        // "Reset" becomes "Reset done".
        if (requestId == REQUEST_RESET && pArgs && pArgs->GetCount() == 1)
            if (auto* text = dynamic_cast<String*>(pArgs->GetAt(0)))
                form_->SetStatus(*text + " done");
        // Runs for other requests too, since the receiver owns the list. RemoveAll(true) deletes
        // the elements and must come before the list itself goes.
        if (pArgs)
        {
            pArgs->RemoveAll(true);
            delete pArgs;
        }
    }

private:
    GalleryForm* form_ = nullptr;
};

int OspMain(int argc, char** argv)
{
    AppLog("Application started.");
    ArrayList args;
    args.Construct(10);
    // Includes argv[0], so the application's arguments start with the program's name. Each string
    // is made with new and owned by this function.
    for (int i = 0; i < argc; ++i)
        args.Add(*new String(argv[i]));
    result r = Application::Execute(GalleryApp::CreateInstance, &args);
    if (IsFailed(r))
        AppLogException("Application execution failed-[%s].", GetErrorMessage(r));
    // Frees the strings only after Execute has returned, since the application was given a pointer
    // to this list.
    args.RemoveAll(true);
    AppLog("Application finished.");
    // The exit code is 0 for E_SUCCESS alone; any other result ends the process with 1.
    return r == E_SUCCESS ? 0 : 1;
}
