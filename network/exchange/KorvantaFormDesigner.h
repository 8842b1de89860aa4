#pragma once

#include "exchange/KorvantaFormHelper.h"

// The form designer as the form helper sees it (IKorvantaFormDesigner), over the designer glue
// (UserFormsAppManager()), and the start that wires the glue into a host: the window hub, the code
// editor's keyword and completion hooks, the form lists of the helper and the designer's keys.
//
//   StartFormDesigner(mainWindow, actionList);          // after the helper's Initialisize
//   ...
//   StopFormDesigner();
//
// The client's main window starts it on itself when it is created; the gallery's designing form and
// the tests do the same. Main thread only.
namespace korvanta {

class TActionList;
class TCustomForm;

class TKorvantaFormDesigner : public IKorvantaFormDesigner {
public:
    int GetMDIBerichteIsEditModeCount() const override;
    bool ToolWindowExists(TToolWindow Window) const override;
    void CloseToolWindow(TToolWindow Window) override;
    void ShowToolWindow(TToolWindow Window, QObject* ParentWindow) override;
    void SelectControl(QObject* Selected, const std::function<bool(TContentType*)>& Catalog,
                       const std::function<bool(TContentType*)>& CatalogID) override;
    // The status bar is the host's TStatusBar; anything else is none.
    void CreateMiniStatusbarButtons(QObject* StatusBar, int PanelIndex) override;
    void DestroyMiniStatusbarButtons(QObject* StatusBar, int PanelIndex) override;
    void SetStatusbarMiniButtonsDown() override;
    void ChangeUserFormList(TKorvantaForms* List) override;
};

// Binds the window hub to the glue (a closing inspector puts the small buttons in step), the event hub's
// OnFillSyntaxParser to both keyword fillers and its completion hook to the glue's, the glue's form lists to
// the helper's, makes the glue the helper's designer, loads the keyword file when the keyword table is empty,
// creates the three actions in ActionList (owner ParentForm) and puts the designer's keys behind the global
// shortcuts. The program centre opens named after the program (ApplicationTitle) and lists the forms whose
// windows are open, each with its module, window programs and controls; its "Ausführen" runs a form's
// module through the helper. Its tabs keep the centre's own captions and templates.
void StartFormDesigner(TCustomForm* ParentForm, TActionList* ActionList);
// Undoes the bindings and the key hook; the tool windows stay as they are.
void StopFormDesigner();
// Refills an open program centre's trees once the events in hand are handled: a form window opened or
// went. Nothing without a centre.
void RefreshProgramCentreForms();

} // namespace korvanta
