// The user-form window opening the designer's editors on its controls (the properties action and a
// double click in edit mode), taking the chart editor's changes into the chart, and the files
// dropped on it: onto a grid cell, or in edit mode as new pictures and rich edits.
#include "window/MDIBerichtFrm.h"

#include "controls/ChartEx.h"
#include "controls/CoolBarEx.h"
#include "controls/GaugeEx.h"
#include "controls/GroupBoxEx.h"
#include "controls/ImageEx.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/PageControlEx.h"
#include "controls/PanelEx.h"
#include "controls/RadioGroupEx.h"
#include "controls/ScrollBoxEx.h"
#include "controls/SpinEditEx.h"
#include "controls/StatusBarEx.h"
#include "controls/TabSheetEx.h"
#include "controls/ToolBarEx.h"
#include "controls/TvEx.h"
#include "holders/UserChartObj.h"
#include "holders/UserChartObjBinding.h"
#include "holders/UserFieldsClas.h"
#include "holders/UserImageObj.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "inputs/BitBtnEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/CurrencyEx.h"
#include "inputs/DateTimePickerEx.h"
#include "inputs/EditEx.h"
#include "inputs/LabelEx.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MemoEx.h"
#include "inputs/MouseComboBox.h"
#include "interpreter/ScriptHost.h"
#include "model/UserBaseObj.h"
#include "model/UserBaseObjBinding.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserFormAccessGate.h"

#include "ControlUtils.h"
#include "DropTargetInfo.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "WordLists.h"
#include "charts/ChartHelpUtils.h"
#include "core/Timer.h"
#include "drawing/Bitmap.h"
#include "stream/PropManager.h"
#include "text/AnsiCodePage.h"
#include "tree/BaseVirtualTree.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace korvanta {

namespace {

// The largest text file a drop turns into a rich edit.
constexpr qint64 MdiEditorsMaxTextFileSize = 999999;

// Decides by the part after the last dot, in any case, without opening the file: "plan.v2.png" is
// a picture. "TIFF" is not in the list, so such a file is handled like any other file.
bool mdiEditorsIsPictureFile(const QString& FileName) {
    static const QStringList extensions = {QStringLiteral("BMP"),  QStringLiteral("JPG"),
                                           QStringLiteral("JPEG"), QStringLiteral("PNG"),
                                           QStringLiteral("GIF"),  QStringLiteral("TIF")};
    return extensions.contains(QFileInfo(FileName).suffix(), Qt::CaseInsensitive);
}

// The program a double click opens in the program centre, by the control's kind; empty for kinds
// that open an editor or nothing.
const char* mdiEditorsMainEvent(const QObject* Control) {
    // The casts also match derived classes, so the first group that fits decides the event.
    if (qobject_cast<const userforms::TLabelEx*>(Control) || qobject_cast<const TPanelEx*>(Control) ||
        qobject_cast<const TImageEx*>(Control) || qobject_cast<const userforms::TCheckBoxEx*>(Control) ||
        qobject_cast<const userforms::TBitBtnEx*>(Control) || qobject_cast<const TRadioGroupEx*>(Control) ||
        qobject_cast<const TGroupBoxEx*>(Control) || qobject_cast<const TStatusBarEx*>(Control) ||
        qobject_cast<const TToolBarEx*>(Control) || qobject_cast<const TScrollBoxEx*>(Control) ||
        qobject_cast<const TCoolBarEx*>(Control))
        return "OnClick";
    if (qobject_cast<const userforms::TEditEx*>(Control) ||
        qobject_cast<const userforms::TMemoEx*>(Control) ||
        qobject_cast<const userforms::TDateTimePickerEx*>(Control) ||
        qobject_cast<const userforms::TListBoxEx*>(Control) ||
        qobject_cast<const userforms::TMouseComboBox*>(Control) ||
        qobject_cast<const TSpinEditEx*>(Control) || qobject_cast<const userforms::TCurrencyEx*>(Control) ||
        qobject_cast<const TPageControlEx*>(Control))
        return "OnChange";
    if (qobject_cast<const TTabSheetEx*>(Control) || qobject_cast<const TGaugeEx*>(Control))
        return "OnMouseDown";
    // Null sends TimerDblClickControlTimer on to its editor branches.
    return nullptr;
}

// The file's text, at most MdiEditorsMaxTextFileSize bytes: UTF-8 when it is valid UTF-8, else
// Windows-1252. False when it cannot be read.
bool mdiEditorsReadText(const QString& FileName, QString& Text) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Reads up to the limit even if the file has grown since dropNewControls checked its size.
    const QByteArray bytes = file.read(MdiEditorsMaxTextFileSize);
    if (file.error() != QFileDevice::NoError)
        return false;
    // Stateless makes a sequence cut off at the end an error as well, instead of being held back
    // for a next call. The error flag is valid only after decode has run. A single byte E4 before
    // a plain letter, for instance, is not UTF-8, so the whole file is then read as Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    Text = utf8.hasError() ? Windows1252ToUnicode(bytes) : decoded;
    return true;
}

} // namespace

