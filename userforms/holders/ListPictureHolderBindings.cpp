/*
 * Carries the stored properties of list box, combo box, image, paint box and panel holders into
 * live controls and back again. The registration at the end puts one binding per kind into
 * HolderBindings(); from there a control is created, filled from its holder, read back, asked for
 * its value as text and finally freed. The copy methods first check the control's class and do
 * nothing on a mismatch, while GetValue answers "Error". Items have to be in place before any
 * index or selection, and pictures are loaded last. Both picture kinds share one loader, which
 * enforces file access and size limits and reports failures instead of throwing.
 */
#include "ListPictureHolderBindings.h"

#include "ControlUtils.h"
#include "DynControlsUtils.h"
#include "ImageManagerUtils.h"
#include "UserComboBoxObj.h"
#include "UserImageObj.h"
#include "UserListBoxObj.h"
#include "UserPaintBoxObj.h"
#include "UserPanelObj.h"
#include "controls/ImageEx.h"
#include "controls/PaintBoxEx.h"
#include "controls/PanelEx.h"
#include "core/EventDetachScope.h"
#include "core/StringList.h"
#include "drawing/Picture.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MouseComboBox.h"
#include "model/UserFormAccessGate.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

#include <QBuffer>
#include <QFileInfo>

namespace korvanta {

namespace {

// These masks name the shared properties that CopyCommonToControl and CopyCommonToSelf handle. A
// binding passes the same mask in both directions, so a property written to the control is also
// read back. The list kinds carry a tab order but no drag kind.
constexpr unsigned listPictureHolderBindingsListCommon =
    TUserBaseObjBinding::cpDescription | TUserBaseObjBinding::cpWantPrint |
    TUserBaseObjBinding::cpDragCursor | TUserBaseObjBinding::cpDragMode | TUserBaseObjBinding::cpColor |
    TUserBaseObjBinding::cpTabOrder;
// Adds the drag kind that the list mask lacks and leaves out the tab order.
constexpr unsigned listPictureHolderBindingsImageCommon =
    TUserBaseObjBinding::cpDescription | TUserBaseObjBinding::cpWantPrint |
    TUserBaseObjBinding::cpDragCursor | TUserBaseObjBinding::cpDragKind | TUserBaseObjBinding::cpDragMode |
    TUserBaseObjBinding::cpColor;
// The image set with the colour bit cleared, so neither copy direction touches a paint box's
// colour. The cast makes the complement an unsigned mask like the constant it is combined with.
constexpr unsigned listPictureHolderBindingsPaintBoxCommon =
    listPictureHolderBindingsImageCommon & ~unsigned(TUserBaseObjBinding::cpColor);
// Built on the image set, so a panel has drag kind and colour as well as a tab order.
constexpr unsigned listPictureHolderBindingsPanelCommon =
    listPictureHolderBindingsImageCommon | TUserBaseObjBinding::cpTabOrder;

// Shared creation path: the control is constructed with the window and tied to its holder, then
// Prepare runs, and only after that does it get its parent. Anything that must be set while the
// control still has no parent belongs in Prepare; the combo box uses it that way.
template <class TControl, class TPrepare>
TControl* listPictureHolderBindingsCreate(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl,
                                          TPrepare&& Prepare) {
    auto* control = new TControl(AsComponent(Window));
    control->SetReferenz(&Holder);
    Prepare(*control);
    // Kept after Prepare, so the control enters its parent with the prepared settings already in
    // place.
    control->SetParent(AsControl(ParentControl));
    control->SetShowHint(true);
    return control;
}

// Forms are stored on Windows: their paths carry "\" and may differ in case from the disk.
QString listPictureHolderBindingsLocalPath(const AnsiString& FileName) {
    QString path = FileName.toQString();
    // Done before the case lookup, because outside Windows a backslash is an ordinary character in
    // a file name and the path would not split into folders. "Bilder\Logo.png" is looked up as
    // "Bilder/Logo.png".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ResolveFileNameCase(path);
}

// Runs Load for an existing file the gate allows (a missing one is passed over silently), or for
// the stored bytes; any failure is reported under Where and leaves the control's picture.
template <class TFromFile, class TFromBytes>
void listPictureHolderBindingsLoad(QObject* Control, bool BindToFile, const AnsiString& FileName,
                                   const QByteArray& Bytes, const char* Where, TFromFile&& FromFile,
                                   TFromBytes&& FromBytes) {
    // The block spans path lookup, checks, decoding and handing the picture to the control, so a
    // failure in any of them ends in the report and the caller carries on.
    try {
        // BindToFile alone picks the source. A bound holder whose file is missing does not fall
        // back to its stored bytes; the control keeps the picture it has.
        if (BindToFile) {
            if (FileName.isEmpty())
                return;
            // The resolved path is used throughout, so the gate judges the same string that
            // FromFile later opens.
            const QString path = listPictureHolderBindingsLocalPath(FileName);
            // Also false for a folder. As this comes before the gate, a missing file neither asks
            // for permission nor produces a report.
            if (!QFileInfo(path).isFile())
                return;
            if (!UserFormAccessAllowed(TUserFormAccess::FileRead, Control, path))
                throw Exception(QStringLiteral("Das Formular darf die Datei \"%1\" nicht lesen.").arg(path));
            // Checked before reading, so an oversized file is never pulled into memory. A file of
            // exactly PictureMaxFileSize bytes still passes.
            if (QFileInfo(path).size() > PictureMaxFileSize)
                throw EInvalidGraphic(QStringLiteral("Picture too large"));
            FromFile(path);
        } else if (!Bytes.isEmpty()) {
            // Stored bytes obey the same limit as files. Empty bytes do not get this far and leave
            // the control's picture as it is.
            if (Bytes.size() > PictureMaxFileSize)
                throw EInvalidGraphic(QStringLiteral("Picture too large"));
            FromBytes(Bytes);
        }
    } catch (const std::exception& e) {
        Report(ptException, QLatin1String(Where) + ExceptionMessage(e));
    }
}

// Turns the holder's single text into the item list a combo box takes, leaving the line splitting
// to TStringList.
QStringList listPictureHolderBindingsLines(const AnsiString& Text) {
    TStringList lines;
    lines.SetText(Text.toQString());
    return lines.ToStringList();
}

// Every item gets a line end, the last one too: "Rot" and "Blau" become "Rot\r\nBlau\r\n". No
// items give an empty text, while one empty item gives "\r\n", so the two stay distinct.
AnsiString listPictureHolderBindingsText(const QStringList& Items) {
    QString text;
    for (const QString& item : Items)
        text += item + QStringLiteral("\r\n");
    return AnsiString(text);
}

// Takes the control out of its parent, then frees it (later when inside its own handler).
void listPictureHolderBindingsDetachAndFree(TUserBaseObj& Holder, QObject& Control,
                                            TUserBaseObjBinding& Binding) {
    // A control that AsControl does not recognise has no parent to leave and goes straight to the
    // freeing.
    if (ControlCore* control = AsControl(&Control))
        control->SetParent(nullptr);
    // The qualified name bypasses virtual dispatch. A plain Binding.DeleteControl would land in
    // the override that called this helper and recurse without end.
    Binding.TUserBaseObjBinding::DeleteControl(Holder, Control);
}

} // namespace

// --- list box ---

QObject* TUserListBoxObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                               QObject* ParentControl) {
    auto* list = listPictureHolderBindingsCreate<userforms::TListBoxEx>(Holder, Window, ParentControl,
                                                                        [](userforms::TListBoxEx&) {});
    // The list shows its own colour, which the common copy supplies through cpColor, rather than
    // its parent's.
    list->SetParentColor(false);
    list->SetItemHeight(DynControlHeight);
    return list;
}

