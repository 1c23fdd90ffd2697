/*
 * Lets the user save the graph as an image file and then opens it in the system's viewer.
 * OnInitializing has to succeed first, since it finds the controls and the graph paper form that
 * the other methods use. Save_Image runs the whole job: Get_ImagePath checks the input and builds
 * the path, Is_OverwriteRefused asks about an existing file, Write_Image has Paint_PictureN
 * compose the picture and encodes it, and ShowImage opens the result. Choosing a format only
 * changes IF, which supplies both the encoding and the file's extension.
 */
#include "Form_SaveGraphImage.h"

#include "Miscellaneous.h"
#include "iGraphPicture.h"

#include <osp/App.h>
#include <osp/Io.h>

#include <memory>

using namespace Osp::Base;
using namespace Osp::Graphics;
using namespace Osp::Media;
using namespace Osp::Ui;
using namespace Osp::Ui::Controls;

namespace
{

// Looked up again by each OnInitializing and shared by all instances of the form. It is null when
// the frame has no such form, so Write_Image and Go_Back test it before use.
Form* pForm_Graph_Paper = nullptr;

const char* const SAVE_IMAGE_RESOURCE = "IDF_FORM_SaveGraphImage";
const char* const PHONE_FOLDER = "/Media/Images/";
const char* const MEMORY_CARD_FOLDER = "/Storagecard/Media/Images/";
// The longest file name the file systems take, in bytes.
constexpr int FILE_NAME_BYTES_MAX = 255;

struct FormatEntry
{
    int actionId;
    const char* text;
    ImageFormat format;
    const char* extension;
};

// Choose_Format reads exactly three entries by index, in menu order, and OnActionPerformed lists
// their ids one by one, so a new format needs changes in both places as well.
const FormatEntry FORMATS[] = {
    {Form_SaveGraphImage::ID_ContextMenu_BMP, "BMP", IMG_FORMAT_BMP, ".bmp"},
    {Form_SaveGraphImage::ID_ContextMenu_JPEG, "JPEG", IMG_FORMAT_JPG, ".jpg"},
    {Form_SaveGraphImage::ID_ContextMenu_PNG, "PNG", IMG_FORMAT_PNG, ".png"},
};

const char* ExtensionOf(ImageFormat format)
{
    for (const FormatEntry& entry : FORMATS)
        if (entry.format == format)
            return entry.extension;
    return "";
}

// Only spaces at the two ends go: "  a b " has start 2 and end 5 and becomes "a b". A text of
// spaces alone becomes empty, which Get_ImagePath reports as a blank name.
String TrimBlanks(const String& text)
{
    int start = 0;
    int end = text.GetLength();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    String trimmed;
    text.SubString(start, end - start, trimmed);
    return trimmed;
}

// Covers the control characters below the space as well as DEL and the range up to 0x9F.
bool IsControlCharacter(mchar c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// A name that stays one plain file inside the picture folder: no folder separators, control
// characters or leading dot, and short enough for the file system with its extension.
bool IsSafeImageName(const String& name, const char* extension)
{
    // The first character is read without a length test, so the name must not be empty;
    // Get_ImagePath makes sure of that before the call.
    if (name.GetLength() > Form_SaveGraphImage::IMAGE_NAME_MAX || name[0] == u'.')
        return false;
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] == u'/' || name[i] == u'\\' || IsControlCharacter(name[i]))
            return false;
    String fileName = name + extension;
    // The limit is in bytes, not characters: 84 characters of three UTF-8 bytes each plus ".jpg"
    // make 256 bytes and are refused, while 83 make 253 and pass this test.
    return fileName.ToUtf8().size() <= static_cast<size_t>(FILE_NAME_BYTES_MAX);
}

bool IsChecked(const CheckButton* button)
{
    return button && button->IsSelected();
}

} // namespace

