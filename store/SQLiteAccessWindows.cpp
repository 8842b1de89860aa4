// The store's operations that fill windows' controls: the practice and patient lists. They live in
// korvanta_store_gui, so the service, which links the store, never links widgets.
#include "SQLiteAccess.h"

#include "ImageManagerUtils.h"
#include "ProgramImageList.h"
#include "TvSearchEdit.h"
#include "core/Strings.h"
#include "runtime/ProtocolManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/ComboBox.h"

namespace korvanta {

// Adds to the items already in the box without clearing them. Each item carries the practice's
// Inc, which GetParticipantIDOverInc turns back into a KorvantaID.
void TSQLiteAccess::FillPraxenToComboBox(TComboBox* aComboBox) {
    if (!aComboBox)
        return;
    ReadPraxen("FillPraxenToComboBox", [aComboBox](const TDerudiNodeRecord& Praxis) {
        aComboBox->Items()->AddObject(Praxis.Derudiname, Praxis.Inc);
    });
}

// Replaces the tree's content with one top-level node for each practice, every one starting
// unchecked.
void TSQLiteAccess::FillPraxenToTv(TVirtualStringTree* aTv, vt::TCheckType CheckType) {
    if (!aTv)
        return;
    aTv->Clear();
    // The type is set while the tree is empty, before the first AddChild, because the callback
    // below reads each node's data as this type.
    aTv->SetNodeDataType<TDerudiNodeRecord>();
    aTv->BeginUpdate();
    // ReadPraxen catches exceptions derived from std::exception, those of this callback included,
    // so EndUpdate below still follows BeginUpdate when reading breaks off. The rows added until
    // then stay in the tree.
    ReadPraxen("FillPraxenToTv", [aTv, CheckType](const TDerudiNodeRecord& Praxis) {
        PVirtualNode node = aTv->AddChild(nullptr);
        aTv->SetCheckStateSilent(node, CheckType, vt::TCheckState::csUncheckedNormal);
        *aTv->GetNodeData<TDerudiNodeRecord>(node) = Praxis;
    });
    aTv->EndUpdate();
}

// Rebuilds the edit's grid from nothing: old rows and columns go, the columns are defined, the
// rows are read and sorted, and only then is the tree filled from them.
void TSQLiteAccess::FillPraxenToTvSearchEdit(TTvSearchEdit* aTvSearchEdit, const TNotifyEvent& OnChange) {
    if (!aTvSearchEdit)
        return;
    // The practices go into the edit's own grid, never into a grid it borrows.
    aTvSearchEdit->SetForeignBinaryGrid(false);
    TBinaryGrid& grid = *aTvSearchEdit->BinaryGrid;
    grid.Clear();
    aTvSearchEdit->OnTake = OnChange;
    grid.BinaryColumns()->Clear();
    // The numbers here and in SetStr and SetInt below are column positions in the order of the
    // AddColumn calls: 0 Name, 1 Anschrift, 2 BSNR, 3 ID, 4 Object, 5 ImageIndex. Moving a column
    // means changing all of them.
    grid.SetConcatColumns("0;1");
    grid.SetSearchColumns("0;1;2");
    aTvSearchEdit->SetAutoWidth(true);
    aTvSearchEdit->SetImageList(ImageList16x16());
    constexpr auto left = TBinaryColumn::taLeftJustify;
    constexpr auto right = TBinaryColumn::taRightJustify;
    aTvSearchEdit->AddColumn("Name", BinaryValueTypeString, left, 200, true, true, 0);
    aTvSearchEdit->AddColumn("Anschrift", BinaryValueTypeString, left, 250, true, true, 0);
    aTvSearchEdit->AddColumn("BSNR", BinaryValueTypeString, left, 90, false, true, 0);
    aTvSearchEdit->AddColumn("ID", BinaryValueTypeString, left, 300, false, false, 0);
    aTvSearchEdit->AddColumn("Object", BinaryValueTypeInteger, right, 10, false, false, 0);
    aTvSearchEdit->AddColumn("ImageIndex", BinaryValueTypeInteger, right, 50, false, false, 0);
    // The callback may hold the grid by reference because ReadPraxen is done with it before it
    // returns.
    ReadPraxen("FillPraxenToTvSearchEdit", [&grid](const TDerudiNodeRecord& Praxis) {
        TBinaryRow* row = grid.BinaryRows()->Add();
        row->SetStr(0, AnsiString(Praxis.Derudiname));
        row->SetStr(1, AnsiString(Praxis.Anschrift));
        row->SetStr(2, AnsiString(Praxis.BSNR));
        row->SetStr(3, AnsiString(Praxis.KorvantaID));
        row->SetInt(4, 0);
        row->SetInt(5, ImageIndexHouse);
        // Sends one protocol message for each practice, so a long list produces as many messages.
        ProtocolManager().SendToMainThread(ptSocket,
                                           Praxis.Derudiname + QLatin1Char(' ') + Praxis.KorvantaID);
    });
    // ReadPraxen delivers rows in no set order, so they are sorted by name here, before FillTv
    // takes them over.
    grid.Sort(0, true);
    aTvSearchEdit->UpdateTvColumns();
    aTvSearchEdit->FillTv();
    aTvSearchEdit->PickTv()->setObjectName(aTvSearchEdit->Name() + QStringLiteral("_PickTv"));
}

// The patient counterpart of FillPraxenToTv, without check boxes. The node type must match the
// record that the callback stores.
void TSQLiteAccess::FillTvPatients(TVirtualStringTree* aTv) {
    if (!aTv)
        return;
    aTv->Clear();
    aTv->SetNodeDataType<TPatientNodeRecord>();
    aTv->BeginUpdate();
    ReadPatientNodes([aTv](const TPatientNodeRecord& Patient) {
        *aTv->GetNodeData<TPatientNodeRecord>(aTv->AddChild(nullptr)) = Patient;
    });
    aTv->EndUpdate();
}

// Unlike the practice edit, this one shows the shared patient grid and copies no rows. A DBInc of
// 0 or more asks for that patient to be preselected; a negative one asks for none.
void TSQLiteAccess::PrepareTvSearchEditPatients(TTvSearchEdit* aTvSearchEdit, const TNotifyEvent& OnTake,
                                                int DBInc) {
    if (!aTvSearchEdit)
        return;
    aTvSearchEdit->SetUserButtonIndex(ImageIndexNavigateClose);
    aTvSearchEdit->InternalClear();
    // The edit is marked as using a borrowed grid before its pointer is changed to the shared one.
    aTvSearchEdit->SetForeignBinaryGrid(true);
    TBinaryGrid& grid = PatientBinaryGrid();
    aTvSearchEdit->BinaryGrid = &grid;
    aTvSearchEdit->SetAutoWidth(true);
    aTvSearchEdit->UpdateTvColumns();
    aTvSearchEdit->PickTv()->Header()->SetSortColumn(0);
    aTvSearchEdit->PickTv()->Header()->SetSortDirection(vt::TSortDirection::sdAscending);
    aTvSearchEdit->FillTv();
    aTvSearchEdit->PickTv()->setObjectName(aTvSearchEdit->Name() + QStringLiteral("_PickTv"));
    if (DBInc >= 0) {
        // The column is found by name once, before the loop, since its position is the same for
        // all rows.
        const int column = grid.BinaryRows()->ION("DBInc");
        for (int i = 0; i < grid.BinaryRows()->Count(); ++i)
            if (grid.BinaryRows()->GetItem(i)->GetInt(column) == DBInc) {
                // The grid's row number serves as the item index, so this has to follow FillTv.
                // The first match wins, and without a match no item is set.
                aTvSearchEdit->SetItemIndex(i);
                break;
            }
    }
    // Attached last, so the new handler is not yet in place while the preselection is made.
    aTvSearchEdit->OnTake = OnTake;
}

} // namespace korvanta