// --- editors ---

void TfrmMDIBericht::actEditControlEigenschaftenExecute() {
    // Works on the control the mouse was last over, not on the marked one. Controls other than
    // grids and charts are ignored.
    QObject* control = LastMouseMoveControl;
    if (qobject_cast<TTvEx*>(control))
        DoEditTv(control);
    else if (qobject_cast<TChartEx*>(control))
        DoEditChart(control);
}

void TfrmMDIBericht::TimerDblClickControlTimer() {
    // Switched off first, so that one double click runs this once, even if an editor opened below
    // stays open for longer than the interval.
    TimerDblClickControl->SetEnabled(false);
    QObject* control = LastDblClickControl;
    if (!control || !FBericht)
        return;
    // A control with a main event is finished here: if no program is found for the event, nothing
    // opens and the editor branches are not tried.
    if (const char* event = mdiEditorsMainEvent(control)) {
        if (TProgram* program = FindProgramPointerOverProperty(control, QString::fromLatin1(event)))
            OpenProgrammCenterAndLoadProgram(control, program);
    } else if (qobject_cast<TVirtualStringTree*>(control)) {
        DoEditTv(control);
    } else if (qobject_cast<TChartEx*>(control)) {
        DoEditChart(control);
    } else if (auto* images = qobject_cast<TNonVisibleImageListComponentHelper*>(control)) {
        // The helper merely stands for its component on the form, so the editor gets the component
        // itself. The same holds for popup menus and action lists below.
        DoEditImageList(images->ImageList());
    } else if (auto* menu = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(control)) {
        DoEditPopupMenu(menu->PopupMenu());
    } else if (auto* actions = qobject_cast<TNonVisibleActionListComponentHelper*>(control)) {
        DoEditActionList(actions->ActionList());
    }
}

void TfrmMDIBericht::OnChangeTmpChart(TChartEx* aChart, graphics::TTmpChart* TmpChart,
                                      TUserChartObj* UserChartObj) {
    if (!aChart || !TmpChart || !UserChartObj)
        return;
    // The callback answers for each file name whether this chart may read it, so the form's access
    // rules also apply to files named in the edited chart.
    TmpChart->FillChart(aChart, [aChart](const QString& FileName) {
        return UserFormAccessAllowed(TUserFormAccess::FileRead, aChart, FileName);
    });
    // Frame and colour come from the holder and are set after FillChart, so the holder's values
    // stand whatever FillChart has set.
    aChart->SetBevelInner(UserChartObj->BevelInner());
    aChart->SetBevelWidth(UserChartObj->BevelWidth());
    aChart->SetBevelOuter(UserChartObj->BevelOuter());
    aChart->SetBorderWidth(UserChartObj->BorderWidth());
    aChart->SetBorderStyle(UserChartObj->BorderStyle());
    aChart->SetColor(UserChartObj->Color());
    aChart->Invalidate();
    if (FBericht)
        FBericht->Change();
}

// --- dropped files ---

void TfrmMDIBericht::DoOleDrag(QPoint Pt, const QStringList& FileNames) {
    if (FileNames.isEmpty() || !FBericht)
        return;
    TDropTargetInfo& target = DropTargetInfo();
    auto* tv = target.Form == this ? qobject_cast<TTvEx*>(target.Tree.data()) : nullptr;
    // The node noted during the drag may be gone by now, so it is checked together with its serial
    // number before use. Column -1 means that no column was hit.
    if (tv && target.Node && target.Column != -1 && tv->IsValidNode(target.Node, target.NodeSerial) &&
        qobject_cast<TUserTVObj*>(tv->Referenz())) {
        dropOnGrid(FileNames);
        // dropOnGrid reads the shared target again, so it may be cleared only afterwards. The
        // other path clears it as well, so that the next drop does not meet an old target.
        target.Clear();
        return;
    }
    target.Clear();
    // Dropping on a grid cell also works in run mode; making new controls needs edit mode, and
    // otherwise a message is shown.
    if (!FBericht->EditMode()) {
        ScriptHost().ShowMessage(Gw(ApplicationLanguages(), 3378));
        return;
    }
    dropNewControls(Pt, FileNames);
}