// Either canvas may be null: the matching part is then left out of the picture.
Form_SaveGraphImage::Form_SaveGraphImage(const GraphViewport& view, Canvas* infoPanel,
                                         Rectangle infoPanelBounds, Canvas* pointer, Rectangle pointerBounds,
                                         Miscellaneous* M)
    : View(view), pCanvas_OfInfoPanel(infoPanel), pCanvas_OfTracingPointer(pointer),
      rectInfoPanel(infoPanelBounds), rectTP(pointerBounds), M(M)
{
}

Form_SaveGraphImage::~Form_SaveGraphImage() = default;

bool Form_SaveGraphImage::Initialize()
{
    r = Construct(String(SAVE_IMAGE_RESOURCE));
    return !IsFailed(r);
}

result Form_SaveGraphImage::OnInitializing()
{
    Osp::App::Application* app = Osp::App::Application::GetInstance();
    Frame* frame = app ? app->GetAppFrame() : nullptr;
    pForm_Graph_Paper = frame ? dynamic_cast<Form*>(frame->GetControl("IDF_FORM_GraphPaper")) : nullptr;
    pCheckButton_AddInfoPanel = dynamic_cast<CheckButton*>(GetControl("IDC_CHECKBUTTON_AddInfoPanel"));
    pCheckButton_AddTracingPointer =
        dynamic_cast<CheckButton*>(GetControl("IDC_CHECKBUTTON_AddTracingPointer"));
    pCheckButton_StoragePhone = dynamic_cast<CheckButton*>(GetControl("IDC_CHECKBUTTON_StoragePhone"));
    pCheckButton_StorageMCard = dynamic_cast<CheckButton*>(GetControl("IDC_CHECKBUTTON_StorageMCard"));
    pEditField_ImageName = dynamic_cast<EditField*>(GetControl("IDC_EDITFIELD_ImageName"));
    pbtn_ImageFormat = dynamic_cast<Button*>(GetControl("IDC_BUTTON_ImageFormat"));
    pbtn_Save = dynamic_cast<Button*>(GetControl("IDC_BUTTONSaveImage"));
    pbtn_Back = dynamic_cast<Button*>(GetControl("IDC_BUTTON_Back"));
    // The other methods use most of these controls without a test, so a single missing one makes
    // the initialization fail.
    if (!pCheckButton_AddInfoPanel || !pCheckButton_AddTracingPointer || !pCheckButton_StoragePhone ||
        !pCheckButton_StorageMCard || !pEditField_ImageName || !pbtn_ImageFormat || !pbtn_Save || !pbtn_Back)
    {
        AppLogException("%s lacks one of its eight controls", SAVE_IMAGE_RESOURCE);
        return E_INVALID_FORMAT;
    }
    // Without a pointer canvas there is nothing to add, so the choice is cleared and disabled.
    if (!pCanvas_OfTracingPointer)
    {
        pCheckButton_AddTracingPointer->SetSelected(false);
        pCheckButton_AddTracingPointer->SetEnabled(false);
    }
    pEditField_ImageName->AddTextEventListener(*this);
    const std::pair<Button*, int> buttons[] = {
        {pbtn_ImageFormat, ID_Button_ImageFormat}, {pbtn_Save, ID_Button_Save}, {pbtn_Back, ID_Button_Back}};
    for (const auto& [button, actionId] : buttons)
    {
        button->SetActionId(actionId);
        button->AddActionEventListener(*this);
    }
    return E_SUCCESS;
}

result Form_SaveGraphImage::OnTerminating()
{
    return E_SUCCESS;
}

// The buttons and the format menu's items both report here, so their action ids must all differ.
void Form_SaveGraphImage::OnActionPerformed(const Control&, int actionId)
{
    switch (actionId)
    {
    case ID_Button_ImageFormat:
        Choose_Format();
        break;
    case ID_Button_Save:
        Save_Image();
        break;
    case ID_Button_Back:
        Go_Back();
        break;
    case ID_ContextMenu_BMP:
    case ID_ContextMenu_JPEG:
    case ID_ContextMenu_PNG:
        Set_Format(actionId);
        break;
    default:
        break;
    }
}