// Order matters here: the items go in first, then the index and selection that count on them, and
// sorting comes only afterwards.
void TUserListBoxObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* list = qobject_cast<userforms::TListBoxEx*>(&Control);
    if (!list)
        return;
    // An unchecked cast: it relies on this binding, registered under otListBox, being handed list
    // box holders.
    const auto& holder = static_cast<const TUserListBoxObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, listPictureHolderBindingsListCommon);
    // Has to precede the selection, since the stored numbers are checked against the item count
    // this produces.
    list->Items()->SetText(holder.Text().toQString());
    try {
        SetControlItemIndexSilent(list, holder.ItemIndex());
        list->SetExtendedSelect(holder.ExtendedSelect());
        // The mode is set before the numbers are applied, because a single-selection list cannot
        // hold several selected lines.
        list->SetMultiSelect(holder.MultiSelect());
        const int count = list->Items()->Count();
        if (holder.MultiSelect() && !holder.SelectedNumbers().isEmpty()) {
            // Drops whatever setting the index above may have selected, so that just the stored
            // numbers remain.
            list->ClearSelection();
            // A part that is no number counts as 0; numbers outside the list are passed over.
            for (const QString& part : holder.SelectedNumbers().toQString().split(QLatin1Char(','))) {
                const int index = part.trimmed().toInt();
                if (index >= 0 && index < count)
                    list->SetSelected(index, true);
            }
        } else if (holder.ItemIndex() >= 0 && holder.ItemIndex() < count) {
            // Reached in single selection, and in multiple selection without stored numbers. An
            // index of -1 selects nothing.
            list->SetSelected(holder.ItemIndex(), true);
        }
    } catch (const std::exception&) {
        // The selection is the user's to make again; the remaining properties still count.
    }
    list->SetBorderStyle(holder.BorderStyle());
    list->SetCtl3D(holder.Ctl3D());
    // The stored index and numbers count the lines of the stored text, so sorting must not be
    // switched on before they have been applied.
    list->SetSorted(holder.Sorted());
    list->SetColumns(holder.Columns());
}

