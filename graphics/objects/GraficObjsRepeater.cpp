// The object list's share of repeater tables: generating a table's child objects and finding,
// detaching and deleting a repeater's children.
#include "objects/GraficObjs.h"

#include "text/StringUtils.h"

namespace korvanta {

namespace {

// Generated objects follow the repeater in creation order.
class TGraficObjsRepeaterPlacer {
public:
    // Starts with FLast null, so the first object placed goes right behind the repeater itself.
    TGraficObjsRepeaterPlacer(TGraficObj* Repeater) : FRepeater(Repeater) {}

    // Moves a newly created object directly behind the one placed before it and remembers it as
    // the next anchor. A null from a failed creation passes through without touching FLast, so the
    // following object still closes up to the last one that exists.
    TGraficObj* Place(TGraficObj* Obj) {
        if (!Obj)
            return nullptr;
        // Reads the anchor's index afresh on each call instead of keeping a counter. With the
        // repeater at index 4, the first object goes to 5 and the second to 6, even if other
        // objects lie behind the repeater.
        const int at = (FLast ? FLast : FRepeater)->Index() + 1;
        if (Obj->Index() != at)
            Obj->SetIndex(at);
        FLast = Obj;
        return Obj;
    }

    // PageFix off and the repeater's GUID.
    void MakeChild(TGraficObj* Obj) const {
        Obj->SetPageFix(false);
        Obj->SetRepeaterID(FRepeater->Container()->GUID());
    }

private:
    TGraficObj* FRepeater;
    TGraficObj* FLast = nullptr;
};

// Gives caption, record and sum cells the table's common font name, colour and size, so that only
// weight and horizontal alignment vary by cell. Obj must have a text part, because Text() is used
// unchecked; picture cells therefore must not be passed in.
void GraficObjsRepeaterTextLook(TGraficObj* Obj, const TRepeaterTable* Table, const AnsiString& Text,
                                bool Bold, vcl::TAlignment Alignment) {
    TText* text = Obj->Text();
    text->SetLines({Text.toQString()});
    text->FontClass()->SetName(Table->FontName());
    text->FontClass()->SetColor(Table->FontColor());
    text->FontClass()->SetSize(Table->FontSize());
    text->FontClass()->SetBold(Bold);
    text->SetAlignment(Alignment);
    text->SetVAlignment(GR32HelpEnums::TVAlignment::vaCenter);
    text->SetRenderLevel(2);
}

void GraficObjsRepeaterSetRect(TGraficObj* Obj, int Left, int Top, int Width, int Height) {
    TCustomBox* box = Obj->Container();
    box->SetLeft(Left);
    box->SetTop(Top);
    box->SetWidthAndHeight(Width, Height);
}

} // namespace

// Each object is created, placed behind its predecessor and then configured, and its GUID is
// stored in the table or column where later look-ups need it. Another run overwrites those GUIDs,
// so the old objects have to be deleted first, while the stored IDs still lead to them. Caption
// row objects inside the repeater are marked as table column, sum row objects as table sum, and
// record row objects as neither.
void TGraficObjs::CreateRepeaterTableObjects(TGraficObj* RepeaterObj, int PageNumber, int PrinterBorderLeft,
                                             int PrinterBorderRight, int PageWidth, int PageHeight) {
    if (!RepeaterObj || !RepeaterObj->RepeaterTable())
        return;
    TRepeaterTable* table = RepeaterObj->RepeaterTable();
    TRepeaterColumns* columns = table->RepeaterColumns();
    if (columns->Count() == 0)
        return;
    TGraficObjsRepeaterPlacer placer(RepeaterObj);
    const int rowHeight = table->RowHeight();
    // One row height above the repeater's Y1: with Y1 at 300 and rows of 20, the captions start at
    // 280 and end where the repeater begins.
    const int top = RepeaterObj->Container()->Y1() - rowHeight;
    const bool inside = table->CaptionsInside();

    const auto spaceChar = [&](bool TableColumn) {
        TGraficObj* obj = placer.Place(CreateNewSpaceChar(PageWidth, PageHeight, PageNumber));
        if (obj) {
            // One more than LeftSpace, as a counterpart to the left margin of -1 that the child
            // cells behind it carry.
            obj->Container()->SetWidthAndHeight(table->LeftSpace() + 1, rowHeight);
            obj->Container()->SetMarginTop(-1);
            placer.MakeChild(obj);
            obj->SetIsTableColumn(TableColumn);
        }
        return obj;
    };
    const auto spaceLine = [&]() {
        TGraficObj* obj = placer.Place(
            CreateNewSpaceLine(PrinterBorderLeft, PrinterBorderRight, PageWidth, PageHeight, PageNumber));
        if (obj) {
            obj->Container()->SetHeight(0);
            placer.MakeChild(obj);
        }
        return obj;
    };

    // 1-3: the caption row.
    if (inside)
        if (TGraficObj* obj = spaceChar(true))
            table->SetColumnSpaceCharID(obj->Container()->GUID());
    // Running left edge of the caption cells. With a border of 40, a left space of 10 and widths
    // of 100 and 80, the cells start at 50 and 149.
    int x = PrinterBorderLeft + table->LeftSpace();
    for (int i = 0; i < columns->Count(); ++i) {
        TRepeaterColumn* column = columns->Items(i);
        if (!column->Visible())
            continue;
        TGraficObj* obj = placer.Place(CreateNewText(PageWidth, PageHeight, PageNumber));
        if (!obj)
            continue;
        // This GUID is the one link to a caption that stays outside the repeater, since such a
        // cell gets no repeater ID; DeleteRepeaterChilds finds it through this value.
        column->SetCaptionID(obj->Container()->GUID());
        obj->Container()->SetName(AnsiString("C") + column->FieldName());
        obj->SetPageFix(true);
        GraficObjsRepeaterSetRect(obj, x, top, column->Width(), rowHeight);
        // One less than the width, so that neighbouring cells share a border column instead of
        // showing a double line.
        x += column->Width() - 1;
        GraficObjsRepeaterTextLook(obj, table, column->Caption(), table->CaptionsBold(),
                                   vcl::TAlignment::taCenter);
        obj->Border()->SetWantDraw(table->Border());
        obj->Border()->SetColor(table->BorderColor());
        obj->Flaeche()->SetWantFill(true);
        obj->Flaeche()->SetColor(table->CaptionsBackgroundColor());
        obj->Prepare(true);
        if (inside) {
            // Has to come after SetPageFix(true) above, because MakeChild switches the page fix
            // off again for captions that run with the repeater.
            placer.MakeChild(obj);
            obj->SetIsTableColumn(true);
            obj->Container()->SetMarginLeft(-1);
            obj->Container()->SetMarginTop(-1);
        }
    }
    if (inside)
        if (TGraficObj* obj = spaceLine()) {
            obj->SetIsTableColumn(true);
            table->SetCaptionSpaceLineID(obj->Container()->GUID());
        }

    // 4-6: the record row, placed by the layout.
    if (TGraficObj* obj = spaceChar(false))
        table->SetSpaceCharID(obj->Container()->GUID());
    for (int i = 0; i < columns->Count(); ++i) {
        TRepeaterColumn* column = columns->Items(i);
        if (!column->Visible())
            continue;
        // Decides which creation helper is used and also whether the text look below may be
        // applied.
        const bool picture = column->GraficObjTyp() == TGraficObjTyp::goBitmap;
        TGraficObj* obj = placer.Place(picture ? CreateNewPicture(PageWidth, PageHeight, PageNumber)
                                               : CreateNewText(PageWidth, PageHeight, PageNumber));
        if (!obj)
            continue;
        column->SetFieldID(obj->Container()->GUID());
        obj->Container()->SetName(column->FieldName());
        // Unlike captions, record cells belong to the repeater in both caption modes. They get a
        // size but no position of their own here.
        placer.MakeChild(obj);
        obj->Container()->SetWidthAndHeight(column->Width(), rowHeight);
        if (!picture)
            GraficObjsRepeaterTextLook(obj, table, column->Caption(), column->Bold(), column->Alignment());
        obj->Border()->SetWantDraw(table->Border());
        obj->Border()->SetColor(table->BorderColor());
        obj->Flaeche()->SetWantFill(false);
        obj->Container()->SetMarginLeft(-1);
        obj->Container()->SetMarginTop(-1);
        obj->Prepare(true);
    }
    if (TGraficObj* obj = spaceLine())
        table->SetSpaceLineID(obj->Container()->GUID());

    // 7-8: the sum row; a sum cell spans the sumless columns since the last sum cell.
    bool anySum = false;
    // Width gathered from columns without a sum. Two such columns of 50 and 40 give 49 + 39 = 88,
    // so a following sum column of 30 gets a cell 118 wide, the same as three cells with shared
    // borders.
    int spanned = 0;
    for (int i = 0; i < columns->Count(); ++i) {
        TRepeaterColumn* column = columns->Items(i);
        if (!column->SumUp()) {
            spanned += column->Width() - 1;
            continue;
        }
        TGraficObj* obj = placer.Place(CreateNewText(PageWidth, PageHeight, PageNumber));
        if (!obj)
            continue;
        // Set only once a cell really exists, so a table without sums, or one whose sum cells
        // could not be created, gets no closing space line.
        anySum = true;
        placer.MakeChild(obj);
        obj->SetIsTableSumUp(true);
        obj->Container()->SetName(AnsiString("Sum") + column->FieldName());
        GraficObjsRepeaterSetRect(obj, spanned, top, column->Width() + spanned, rowHeight);
        // Starts the count again, so that the next sum cell covers only the columns after this
        // one.
        spanned = 0;
        GraficObjsRepeaterTextLook(obj, table, AnsiString("Summe"), column->SumUpBold(),
                                   vcl::TAlignment::taRightJustify);
        obj->Border()->SetWantDraw(false);
        obj->Flaeche()->SetWantFill(false);
        obj->Prepare(true);
    }
    if (anySum)
        if (TGraficObj* obj = spaceLine())
            obj->SetIsTableSumUp(true);

    // Creating objects touches the selection, so it is emptied at the end and neither the new
    // cells nor the repeater stay selected. The early returns above leave the selection as it was.
    ClearSelections();
}

// An object counts as generated when it carries the repeater's GUID or, if there is a table, when
// its own GUID is one the table has stored. The second test also covers objects without a repeater
// ID.
void TGraficObjs::DeleteRepeaterTableObjects(TGraficObj* RepeaterObj) {
    if (!RepeaterObj)
        return;
    const TRepeaterTable* table = RepeaterObj->RepeaterTable();
    const AnsiString repeaterGUID = RepeaterObj->Container()->GUID();
    // Runs from the end because Delete(i) shifts only the items behind i, which have already been
    // checked.
    for (int i = Count() - 1; i >= 0; --i) {
        TGraficObj* obj = Items(i);
        if (obj == RepeaterObj)
            continue;
        const AnsiString guid = obj->Container()->GUID();
        bool generated = obj->RepeaterID() == repeaterGUID;
        if (table)
            generated = generated || guid == table->SpaceLineID() || guid == table->SpaceCharID() ||
                        guid == table->ColumnSpaceCharID() || guid == table->CaptionSpaceLineID() ||
                        table->HasID(guid);
        if (generated)
            Delete(i);
    }
}

// Works in two passes: first the objects naming this one as their repeater, then the caption cells
// by their stored GUIDs. Captions inside the repeater already go in the first pass, so their
// look-up then finds nothing.
void TGraficObjs::DeleteRepeaterChilds(TGraficObj* GraficObj) {
    if (!GraficObj)
        return;
    const AnsiString guid = GraficObj->Container()->GUID();
    // The scan starts again from the front after each deletion, as the indexes have shifted; going
    // on with i + 1 would skip the item that moved into the gap. It ends with a full pass that
    // finds no child.
    for (bool found = true; found;) {
        found = false;
        for (int i = 0; i < Count(); ++i)
            if (Items(i) != GraficObj && SameTextA(Items(i)->RepeaterID(), guid)) {
                Delete(i);
                found = true;
                break;
            }
    }
    if (const TRepeaterTable* table = GraficObj->RepeaterTable())
        for (int c = 0; c < table->RepeaterColumns()->Count(); ++c) {
            const int i = IndexOfGUID(table->RepeaterColumns()->Items(c)->CaptionID());
            if (i >= 0 && Items(i) != GraficObj)
                Delete(i);
        }
}

// An empty ID could match only objects that have no repeater anyway, hence the early return. The
// children themselves stay in the list.
void TGraficObjs::DeleteRepeaterID(const AnsiString& aID) {
    if (aID.isEmpty())
        return;
    for (int i = 0; i < Count(); ++i)
        if (SameTextA(Items(i)->FRepeaterID, aID))
            Items(i)->FRepeaterID = AnsiString();
}

// Counterpart of RepeaterIDOfName; a GUID that no object has gives an empty name.
AnsiString TGraficObjs::NameOfRepeaterID(const AnsiString& aRepeaterID) const {
    const int i = IndexOfGUID(aRepeaterID);
    return i >= 0 ? Items(i)->Container()->Name() : AnsiString();
}

// Gives the GUID of the first object with that name, which is the value children hold as their
// repeater ID. It does not check that the object is a repeater.
AnsiString TGraficObjs::RepeaterIDOfName(const AnsiString& aName) const {
    if (aName.isEmpty())
        return {};
    const int i = IndexOfName(aName);
    return i >= 0 ? Items(i)->Container()->GUID() : AnsiString();
}

} // namespace korvanta