// Moving the focus to a button takes it off the name field once editing ends, whether the text was
// changed or the change was cancelled.
void Form_SaveGraphImage::OnTextValueChanged(const Control&)
{
    pbtn_ImageFormat->SetFocus();
}

void Form_SaveGraphImage::OnTextValueChangeCanceled(const Control&)
{
    pbtn_ImageFormat->SetFocus();
}

void Form_SaveGraphImage::Choose_Format()
{
    if (!M)
        return;
    // The menu is anchored at the middle of the button's top edge, in screen coordinates: a button
    // at x = 20 that is 100 wide gives x = 70.
    Rectangle button = GetScreenBoundsOf(*pbtn_ImageFormat);
    String texts[] = {String(FORMATS[0].text), String(FORMATS[1].text), String(FORMATS[2].text)};
    int ids[] = {FORMATS[0].actionId, FORMATS[1].actionId, FORMATS[2].actionId};
    M->Show_ContextMenu(Point(button.x + button.width / 2, button.y), texts, ids, 3, CONTEXT_MENU_STYLE_LIST,
                        *this);
}

void Form_SaveGraphImage::Set_Format(int actionId)
{
    for (const FormatEntry& entry : FORMATS)
        if (entry.actionId == actionId)
        {
            IF = entry.format;
            pbtn_ImageFormat->SetText(String(entry.text));
            pbtn_ImageFormat->RequestRedraw();
        }
}

// An empty result means that the user has already been told why, so Save_Image just stops. M must
// not be null here, which Save_Image checks first. If both storage boxes are checked, the phone's
// folder wins.
String Form_SaveGraphImage::Get_ImagePath()
{
    String name = TrimBlanks(pEditField_ImageName->GetText());
    if (name.IsEmpty())
    {
        M->ShowMessageBox("", "Image Name is blank!", MSGBOX_STYLE_NONE, true, 5000);
        return String();
    }
    if (!IsSafeImageName(name, ExtensionOf(IF)))
    {
        M->ShowMessageBox("", "Invalid Image Name!", MSGBOX_STYLE_NONE, true, 5000);
        return String();
    }
    String path;
    if (IsChecked(pCheckButton_StoragePhone))
        path = String(PHONE_FOLDER);
    else if (IsChecked(pCheckButton_StorageMCard))
        path = String(MEMORY_CARD_FOLDER);
    else
    {
        M->ShowMessageBox("", "Image Path is blank!", MSGBOX_STYLE_NONE, true, 5000);
        return String();
    }
    return path + name + ExtensionOf(IF);
}

bool Form_SaveGraphImage::Is_OverwriteRefused(const String& path)
{
    if (!Osp::Io::File::IsFileExist(path))
        return false;
    // Only an explicit No counts as a refusal; any other result lets the saving go on.
    return M->ShowMessageBox("File Exists!", "Overwrite?", MSGBOX_STYLE_YESNO, true, 8000) ==
           MSGBOX_RESULT_NO;
}

// The paper paints its picture onto a canvas off the screen: on the screen its painting would race the
// repaints of this form, which covers it.
std::unique_ptr<Canvas> Form_SaveGraphImage::Paint_PictureN()
{
    auto picture = std::make_unique<Canvas>();
    if (IsFailed(picture->Construct(Rectangle(0, 0, View.width, View.height))))
        return nullptr;
    picture->SetBackgroundColor(Color::COLOR_BLACK);
    picture->SetForegroundColor(Color::COLOR_WHITE);
    // A cast to a reference throws when the form is of another type, so Write_Image tests the same
    // cast with a pointer before it calls this method.
    dynamic_cast<iGraphPicture&>(*pForm_Graph_Paper).Paint_GraphPicture(*picture, View);
    // The overlays are copied after the graph so that they lie on top of it, the pointer last and
    // thus above the panel where they overlap.
    if (IsChecked(pCheckButton_AddInfoPanel) && pCanvas_OfInfoPanel)
        picture->Copy(Point(rectInfoPanel.x, rectInfoPanel.y), *pCanvas_OfInfoPanel,
                      Rectangle(0, 0, rectInfoPanel.width, rectInfoPanel.height));
    if (IsChecked(pCheckButton_AddTracingPointer) && pCanvas_OfTracingPointer)
        picture->Copy(Point(rectTP.x, rectTP.y), *pCanvas_OfTracingPointer,
                      pCanvas_OfTracingPointer->GetClipBounds());
    return picture;
}