// Assigns the holder's fields directly from the control, the counterpart of CopySelfToControl.
void TUserListBoxObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* list = qobject_cast<userforms::TListBoxEx*>(&Control);
    if (!list)
        return;
    auto& holder = static_cast<TUserListBoxObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, listPictureHolderBindingsListCommon);
    holder.FText = AnsiString(list->Items()->Text());
    holder.FItemIndex = list->ItemIndex();
    holder.FExtendedSelect = list->ExtendedSelect();
    holder.FMultiSelect = list->MultiSelect();
    // Must follow the assignment of FMultiSelect, because the method asks the holder whether
    // several lines may be selected.
    CopySelectedNumbersControlToSelf(holder);
    holder.FBorderStyle = list->BorderStyle();
    holder.FCtl3D = list->Ctl3D();
    holder.FSorted = list->Sorted();
    holder.FColumns = list->Columns();
}

// Stores the selected indexes in ascending order, such as "0,2" for the first and third line. With
// multiple selection off the text becomes empty, and CopySelfToControl then goes by the item
// index. The list is taken from the holder itself, so nothing changes when the holder has no list
// box control.
void TUserListBoxObjBinding::CopySelectedNumbersControlToSelf(TUserListBoxObj& Holder) {
    auto* list = qobject_cast<userforms::TListBoxEx*>(Holder.GetControl());
    if (!list)
        return;
    QStringList numbers;
    if (Holder.MultiSelect())
        for (int i = 0; i < list->Items()->Count(); ++i)
            if (list->Selected(i))
                numbers << QString::number(i);
    Holder.FSelectedNumbers = AnsiString(numbers.join(QLatin1Char(',')));
}

// The list leaves its parent before it is freed; the freeing itself stays with the base class.
void TUserListBoxObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    listPictureHolderBindingsDetachAndFree(Holder, Control, *this);
}

// Yields the text of the current line if that line is also selected, otherwise an empty text. With
// several lines selected, the value is still the one at the item index, not a list.
AnsiString TUserListBoxObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* list = qobject_cast<userforms::TListBoxEx*>(&Control);
    if (!list)
        return AnsiString("Error");
    const int index = list->ItemIndex();
    if (index < 0 || index >= list->Items()->Count() || !list->Selected(index))
        return AnsiString();
    return AnsiString(list->Items()->Strings(index));
}

// --- combo box ---

QObject* TUserComboBoxObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                                QObject* ParentControl) {
    const auto& holder = static_cast<const TUserComboBoxObj&>(Holder);
    auto* combo = listPictureHolderBindingsCreate<userforms::TMouseComboBox>(
        Holder, Window, ParentControl, [&](userforms::TMouseComboBox& Combo) {
            Combo.SetRoundedRect(true);
            // Border style and node height are set while the combo has no parent yet.
            // CopySelfToControl writes both again, so later changes in the holder reach an
            // existing combo too.
            Combo.SetBorderStyle(holder.BorderStyle());
            Combo.SetDefaultNodeHeight(holder.DefaultNodeHeight());
        });
    combo->SetParentColor(false);
    combo->SetWantKeyScroll(true);
    return combo;
}

// Follows the list box's pattern: common properties, then items, then the index that refers to
// them, then the appearance.
void TUserComboBoxObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* combo = qobject_cast<userforms::TMouseComboBox*>(&Control);
    if (!combo)
        return;
    const auto& holder = static_cast<const TUserComboBoxObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, listPictureHolderBindingsListCommon);
    combo->SetBorderStyle(holder.BorderStyle());
    // Must come before the index, which would otherwise be applied to the previous items.
    combo->SetItems(listPictureHolderBindingsLines(holder.Text()));
    try {
        SetControlItemIndexSilent(combo, holder.ItemIndex());
    } catch (const std::exception&) {
        // An index the items do not have leaves the combo without a pick.
    }
    combo->SetDropDownCount(holder.DropDownCount());
    combo->SetDefaultNodeHeight(holder.DefaultNodeHeight());
    combo->SetCtl3D(holder.Ctl3D());
    combo->SetAlignment(holder.Alignment());
}

void TUserComboBoxObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* combo = qobject_cast<userforms::TMouseComboBox*>(&Control);
    if (!combo)
        return;
    auto& holder = static_cast<TUserComboBoxObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, listPictureHolderBindingsListCommon);
    holder.FBorderStyle = combo->BorderStyle();
    // The text is rebuilt from the items, so it may differ in form from what was stored: "A"
    // without a line end comes back as "A\r\n".
    holder.FText = listPictureHolderBindingsText(combo->Items());
    holder.FItemIndex = combo->ItemIndex();
    holder.FDropDownCount = combo->DropDownCount();
    holder.FDefaultNodeHeight = combo->DefaultNodeHeight();
    holder.FCtl3D = combo->Ctl3D();
    holder.FAlignment = combo->Alignment();
}

void TUserComboBoxObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    listPictureHolderBindingsDetachAndFree(Holder, Control, *this);
}

// Without a valid pick the value is empty; "Error" is kept for a control of another class.
AnsiString TUserComboBoxObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* combo = qobject_cast<userforms::TMouseComboBox*>(&Control);
    if (!combo)
        return AnsiString("Error");
    const QStringList items = combo->Items();
    const int index = combo->ItemIndex();
    return index >= 0 && index < items.size() ? AnsiString(items.at(index)) : AnsiString();
}

// --- image ---

QObject* TUserImageObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    auto* image = listPictureHolderBindingsCreate<TImageEx>(Holder, Window, ParentControl, [](TImageEx&) {});
    image->SetParentColor(false);
    // Starting values until CopySelfToControl puts the holder's own auto size, centring and scroll
    // bar visibility in their place.
    image->SetAutoSize(false);
    image->SetCentered(false);
    image->SetScrollBarVisibility(vcl::TScrollBarVisibility::svAuto);
    return image;
}

void TUserImageObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* image = qobject_cast<TImageEx*>(&Control);
    if (!image)
        return;
    // Not const, unlike in the list bindings, because LoadImage takes a modifiable holder.
    auto& holder = static_cast<TUserImageObj&>(Holder);
    BaseCopySelfToControl(Holder, &Control);
    CopyCommonToControl(Holder, Control, listPictureHolderBindingsImageCommon);
    image->SetAutoSize(holder.AutoSize());
    image->SetFileName(holder.FileName().toQString());
    image->SetBindToFile(holder.BindToFile());
    image->SetScale(holder.Scale());
    image->SetRotation(holder.Rotation());
    image->SetCentered(holder.Centered());
    image->SetTransparenz(holder.Transparenz());
    image->SetScrollBarVisibility(holder.ScrollBarVisibility());
    // Runs after the display settings and reads file name, binding and bytes from the holder, not
    // from the control. It reaches the control through GetControl(), so the holder must already be
    // linked to it for a picture to appear.
    LoadImage(holder);
}

void TUserImageObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* image = qobject_cast<TImageEx*>(&Control);
    if (!image)
        return;
    auto& holder = static_cast<TUserImageObj&>(Holder);
    BaseCopyControlToSelf(Holder, &Control);
    CopyCommonToSelf(Holder, Control, listPictureHolderBindingsImageCommon);
    holder.FScale = image->Scale();
    holder.FAutoSize = image->AutoSize();
    holder.FFileName = AnsiString(image->FileName());
    holder.FBindToFile = image->BindToFile();
    // Uses the binding read back just above. A bound picture lives in its file and an empty one
    // has no content, so the stored bytes are cleared; otherwise an earlier embedded picture would
    // linger in the holder.
    if (holder.FBindToFile || image->Bitmap()->Empty()) {
        holder.FImageString.clear();
    } else {
        QBuffer buffer(&holder.FImageString);
        // The buffer writes straight into the holder's byte array. Truncate matters because a
        // shorter picture would otherwise leave the tail of the old bytes behind it.
        buffer.open(QIODevice::WriteOnly | QIODevice::Truncate);
        image->Bitmap()->SaveToStream(buffer);
    }
    holder.FCentered = image->Centered();
    holder.FRotation = image->Rotation();
    holder.FTransparenz = image->Transparenz();
    holder.FScrollBarVisibility = image->ScrollBarVisibility();
}

void TUserImageObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    listPictureHolderBindingsDetachAndFree(Holder, Control, *this);
}

// The value is the file name held by the control, even when the picture itself is embedded in the
// holder.
AnsiString TUserImageObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* image = qobject_cast<TImageEx*>(&Control);
    return image ? AnsiString(image->FileName()) : AnsiString("Error");
}

// Handles AutoSize itself and leaves other names, or a control of another class, to the base
// class. The comparison is case-sensitive, so "autosize" goes to the base class as well.
void TUserImageObjBinding::WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) {
    if (auto* image = qobject_cast<TImageEx*>(&Control); image && Name == "AutoSize")
        image->SetAutoSize(static_cast<const TUserImageObj&>(Holder).AutoSize());
    else
        TUserBaseObjBinding::WriteProperty(Holder, Control, Name);
}

// Chooses the target control and the decoding steps, while the shared loader decides whether a
// file or stored bytes are used.
void TUserImageObjBinding::LoadImage(TUserImageObj& Holder) {
    auto* image = qobject_cast<TImageEx*>(Holder.GetControl());
    if (!image)
        return;
    // Decoded aside, so a damaged picture leaves the shown one whole.
    TBitmap32 loaded;
    listPictureHolderBindingsLoad(
        image, Holder.BindToFile(), Holder.FileName(), Holder.ImageString(), "TUserImageObj.LoadImage... ",
        [&](const QString& Path) {
            loaded.LoadFromFile(Path);
            // Reached only if loading did not throw; until then the shown bitmap is untouched.
            image->Bitmap()->SetImage(loaded.Image());
        },
        [&](const QByteArray& Bytes) {
            QBuffer buffer;
            // The bytes are wrapped in a read-only buffer because the bitmap loads from a stream.
            buffer.setData(Bytes);
            buffer.open(QIODevice::ReadOnly);
            loaded.LoadFromStream(buffer);
            image->Bitmap()->SetImage(loaded.Image());
        });
    // Also runs after a skipped or failed load, since the loader returns normally in those cases;
    // the control then repaints its former picture.
    image->update();
}

// --- paint box ---

QObject* TUserPaintBoxObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                                QObject* ParentControl) {
    return listPictureHolderBindingsCreate<TPaintBoxEx>(Holder, Window, ParentControl, [](TPaintBoxEx&) {});
}

// Like the image, but without colour and display options: file name, binding, then the picture.
void TUserPaintBoxObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* box = qobject_cast<TPaintBoxEx*>(&Control);
    if (!box)
        return;
    auto& holder = static_cast<TUserPaintBoxObj&>(Holder);
    BaseCopySelfToControl(Holder, &Control);
    CopyCommonToControl(Holder, Control, listPictureHolderBindingsPaintBoxCommon);
    box->SetFileName(holder.FileName());
    box->SetBindToFile(holder.BindToFile());
    // Comes last and depends on the holder already knowing its control, because the box is looked
    // up through GetControl().
    LoadImage(holder);
}

void TUserPaintBoxObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* box = qobject_cast<TPaintBoxEx*>(&Control);
    if (!box)
        return;
    auto& holder = static_cast<TUserPaintBoxObj&>(Holder);
    BaseCopyControlToSelf(Holder, &Control);
    CopyCommonToSelf(Holder, Control, listPictureHolderBindingsPaintBoxCommon);
    holder.FFileName = box->FileName();
    holder.FBindToFile = box->BindToFile();
    // Cleared up front, so a bound or empty box leaves no old bytes behind. The buffer opened
    // below therefore needs no Truncate.
    holder.FImageString.clear();
    if (!holder.FBindToFile && !box->PNGObject().isNull()) {
        QBuffer buffer(&holder.FImageString);
        buffer.open(QIODevice::WriteOnly);
        // PNG is lossless and keeps transparency, so repeated storing and loading does not wear
        // the picture down.
        box->PNGObject().save(&buffer, "PNG");
    }
}

AnsiString TUserPaintBoxObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* box = qobject_cast<TPaintBoxEx*>(&Control);
    return box ? box->FileName() : AnsiString("Error");
}

