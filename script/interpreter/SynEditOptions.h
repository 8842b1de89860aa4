#pragma once

#include "stream/StreamableClass.h"

// The settings of the code editor in which users write script programs, and their application to
// editor controls. One instance serves the whole run (SynEditOptions()); the designer's options
// dialog edits a copy and assigns it back. Nothing stores them: every start begins with the
// defaults below.
//
//   SynEditOptions().UpdateSynEdit(editor);       // a new editor
//   copy.Assign(&SynEditOptions()); ... ; copy.UpdateSynEdits();   // the dialog's preview
namespace korvanta {

class TSynEdit;

class TSynEditOptions : public TStreamableClass {
    Q_OBJECT
    Q_CLASSINFO("korvanta.events", "OnFirstInitialisize")
    Q_PROPERTY(
        bool AutomatischerZeileneinzug READ AutomatischerZeileneinzug WRITE SetAutomatischerZeileneinzug)
    Q_PROPERTY(bool EinzugMitTab READ EinzugMitTab WRITE SetEinzugMitTab)
    Q_PROPERTY(bool TabsToSpaces READ TabsToSpaces WRITE SetTabsToSpaces)
    Q_PROPERTY(bool RuecktasteLoeschtEinzug READ RuecktasteLoeschtEinzug WRITE SetRuecktasteLoeschtEinzug)
    Q_PROPERTY(bool Syntaxhervorhebung READ Syntaxhervorhebung WRITE SetSyntaxhervorhebung)
    Q_PROPERTY(int FontSize READ FontSize WRITE SetFontSize)
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(int FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(int LeftIndent_weg READ LeftIndent_weg WRITE SetLeftIndent_weg)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool WantTabs READ WantTabs WRITE SetWantTabs)
    Q_PROPERTY(bool WantReturn READ WantReturn WRITE SetWantReturn)
    Q_PROPERTY(bool DrawGutter READ DrawGutter WRITE SetDrawGutter)
    Q_PROPERTY(bool DrawLineNumbers READ DrawLineNumbers WRITE SetDrawLineNumbers)
    Q_PROPERTY(int TabWidth READ TabWidth WRITE SetTabWidth)
    Q_PROPERTY(bool AutoSyntax READ AutoSyntax WRITE SetAutoSyntax)
    Q_PROPERTY(bool TrimTrailingSpaces READ TrimTrailingSpaces WRITE SetTrimTrailingSpaces)
    Q_PROPERTY(bool WantTabIndent READ WantTabIndent WRITE SetWantTabIndent)
    Q_PROPERTY(int CommentAttriForeground READ CommentAttriForeground WRITE SetCommentAttriForeground)
    Q_PROPERTY(int KeyAttriForeground READ KeyAttriForeground WRITE SetKeyAttriForeground)
    Q_PROPERTY(int NumberAttriForeground READ NumberAttriForeground WRITE SetNumberAttriForeground)
    Q_PROPERTY(int StringAttriForeground READ StringAttriForeground WRITE SetStringAttriForeground)

public:
    explicit TSynEditOptions(QObject* AOwner = nullptr);

    // Never called; kept as a published event of the stored class.
    TNotifyEvent OnFirstInitialisize;

    // Applies the options to one editor (nothing without one): colour, tabs, returns, tab width;
    // font; gutter and line numbers; a general highlighter's switch and its four colours (another
    // highlighter is left alone); the four option flags the options own, the others kept.
    void UpdateSynEdit(TSynEdit* SynEdit) const;
    // Applies them to every editor owned by a form on the screen, in the screen's order of forms and
    // each form's order of components (the script host's ScriptEditors).
    void UpdateSynEdits() const;