result Form_SaveGraphImage::Write_Image(const String& path)
{
    if (!dynamic_cast<iGraphPicture*>(pForm_Graph_Paper) || View.width <= 0 || View.height <= 0)
        return E_INVALID_STATE;
    std::unique_ptr<Canvas> picture = Paint_PictureN();
    if (!picture)
        return E_OUT_OF_MEMORY;
    auto bitmap = std::make_unique<Bitmap>();
    // The first failure stays in encoded and skips the later steps, so the caller learns the
    // original cause.
    result encoded = bitmap->Construct(*picture, picture->GetClipBounds());
    auto encoder = std::make_unique<Image>();
    if (!IsFailed(encoded))
        encoded = encoder->Construct();
    // The last argument permits replacing an existing file; the user has been asked about that by
    // this point.
    if (!IsFailed(encoded))
        encoded = encoder->EncodeToFile(*bitmap, IF, path, true);
    AppLog("FullImagePath = %S", path.GetPointer());
    return encoded;
}

void Form_SaveGraphImage::Save_Image()
{
    if (!M)
        return;
    String path = Get_ImagePath();
    if (path.IsEmpty() || Is_OverwriteRefused(path))
        return;
    r = Write_Image(path);
    RequestRedraw();
    // After a failed write the viewer is not opened, as there may be no complete file to show.
    if (IsFailed(r))
    {
        M->ShowMessageBox("Error", Osp::App::GetSaveFailureText(String("the picture was not saved"), r),
                          MSGBOX_STYLE_OK, true, 5000);
        return;
    }
    M->ShowMessageBox("", "Image Saved...", MSGBOX_STYLE_NONE, true, 1000);
    ShowImage(path);
}

void Form_SaveGraphImage::ShowImage(String path)
{
    auto* arguments = new Collection::ArrayList();
    arguments->Construct();
    arguments->Add(*new String("type:image"));
    arguments->Add(*new String(String("path:") + path));
    Osp::App::AppControl* viewer =
        Osp::App::AppManager::FindAppControlN(Osp::App::APPCONTROL_IMAGE, Osp::App::OPERATION_VIEW);
    // Having no viewer, or one that fails to start, is at most logged and not shown to the user,
    // because the image is already saved.
    if (viewer)
    {
        result started = viewer->Start(arguments);
        if (IsFailed(started))
            AppLogException("The image viewer did not start: %s", GetErrorMessage(started));
        delete viewer;
    }
    // The list holds strings made with new, so RemoveAll(true) deletes them before the list itself
    // goes. This comes after Start, which still reads them, and is also needed when no viewer was
    // found.
    arguments->RemoveAll(true);
    delete arguments;
}

void Form_SaveGraphImage::Go_Back()
{
    auto* frame = dynamic_cast<Frame*>(GetParent());
    if (!frame || !pForm_Graph_Paper)
        return;
    // The paper becomes the current form before this one is removed, so the frame is not left with
    // a removed form as its current one. Removal stays the last step, with no use of this object
    // after it.
    frame->SetCurrentForm(*pForm_Graph_Paper);
    frame->RequestRedraw();
    frame->RemoveControl(*this);
}
