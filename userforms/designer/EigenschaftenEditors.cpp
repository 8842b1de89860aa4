// The editors of the inspector's rows: the list editors' picks, the "..." buttons and double
// clicks, and what each editor writes back (colour, font, picture, lines, text, and the component
// editors the user-form window opens).
#include "designer/Eigenschaften.h"

#include "designer/PropertyCellEditors.h"
#include "designer/PropertyEditorManager.h"
#include "designer/ShowText.h"

#include "ComboEditItems.h"
#include "EventHandlerUtils.h"
#include "FontItem.h"
#include "ImageManagerUtils.h"
#include "WordLists.h"
#include "controls/CoolBarEx.h"
#include "controls/ImageEx.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/PaintBoxEx.h"
#include "controls/ScrollBoxEx.h"
#include "core/Font.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "drawing/Bitmap.h"
#include "drawing/Picture.h"
#include "forms/ControlCore.h"
#include "holders/ListPictureHolderBindings.h"
#include "holders/UserPaintBoxObj.h"
#include "model/UserBaseObj.h"
#include "os/ShellManager.h"
#include "stream/PropManager.h"
#include "text/BaseUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"
#include "window/MDIBerichtFrm.h"

#include <QFileDialog>
#include <QFileInfo>

namespace korvanta::userforms {

namespace eigenschaften_editors {

// The selected components of the window, in component order.
QList<QObject*> selectedComponents(TfrmMDIBericht* Window) {
    QList<QObject*> selected;
    // A null window gives an empty list. The item and text editors below rely on this: after their
    // dialog, editorRow may have set their window to null, and their loops then do nothing.
    for (int i = 0; Window && i < Window->ComponentCount(); ++i)
        if (QObject* component = &Window->Components(i)->Self(); Window->IsSelected(component))
            selected << component;
    return selected;
}

// Takes off one line break and no more: "A\r\n\r\n" becomes "A\r\n", so an empty last line typed
// by the user survives. The pair is tested first, because taking only the "\n" off it would leave
// a stray "\r" behind.
QString withoutFinalLineBreak(QString Text) {
    if (Text.endsWith(QLatin1String("\r\n")))
        Text.chop(2);
    else if (Text.endsWith(QLatin1Char('\n')) || Text.endsWith(QLatin1Char('\r')))
        Text.chop(1);
    return Text;
}

// The items of a list box, radio group (string lists) or user-form combo box (item lines), as one
// text, every item followed by a line break; whether the control has items at all.
bool itemsText(const QObject* C, QString& Text) {
    // A null C or a missing property gives an invalid variant. Its type is not QStringList, so the
    // code goes on and asks for a TStrings object instead.
    const QVariant items = C ? C->property("Items") : QVariant();
    if (items.metaType() == QMetaType::fromType<QStringList>()) {
        Text.clear();
        // "A" and "B" give "A\r\nB\r\n". An empty list gives an empty text and still counts as
        // having items, so it can be edited too.
        for (const QString& item : items.toStringList())
            Text += item + QLatin1String("\r\n");
        return true;
    }
    if (const auto* strings =
            qobject_cast<const TStrings*>(PropManager().GetClass(C, QStringLiteral("Items")))) {
        Text = strings->Text();
        return true;
    }
    // Text is left as the caller passed it, so the return value must be tested before Text is
    // used.
    return false;
}

// Counterpart of itemsText: it tries the same two forms in the same order, and the two must be
// changed together. A control with neither form is left alone without any signal, which is why
// ChangeControlsItems asks itemsText first.
void setItemsText(QObject* C, const QString& Text) {
    const QVariant items = C ? C->property("Items") : QVariant();
    if (items.metaType() == QMetaType::fromType<QStringList>()) {
        // The variant read above is a copy, so changing it would not reach the control. The text
        // is split into lines and the whole list is set through the property again.
        TStringList lines;
        lines.SetText(Text);
        C->setProperty("Items", lines.ToStringList());
    } else if (auto* strings = qobject_cast<TStrings*>(PropManager().GetClass(C, QStringLiteral("Items")))) {
        strings->SetText(Text);
    }
}

// Reaches controls and holders alike by property name, so one call form serves classes that share
// no setter. The text is handed over as an AnsiString.
void setText(QObject* O, const QString& Property, const QString& Text) {
    PropManager().SetProperty(O, Property, AnsiString(Text));
}

// The picture into the control of the kind that shows one, and its file name into the control and
// the holder; false for a kind without picture.
bool takePicture(QObject* C, TUserBaseObj* Holder, const QString& FileName, const TBitmap& Loaded) {
    // The casts also accept derived classes and the first match wins, so a new kind derived from
    // one of these must be tested before its base.
    if (auto* image = qobject_cast<TImageEx*>(C)) {
        image->SetFileName(FileName);
        image->Bitmap()->SetImage(Loaded.Image());
        image->update();
    } else if (auto* box = qobject_cast<TScrollBoxEx*>(C)) {
        box->SetFileName(FileName);
        // A scroll box without an image object takes the file name only; the result is still true.
        if (box->Image())
            box->Image()->Picture()->Bitmap()->Assign(&Loaded);
    } else if (auto* bar = qobject_cast<TCoolBarEx*>(C)) {
        bar->SetFileName(FileName);
        bar->Bitmap()->Assign(&Loaded);
        bar->update();
    } else if (auto* paintBox = qobject_cast<TPaintBoxEx*>(C)) {
        // Loaded is not used for a paint box; its picture is left to the holder's binding.
        paintBox->SetFileName(AnsiString(FileName));
        // The holder gets its file name before LoadImage is called with it. The branch then
        // returns by itself, as the common line at the end would only set the same name again.
        setText(Holder, QStringLiteral("FileName"), FileName);
        if (auto* holder = qobject_cast<TUserPaintBoxObj*>(Holder))
            TUserPaintBoxObjBinding::LoadImage(*holder);
        return true;
    } else {
        // Returning here skips the holder's file name below, so an edit caught in a mixed
        // selection keeps its holder unchanged.
        return false;
    }
    setText(Holder, QStringLiteral("FileName"), FileName);
    return true;
}

// Stands behind OnChooseFont unless another function is assigned. ChangeControlsFont passes a copy
// of the font, so nothing done to it in the dialog reaches a control before this returns true.
bool chooseFontInDialog(TFont& Font) {
    return ChooseFontInQtDialog(Font, nullptr);
}

bool choosePictureFile(QString& FileName) {
    // Qt returns a null string on cancel, so FileName is emptied in that case and the result is
    // false.
    FileName = QFileDialog::getOpenFileName(nullptr, QString(), QString(),
                                            QStringLiteral("Bilder (*.bmp *.png *.jpg *.jpeg)"));
    return !FileName.isEmpty();
}

} // namespace eigenschaften_editors

namespace eed = eigenschaften_editors;

// Joins the inspector to its dialogs and to the shared manager of the row editors. Each assignment
// replaces the handler set before it, so the manager reports to the inspector that was bound last.
void TfrmEigenschaften::bindRowManager() {
    OnChooseFont = eed::chooseFontInDialog;
    OnChoosePictureFile = eed::choosePictureFile;
    TPropertyEditorManager& manager = PropertyEditorManager();
    // The manager outlives the inspector: a late callback finds no inspector and does nothing.
    QPointer<TfrmEigenschaften> self(this);
    manager.OnButtonClick = [self](QObject* Sender) {
        if (self)
            self->OnBitBtnClick(Sender);
    };
    manager.OnComboboxChange = [self](QObject* Sender) {
        if (self)
            self->OnComboboxChange(Sender);
    };
    manager.OnImageComboBoxChange = [self](QObject* Sender) {
        if (self)
            self->OnJvImageComboBoxChange(Sender);
    };
}

// Turns the picked position into the text that EnterNewValue writes, with the getter that belongs
// to the row's Untertyp. Only the position is carried over, so the entries offered by a list and
// the values behind its getter must keep the same order.
void TfrmEigenschaften::OnComboboxChange(QObject* Sender) {
    const TPropertyEditorRow* row = PropertyEditorRowOf(Sender);
    auto* combo = qobject_cast<TPropertyTvComboEdit*>(Sender);
    const TPropertyRecord* data = row ? row->Record() : nullptr;
    if (!data || !combo)
        return;
    // A negative index means that no entry is picked. Leaving here keeps it away from the getters.
    const int index = combo->ItemIndex();
    if (index < 0)
        return;
    const TPropertyEditorManager& manager = PropertyEditorManager();
    QString value;
    switch (data->Untertyp) {
    case utAlignment:
        value = manager.GetAlignmentVclStr(index);
        break;
    case utBorderStyle:
        value = manager.GetBorderStyleVclStr(index);
        break;
    case utBevelCut:
        value = manager.GetBevelCutVclStr(index);
        break;
    case utAlign:
        value = manager.GetAlignVclStr(index);
        break;
    case utScrollBars:
        value = manager.GetScrollBarsVclStr(index);
        break;
    case utState:
        value = manager.GetStateVclStr(index);
        break;
    case utComboboxStyle:
        value = manager.GetComboboxStyleVclStr(index);
        break;
    case utTabStyle:
        value = manager.GetTabStyleVclStr(index);
        break;
    case utTabPosition:
        value = manager.GetTabPositionVclStr(index);
        break;
    case utEdgeStyle:
        value = manager.GetEdgeStyleVclStr(index);
        break;
    case utToolButtonStyle:
        value = manager.GetToolButtonStyleVclStr(index);
        break;
    case utGaugeKind:
        value = manager.GetGaugeKindVclStr(index);
        break;
    case utLayout:
        value = manager.GetLayoutVclStr(index);
        break;
    case utDrawingStyle:
        value = manager.GetDrawingStyleVclStr(index);
        break;
    case utImageType:
        value = manager.GetImageTypeVclStr(index);
        break;
    case utBandMaximize:
        value = manager.GetBandMaximizeVclStr(index);
        break;
    case utPopupAlignment:
        value = manager.GetPopupAlignmentVclStr(index);
        break;
    case utMenuItemAutoFlag:
        value = manager.GetMenuItemAutoFlagVclStr(index);
        break;
    case utParent:
    case utFocusControl:
    case utImageListName:
    case utPopupMenuName:
    case utActions:
    case utActionName:
    case utScrollBarVisibility:
        // These entries can consist of several fields, of which the first is the value to write.
        // Both value() calls give an empty string for a position that does not exist, where
        // operator[] would be undefined.
        value = TComboEditItems::SplitFields(combo->Items().value(index)).value(0);
        break;
    default:
        // The button kind's list among them: its choice is not written.
        return;
    }
    // Reached only from a case that has set value, since the default case returns. An unhandled
    // kind therefore cannot overwrite a property with an empty text.
    EnterNewValue(row->Tree, row->Node, value);
}

// For an image index the position is itself the value, so picking the fourth entry writes "3". A
// cursor's position must first be translated into its name. Other kinds of row write nothing here.
void TfrmEigenschaften::OnJvImageComboBoxChange(QObject* Sender) {
    const TPropertyEditorRow* row = PropertyEditorRowOf(Sender);
    auto* combo = qobject_cast<TPropertyTvComboEdit*>(Sender);
    const TPropertyRecord* data = row ? row->Record() : nullptr;
    if (!data || !combo || combo->ItemIndex() < 0)
        return;
    if (data->Untertyp == utCursor)
        EnterNewValue(row->Tree, row->Node, PropertyEditorManager().GetCursorVclStr(combo->ItemIndex()));
    else if (data->Untertyp == utImageIndex)
        EnterNewValue(row->Tree, row->Node, QString::number(combo->ItemIndex()));
}

void TfrmEigenschaften::OnBitBtnClick(QObject* Sender) {
    const TPropertyEditorRow* row = PropertyEditorRowOf(Sender);
    if (!row)
        return;
    // The editors are modal; while one runs, a fill may free the button whose click this is.
    const TPropertyEditorRow target = *row;
    // The queued call runs from the event loop after the click handler has returned. With this as
    // its context, Qt drops the call if the inspector is destroyed first. The record is asked for
    // again at that moment: if the row has gone, a null node is passed and OpenRowEditor returns
    // at once.
    QMetaObject::invokeMethod(
        this, [this, target] { OpenRowEditor(target.Tree, target.Record() ? target.Node : nullptr); },
        Qt::QueuedConnection);
}

// Picks the editor by the row's Untertyp; a kind without one does nothing. A kind can appear both
// here and in OnComboboxChange: an actions row can be picked from its list or opened in the action
// list editor.
void TfrmEigenschaften::OpenRowEditor(TVirtualStringTree* aTv, PVirtualNode Node) {
    const TPropertyRecord* data = aTv && Node ? aTv->GetNodeData<TPropertyRecord>(Node) : nullptr;
    if (!data)
        return;
    switch (data->Untertyp) {
    case utColor:
        ChangeControlsColor(aTv, Node);
        break;
    case utFont:
        ChangeControlsFont(aTv, Node);
        break;
    case utPicture:
        ChangeControlsPicture(aTv, Node);
        break;
    case utListBoxItems:
    case utComboBoxItems:
    case utRadioItems:
        // One editor serves the three kinds. It looks at the Untertyp again to choose its caption
        // and the holder's property.
        ChangeControlsItems(aTv, Node);
        break;
    case utStatusbarPanels:
        ChangeControlsStatusbarPanels(aTv, Node);
        break;
    case utTextEditor:
        ChangeControlsText(aTv, Node);
        break;
    case utTVEigenschaften:
        ChangeControlsTvEigenschaften(aTv, Node);
        break;
    case utChartEigenschaften:
        ChangeControlsChartEigenschaften(aTv, Node);
        break;
    case utBilderliste:
        ChangeControlsBilderliste(aTv, Node);
        break;
    case utMenuItems:
        ChangeControlsMenuItems(aTv, Node);
        break;
    case utActions:
        ChangeControlsActionList(aTv, Node);
        break;
    case utCatalog:
        ChangeControlsCatalog(aTv, Node);
        break;
    case utCatalogObjectID:
        ChangeControlsCatalogObjectID(aTv, Node);
        break;
    default:
        break;
    }
}

// Common entry check of the editors. Window and First are set even when the result is null, so a
// second call also refreshes them. The returned record lives inside the node and is gone when the
// tree is refilled; call this again after a modal dialog before writing to it, as
// ChangeControlsItems does.
TPropertyRecord* TfrmEigenschaften::editorRow(TVirtualStringTree* aTv, PVirtualNode Node,
                                              TfrmMDIBericht*& Window, QObject*& First,
                                              bool NeedsSelection) const {
    // Node may have been kept since before a refill, so it is checked against the tree before its
    // data is read.
    auto* data = aTv && Node && aTv->IsValidNode(Node) ? aTv->GetNodeData<TPropertyRecord>(Node) : nullptr;
    Window = ActiveUserFormWindow();
    First = Window ? Window->GetFirstSelectObject() : nullptr;
    if (!data || !Window || !Window->Bericht() || (NeedsSelection && !First))
        return nullptr;
    return data;
}

// Text is replaced only on OK; after a cancel it keeps its old content and the result is false.
// The dialog's own SetText takes the caption, while the text to edit goes into its RichEdit.
bool TfrmEigenschaften::editText(const QString& Caption, QString& Text) {
    TfrmShowText dialog(this);
    dialog.SetText(Caption);
    dialog.RichEdit->SetText(Text);
    if (dialog.ShowModal() != mrOk)
        return false;
    Text = dialog.RichEdit->Text();
    return true;
}

void TfrmEigenschaften::ChangeControlsColor(TVirtualStringTree* aTv, PVirtualNode Node) {
    TfrmMDIBericht* window = nullptr;
    QObject* first = nullptr;
    // No selected component is required, so the row can also be edited while nothing is marked.
    TPropertyRecord* data = editorRow(aTv, Node, window, first, false);
    if (!data)
        return;
    int color = 0;
    // A row value that is not a number makes toInt give 0, and the dialog is then started with 0.
    if (!EventHandler().ExecuteColorDialog(this, data->Value.toInt(), color, nullptr))
        return;
    // The colour travels as a decimal number: 255 is written as "255", which toInt reads back as
    // 255 the next time the dialog opens. EnterNewValue does the writing, as for a picked list
    // entry.
    EnterNewValue(aTv, Node, QString::number(color));
    aTv->viewport()->update();
}

void TfrmEigenschaften::ChangeControlsFont(TVirtualStringTree* aTv, PVirtualNode Node) {
    TfrmMDIBericht* window = nullptr;
    QObject* first = nullptr;
    TPropertyRecord* data = editorRow(aTv, Node, window, first, true);
    // A marked component that is no control has no font to start from, so the row then does
    // nothing.
    ControlCore* control = AsControl(first);
    if (!data || !control || !OnChooseFont)
        return;
    TFont chosen;
    // The dialog works on a copy, so a cancel leaves the control's font as it was.
    chosen.Assign(*control->Font());
    if (!OnChooseFont(chosen))
        return;
    control->Font()->Assign(chosen);
    // Control and holder are set side by side, since the holder keeps the font as separate values
    // and would otherwise still carry the old ones. The two tests are independent: a component
    // that is no control can still have its holder changed.
    for (QObject* component : eed::selectedComponents(window)) {
        if (ControlCore* selected = AsControl(component))
            selected->Font()->Assign(chosen);
        if (TUserBaseObj* holder = window->FindReference(component)) {
            holder->SetFontColor(chosen.Color());
            holder->SetFontHeight(chosen.Height());
            holder->SetFontName(AnsiString(chosen.Name()));
            holder->SetFontSize(chosen.Size());
            holder->SetFontStyle(chosen.Style());
        }
    }
    data->Value = chosen.Name();
    aTv->viewport()->update();
}

void TfrmEigenschaften::ChangeControlsPicture(TVirtualStringTree* aTv, PVirtualNode Node) {
    TfrmMDIBericht* window = nullptr;
    QObject* first = nullptr;
    TPropertyRecord* data = editorRow(aTv, Node, window, first, false);
    QString fileName;
    if (!data || !OnChoosePictureFile || !OnChoosePictureFile(fileName))
        return;
    data->Value = fileName;
    aTv->viewport()->update();
    if (!QFileInfo(fileName).isFile()) {
        SignalBeep();
        ShellManager().ShowMessage(Gwa(LibraryLanguages(), 2, {fileName}));
        return;
    }
    // The image manager shows why a file cannot be read; an empty picture is what it leaves.
    std::unique_ptr<TBitmap> loaded = ImageManager().LoadImageAndTakeToBitmap(fileName, true);
    if (!loaded || loaded->Empty()) {
        SignalBeep();
        return;
    }
    // The result of takePicture is not needed: components of a kind without picture return false
    // and are passed over.
    for (QObject* component : eed::selectedComponents(window))
        eed::takePicture(component, window->FindReference(component), fileName, *loaded);
}

void TfrmEigenschaften::ChangeControlsItems(TVirtualStringTree* aTv, PVirtualNode Node) {
    TfrmMDIBericht* window = nullptr;
    QObject* first = nullptr;
    TPropertyRecord* data = editorRow(aTv, Node, window, first, true);
    QString text;
    if (!data || !eed::itemsText(first, text))
        return;
    // Kept in a variable because the record may be gone when the dialog closes, while the holder's
    // property is chosen after that.
    const TUntertyp kind = data->Untertyp;
    const QString caption =
        kind == utRadioItems ? Gw(LibraryLanguages(), 302) : Gw(ApplicationLanguages(), 1285);
    // itemsText ends the last item with a line break too, which the dialog would show as an empty
    // last line: "A\r\nB\r\n" is shown as "A\r\nB".
    text = eed::withoutFinalLineBreak(text);
    if (!editText(caption, text))
        return;
    // The user may have ended the text with a line break again. It is taken off once for the row,
    // the controls and the holders, so all three get the same text.
    text = eed::withoutFinalLineBreak(text);
    // The dialog may have outlived the row.
    data = editorRow(aTv, Node, window, first, false);
    // A missing row loses only its display value. The components are still written, unless
    // editorRow has found no window and the loop below is empty.
    if (data)
        data->Value = text;
    // This names the property of the holder, not of the control: a radio group's holder keeps its
    // items under Items, the other two kinds keep theirs under Text.
    const QString holderProperty = kind == utRadioItems ? QStringLiteral("Items") : QStringLiteral("Text");
    for (QObject* component : eed::selectedComponents(window)) {
        QString ignored;
        // The text read here is thrown away; the call only asks whether the component has items,
        // so that others in a mixed selection are skipped.
        if (!eed::itemsText(component, ignored))
            continue;
        eed::setItemsText(component, text);
        eed::setText(window->FindReference(component), holderProperty, text);
    }
    aTv->viewport()->update();
}

void TfrmEigenschaften::ChangeControlsText(TVirtualStringTree* aTv, PVirtualNode Node) {
    TfrmMDIBericht* window = nullptr;
    QObject* first = nullptr;
    TPropertyRecord* data = editorRow(aTv, Node, window, first, true);
    if (!data)
        return;
    TPropManager& props = PropManager();
    const QString caption = QStringLiteral("Caption");
    const QString textName = QStringLiteral("Text");
    // The first selected component supplies the text to edit: its Caption if it has such a
    // property, otherwise its Text. On OK the result replaces the text of the whole selection.
    QString text =
        props.GetProperty(first, props.PropertyExists(first, caption) ? caption : textName).toQString();
    if (!editText(QStringLiteral("Text"), text))
        return;
    data = editorRow(aTv, Node, window, first, false);
    if (data)
        data->Value = text;
    // The holders of labels keep it as their Caption, those of edits and memos as their Text.
    for (QObject* component : eed::selectedComponents(window)) {
        // Decided for each component and not taken over from the first one: with a label and an
        // edit marked together, the label gets its Caption and the edit its Text.
        const QString& property = props.PropertyExists(component, caption) ? caption : textName;
        eed::setText(component, property, text);
        eed::setText(window->FindReference(component), property, text);
    }
    aTv->viewport()->update();
}

void TfrmEigenschaften::ChangeControlsStatusbarPanels(TVirtualStringTree* aTv, PVirtualNode Node) {
    TfrmMDIBericht* window = nullptr;
    QObject* first = nullptr;
    if (!editorRow(aTv, Node, window, first, true))
        return;
    // The guarded pointer becomes null if the bar is destroyed while its panels are being edited,
    // and the copy below is then skipped.
    QPointer<QObject> bar(first);
    window->DoEditStatusBarPanels(bar);
    // Here the control is changed first and the holder copies from it, whereas the editors above
    // write both sides themselves.
    if (TUserBaseObj* holder = bar ? window->FindReference(bar) : nullptr)
        holder->CopyControlToSelf();
}

// Shared path of the editors that the user-form window opens. Component turns the marked object
// into the one that the editor works on, and Open is the window's method that receives it. The row
// serves only as a check; its value is not written here.
void TfrmEigenschaften::openComponentEditor(TVirtualStringTree* aTv, PVirtualNode Node,
                                            QObject* (*Component)(QObject* First),
                                            void (TfrmMDIBericht::*Open)(QObject*)) {
    TfrmMDIBericht* window = nullptr;
    QObject* first = nullptr;
    if (editorRow(aTv, Node, window, first, true))
        (window->*Open)(Component(first));
}

namespace eigenschaften_editors {

// Has the signature that openComponentEditor expects, for editors that work on the marked object
// itself.
QObject* itself(QObject* First) {
    return First;
}
// What is marked on the form is a helper component, while the editor needs the image list it
// holds. The cast gives null for an object of another class; popupMenuOf and actionListOf work in
// the same way.
QObject* imageListOf(QObject* First) {
    auto* helper = qobject_cast<TNonVisibleImageListComponentHelper*>(First);
    return helper ? helper->ImageList() : nullptr;
}
QObject* popupMenuOf(QObject* First) {
    auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(First);
    return helper ? helper->PopupMenu() : nullptr;
}
QObject* actionListOf(QObject* First) {
    auto* helper = qobject_cast<TNonVisibleActionListComponentHelper*>(First);
    return helper ? helper->ActionList() : nullptr;
}

} // namespace eigenschaften_editors

void TfrmEigenschaften::ChangeControlsTvEigenschaften(TVirtualStringTree* aTv, PVirtualNode Node) {
    openComponentEditor(aTv, Node, eed::itself, &TfrmMDIBericht::DoEditTv);
}

void TfrmEigenschaften::ChangeControlsChartEigenschaften(TVirtualStringTree* aTv, PVirtualNode Node) {
    openComponentEditor(aTv, Node, eed::itself, &TfrmMDIBericht::DoEditChart);
}

void TfrmEigenschaften::ChangeControlsBilderliste(TVirtualStringTree* aTv, PVirtualNode Node) {
    openComponentEditor(aTv, Node, eed::imageListOf, &TfrmMDIBericht::DoEditImageList);
}

void TfrmEigenschaften::ChangeControlsMenuItems(TVirtualStringTree* aTv, PVirtualNode Node) {
    openComponentEditor(aTv, Node, eed::popupMenuOf, &TfrmMDIBericht::DoEditPopupMenu);
}

void TfrmEigenschaften::ChangeControlsActionList(TVirtualStringTree* aTv, PVirtualNode Node) {
    openComponentEditor(aTv, Node, eed::actionListOf, &TfrmMDIBericht::DoEditActionList);
}

namespace eigenschaften_editors {

// The host's choice for the row holder's content type, then its value as a picked one.
void chooseCatalog(TfrmEigenschaften& Inspector, TVirtualStringTree* aTv, PVirtualNode Node,
                   const std::function<bool(QObject*, TContentType*)>& Choose, const char* Property) {
    const auto* data = aTv && Node ? aTv->GetNodeData<TPropertyRecord>(Node) : nullptr;
    // The content type comes from the holder stored in the row, not from the current selection, so
    // editorRow is not needed here.
    TContentType* contentType = data && data->UserBaseObj ? data->UserBaseObj->ContentType() : nullptr;
    // Choose works on the content type itself and returns false when nothing was chosen; the row
    // then stays as it is.
    if (!Choose || !contentType || !Choose(&Inspector, contentType))
        return;
    // Reads back what Choose has left in the content type. Property is looked up by name at run
    // time, so a misspelt name would not be noticed by the compiler and would give an empty value.
    Inspector.EnterNewValue(aTv, Node, contentType->property(Property).value<AnsiString>().toQString());
    aTv->viewport()->update();
}

} // namespace eigenschaften_editors

// The two catalogue rows differ only in the function that asks and in the property read
// afterwards. Either function may be unset, in which case chooseCatalog returns without a change.
void TfrmEigenschaften::ChangeControlsCatalog(TVirtualStringTree* aTv, PVirtualNode Node) {
    eed::chooseCatalog(*this, aTv, Node, OnGetContenTypeCatalog, "Catalog");
}

void TfrmEigenschaften::ChangeControlsCatalogObjectID(TVirtualStringTree* aTv, PVirtualNode Node) {
    eed::chooseCatalog(*this, aTv, Node, OnGetContenTypeCatalogID, "ObjectID");
}

} // namespace korvanta::userforms