void TfrmMDIBericht::dropOnGrid(const QStringList& FileNames) {
    const TDropTargetInfo& target = DropTargetInfo();
    // Neither the tree nor its holder is tested here: DoOleDrag has checked both, and the target
    // must not be cleared before this call.
    auto* tv = qobject_cast<TTvEx*>(target.Tree.data());
    auto* holder = qobject_cast<TUserTVObj*>(tv->Referenz());
    if (holder->DataFillType() == UserTVObjTypes::TDataFillType::dftManual) {
        const TTvDefaultRecord* record = TUserTVObjBinding::NodeRecord(tv, target.Node);
        // Group headings and nodes without a record give -1, and then no cell is looked up below.
        const int row = record && !record->IsGroupHeading ? holder->IndexOfUserRow(record->Row.data()) : -1;
        if (TUserCell* cell = row >= 0 ? holder->SetXYCell(target.Column, row) : nullptr;
            cell && !cell->ReadOnly()) {
            // A cell takes one file, so further files of the same drop are ignored.
            const QString& file = FileNames.front();
            if (mdiEditorsIsPictureFile(file)) {
                cell->SetCellType(uftBitmap);
                // The picture held so far is released, as the cell now stands for the new file. In
                // both branches the cell's item is the file name.
                cell->FreeBitmap();
            } else {
                cell->SetCellType(uftString);
            }
            cell->SetItem(file);
            FBericht->Change();
        }
    }
    // Repaints also when the cell was not changed, for example because it is read-only.
    tv->viewport()->update();
}

void TfrmMDIBericht::dropNewControls(QPoint Pt, const QStringList& FileNames) {
    // The control under the drop that belongs to the form, else the window.
    QObject* parent = this;
    QWidget& client = ClientWidget();
    // Climbs from the innermost widget at the point, so a drop on an inner part of a control finds
    // the control it belongs to. With no such control the window stays the parent.
    for (QWidget* w = client.childAt(Pt); w && w != this && w != &client; w = w->parentWidget())
        if (FindReference(w)) {
            parent = w;
            break;
        }
    // The check comes before the loop, so an unsuitable parent gives one message for the whole
    // drop and none of the files is used.
    if (parent != this)
        if (const TUserBaseObj* holder = FindReference(parent); holder && !holder->CanBeParent()) {
            ScriptHost().ShowMessage(Gw(ApplicationLanguages(), 3377));
            return;
        }
    // Each file stands alone: one that cannot be used is skipped and the rest still go on.
    for (const QString& file : FileNames) {
        if (mdiEditorsIsPictureFile(file)) {
            // Read first, so that a picture that cannot be read leaves no control behind.
            TBitmap picture;
            ImageManager().LoadImageAndDrawToBitmap(file, &picture);
            if (picture.Empty())
                continue;
            auto* holder = qobject_cast<TUserImageObj*>(AddNewImage(parent, -1, -1, -1, -1));
            auto* image = holder ? qobject_cast<TImageEx*>(holder->GetControl()) : nullptr;
            if (!image)
                continue;
            TUserBaseObjBinding::BaseCopyPositionToControl(*holder, image);
            // The picture already loaded is used, so the file is not read a second time. File name
            // and BindToFile are set on the holder and on the control alike to keep the two in
            // step.
            image->Bitmap()->SetImage(picture.Image());
            holder->SetFileName(AnsiString(file));
            image->SetFileName(file);
            holder->SetBindToFile(true);
            image->SetBindToFile(true);
            image->Invalidate();
            InfoRegieOverNewObject();
            continue;
        }
        // A file of 999999 bytes is still taken, one of 1000000 is refused with a message. The
        // check comes before reading, so no file is cut short to the limit unnoticed.
        if (QFileInfo(file).size() > MdiEditorsMaxTextFileSize) {
            ScriptHost().ShowMessage(Gwa(ApplicationLanguages(), 3379, {file}));
            continue;
        }
        QString text;
        if (!mdiEditorsReadText(file, text)) {
            ScriptHost().ShowMessage(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(file));
            continue;
        }
        TUserBaseObj* holder = AddNewRichEdit(parent, -1, -1, -1, -1);
        if (!holder)
            continue;
        // The holder gets the text as an 8-bit string, in which letters outside its code page can
        // be lost; the control is therefore filled from the full text below.
        PropManager().SetProperty(holder, QStringLiteral("Text"), AnsiString(text));
        if (auto* memo = qobject_cast<userforms::TMemoEx*>(holder->GetControl())) {
            TUserBaseObjBinding::BaseCopyPositionToControl(*holder, memo);
            // The control keeps every letter; the holder's 8-bit text follows it when the form is written.
            SetControlTextSilent(memo, text, false);
        }
        // addNew has already informed the main window, but at that time the control was still
        // without its text and position.
        InfoRegieOverNewObject();
    }
}

} // namespace korvanta