    bool AutomatischerZeileneinzug() const { return FAutomatischerZeileneinzug; }
    void SetAutomatischerZeileneinzug(bool Value) { SetField(FAutomatischerZeileneinzug, Value); }
    // Not applied.
    bool EinzugMitTab() const { return FEinzugMitTab; }
    void SetEinzugMitTab(bool Value) { SetField(FEinzugMitTab, Value); }
    bool TabsToSpaces() const { return FTabsToSpaces; }
    void SetTabsToSpaces(bool Value) { SetField(FTabsToSpaces, Value); }
    // Not applied.
    bool RuecktasteLoeschtEinzug() const { return FRuecktasteLoeschtEinzug; }
    void SetRuecktasteLoeschtEinzug(bool Value) { SetField(FRuecktasteLoeschtEinzug, Value); }
    bool Syntaxhervorhebung() const { return FSyntaxhervorhebung; }
    void SetSyntaxhervorhebung(bool Value) { SetField(FSyntaxhervorhebung, Value); }
    int FontSize() const { return FFontSize; }
    void SetFontSize(int Value) { SetField(FFontSize, Value); }
    QString FontName() const { return FFontName; }
    void SetFontName(const QString& Value) { SetField(FFontName, Value); }
    int FontColor() const { return FFontColor; }
    void SetFontColor(int Value) { SetField(FFontColor, Value); }
    // Not applied.
    int LeftIndent_weg() const { return FLeftIndent_weg; }
    void SetLeftIndent_weg(int Value) { SetField(FLeftIndent_weg, Value); }
    int Color() const { return FColor; }
    void SetColor(int Value) { SetField(FColor, Value); }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value) { SetField(FWantTabs, Value); }
    bool WantReturn() const { return FWantReturn; }
    void SetWantReturn(bool Value) { SetField(FWantReturn, Value); }
    bool DrawGutter() const { return FDrawGutter; }
    void SetDrawGutter(bool Value) { SetField(FDrawGutter, Value); }
    bool DrawLineNumbers() const { return FDrawLineNumbers; }
    void SetDrawLineNumbers(bool Value) { SetField(FDrawLineNumbers, Value); }
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int Value) { SetField(FTabWidth, Value); }
    // Read by the designer's editor: while true it re-parses the keywords of the line the caret
    // leaves.
    bool AutoSyntax() const { return FAutoSyntax; }
    void SetAutoSyntax(bool Value) { SetField(FAutoSyntax, Value); }
    bool TrimTrailingSpaces() const { return FTrimTrailingSpaces; }
    void SetTrimTrailingSpaces(bool Value) { SetField(FTrimTrailingSpaces, Value); }
    bool WantTabIndent() const { return FWantTabIndent; }
    void SetWantTabIndent(bool Value) { SetField(FWantTabIndent, Value); }
    int CommentAttriForeground() const { return FCommentAttriForeground; }
    void SetCommentAttriForeground(int Value) { SetField(FCommentAttriForeground, Value); }
    int KeyAttriForeground() const { return FKeyAttriForeground; }
    void SetKeyAttriForeground(int Value) { SetField(FKeyAttriForeground, Value); }
    int NumberAttriForeground() const { return FNumberAttriForeground; }
    void SetNumberAttriForeground(int Value) { SetField(FNumberAttriForeground, Value); }
    int StringAttriForeground() const { return FStringAttriForeground; }
    void SetStringAttriForeground(int Value) { SetField(FStringAttriForeground, Value); }

private:
    bool FAutomatischerZeileneinzug = true;
    bool FEinzugMitTab = true;
    bool FTabsToSpaces = true;
    bool FRuecktasteLoeschtEinzug = true;
    bool FSyntaxhervorhebung = true;
    int FFontSize = 12;
    QString FFontName = QStringLiteral("Courier New");
    int FFontColor = 0;
    int FLeftIndent_weg = 2;
    int FColor = 0xFFFFFF;
    bool FWantTabs = true;
    bool FWantReturn = true;
    bool FDrawGutter = true;
    bool FDrawLineNumbers = true;
    // One character, not the usual eight.
    int FTabWidth = 1;
    bool FAutoSyntax = false;
    bool FTrimTrailingSpaces = true;
    bool FWantTabIndent = true;
    // The system colour of an active window's caption.
    int FCommentAttriForeground = int(0xFF000002u);
    int FKeyAttriForeground = 0xFF0000;
    int FNumberAttriForeground = 0x0000FF;
    int FStringAttriForeground = 0xFF00FF;
};

// The options of every script editor of this run, created on first use.
TSynEditOptions& SynEditOptions();

} // namespace korvanta