// Differs from the image's loader in its decoding: files go through the image manager, stored
// bytes are decoded as PNG.
void TUserPaintBoxObjBinding::LoadImage(TUserPaintBoxObj& Holder) {
    auto* box = qobject_cast<TPaintBoxEx*>(Holder.GetControl());
    if (!box)
        return;
    listPictureHolderBindingsLoad(
        box, Holder.BindToFile(), Holder.FileName(), Holder.ImageString(), "TUserPaintBoxObj.LoadImage... ",
        [&](const QString& Path) {
            // A local copy of the shown picture serves as the target. The box receives it only
            // once the call has returned, so an exception leaves the display unchanged.
            QImage png = box->PNGObject();
            ImageManager().LoadImageAndAssignToPNGObject(Path, &png);
            box->SetPNGObject(png);
        },
        [&](const QByteArray& Bytes) {
            // Reads the format that CopyControlToSelf writes. The conversion gives the box 32-bit
            // pixels with an alpha channel whatever depth the stored PNG has.
            box->SetPNGObject(DecodePicture(Bytes, "png").convertToFormat(QImage::Format_ARGB32));
        });
    box->update();
}

// --- panel ---

QObject* TUserPanelObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    return listPictureHolderBindingsCreate<TPanelEx>(Holder, Window, ParentControl, [](TPanelEx&) {});
}

void TUserPanelObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* panel = qobject_cast<TPanelEx*>(&Control);
    if (!panel)
        return;
    const auto& holder = static_cast<const TUserPanelObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, listPictureHolderBindingsPanelCommon);
    // The holder's caption is the control's text; CopyControlToSelf and GetValue use the same
    // pairing.
    panel->SetText(holder.Caption().toQString());
    panel->SetAutoSize(holder.AutoSize());
    panel->SetAlignment(holder.Alignment());
    panel->SetBorderStyle(holder.BorderStyle());
    panel->SetBevelInner(holder.BevelInner());
    panel->SetBevelOuter(holder.BevelOuter());
    panel->SetBevelWidth(holder.BevelWidth());
    panel->SetXOffset(holder.XOffset());
    panel->SetYOffset(holder.YOffset());
    panel->SetParentBackground(holder.ParentBackground());
    panel->SetBackground(holder.Background());
    panel->SetBorderColor(holder.BorderColor());
    panel->SetRoundRect(holder.RoundRect());
}

void TUserPanelObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* panel = qobject_cast<TPanelEx*>(&Control);
    if (!panel)
        return;
    auto& holder = static_cast<TUserPanelObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, listPictureHolderBindingsPanelCommon);
    holder.FCaption = AnsiString(panel->Text());
    holder.FAutoSize = panel->AutoSize();
    holder.FAlignment = panel->Alignment();
    holder.FBorderStyle = panel->BorderStyle();
    holder.FBevelInner = panel->BevelInner();
    holder.FBevelOuter = panel->BevelOuter();
    holder.FBevelWidth = panel->BevelWidth();
    holder.FXOffset = panel->XOffset();
    holder.FYOffset = panel->YOffset();
    holder.FParentBackground = panel->ParentBackground();
    // Background and RoundRect are objects, so their contents are copied into the holder's own
    // instances; taking over the panel's pointers would tie the holder to a control that can be
    // freed before it.
    holder.Background()->Assign(panel->Background());
    holder.FBorderColor = panel->BorderColor();
    // Reading back is no change of the holder.
    EventDetachScope silent(holder.RoundRect()->OnChange);
    // The detaching lasts until the end of the method, so a line added below would run without
    // OnChange too.
    holder.RoundRect()->Assign(panel->RoundRect());
}

void TUserPanelObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    listPictureHolderBindingsDetachAndFree(Holder, Control, *this);
}

// Needs just a control with text, not specifically a TPanelEx, so the check is looser than in the
// copy methods.
AnsiString TUserPanelObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    const ControlCore* control = AsControl(&Control);
    return control ? AnsiString(control->Text()) : AnsiString("Error");
}

// Has to run before a binding for one of these five kinds is looked up. Ownership of each binding
// passes to the registry. One object serves all holders of its kind, which is why holder and
// control arrive as arguments with each call.
void RegisterListPictureHolderBindings() {
    THolderBindings& bindings = HolderBindings();
    bindings.Register(otListBox, std::make_unique<TUserListBoxObjBinding>());
    bindings.Register(otCombobox, std::make_unique<TUserComboBoxObjBinding>());
    bindings.Register(otImage, std::make_unique<TUserImageObjBinding>());
    bindings.Register(otPaintBox, std::make_unique<TUserPaintBoxObjBinding>());
    bindings.Register(otPanel, std::make_unique<TUserPanelObjBinding>());
}

} // namespace korvanta
