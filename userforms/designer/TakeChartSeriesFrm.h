#pragma once

#include "charts/ChartEnums.h"
#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TPanel;
class TPopupMenu;
class TVirtualStringTree;

namespace userforms {

// "Diagrammtyp auswählen": the four series types a user picks from for a new chart series or a
// changed one, one radio row each ("Linie", "Balken", "Horizontalbalken", "Kreis"). SerieTyp comes
// in as the preset and leaves as the choice; a preset none of the rows stands for checks no row
// and comes back unchanged.
//
//   TfrmTakeChartSeries picker(editor);
//   picker.SerieTyp = serie->SerieTyp();
//   if (picker.ShowModal() == mrOk)
//       serie->SetSerieTyp(picker.SerieTyp);
//
// Main thread, modal.
class TfrmTakeChartSeries : public TForm {
    Q_OBJECT

public:
    explicit TfrmTakeChartSeries(ComponentCore* AOwner = nullptr);
    ~TfrmTakeChartSeries() override;

    graphics::TSerieTyp SerieTyp = graphics::TSerieTyp::stLineSeries;

    // The four rows, the preset's checked, focused and selected.
    void FillTv();
    // The type of a row; stNoneSerie for none.
    graphics::TSerieTyp TypOf(PVirtualNode Node) const;
    void FormCloseQuery();
    void RebuildBottomBar(bool ShowDefaultButtons);

    TPanel* MainPanel;
    TVirtualStringTree* Tv;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actTake;
    TActionEx* actCancel;
    TGroupBox* BottomBar = nullptr;

protected:
    void FirstShown() override;
};

} // namespace userforms
} // namespace korvanta
