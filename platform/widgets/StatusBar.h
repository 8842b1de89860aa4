#pragma once

#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QWidget>

#include <vector>

namespace korvanta {

class TCanvas;
class TStatusBar;
class TStatusPanels;

// One panel of a status bar (the class library's TStatusPanel). Index is its place among the
// panels; setting it moves the panel.
class TStatusPanel : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(korvanta::TStatusPanel::TStatusPanelBevel Bevel READ Bevel WRITE SetBevel)
    Q_PROPERTY(int Index READ Index WRITE SetIndex)
    Q_PROPERTY(korvanta::TStatusPanel::TStatusPanelStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    enum class TStatusPanelBevel { pbNone, pbLowered, pbRaised };
    Q_ENUM(TStatusPanelBevel)
    enum class TStatusPanelStyle { psText, psOwnerDraw };
    Q_ENUM(TStatusPanelStyle)

    explicit TStatusPanel(TStatusPanels& Panels);

    vcl::TAlignment Alignment() const { return m_Alignment; }
    void SetAlignment(vcl::TAlignment Value);
    TStatusPanelBevel Bevel() const { return m_Bevel; }
    void SetBevel(TStatusPanelBevel Value);
    int Index() const;
    // Kept within the panels.
    void SetIndex(int Value);
    TStatusPanelStyle Style() const { return m_Style; }
    void SetStyle(TStatusPanelStyle Value);
    QString Text() const { return m_Text; }
    void SetText(const QString& Value);
    int Width() const { return m_Width; }
    void SetWidth(int Value);

private:
    void changed();

    TStatusPanels& m_Panels;
    vcl::TAlignment m_Alignment = vcl::TAlignment::taLeftJustify;
    TStatusPanelBevel m_Bevel = TStatusPanelBevel::pbLowered;
    TStatusPanelStyle m_Style = TStatusPanelStyle::psText;
    QString m_Text;
    int m_Width = 50;
};

// The panels of a status bar, owned by it (the class library's TStatusPanels).
class TStatusPanels : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count STORED false)

public:
    explicit TStatusPanels(TStatusBar& StatusBar);

    int Count() const { return int(m_Items.size()); }
    // Raises EListError outside 0 .. Count - 1.
    TStatusPanel* Items(int Index) const;
    TStatusPanel* Add();
    void Delete(int Index);
    void Clear();
    // Takes the panels of Source (null: none).
    void Assign(const TStatusPanels* Source);
    TStatusBar& StatusBar() const { return m_StatusBar; }

private:
    friend class TStatusPanel;
    void changed();

    TStatusBar& m_StatusBar;
    std::vector<TStatusPanel*> m_Items;
};

// A bar of text panels along the bottom of a window (the class library's TStatusBar). Panel n
// starts one pixel after the panels before it (each Width wide) and the last reaches the right
// edge; SimplePanel shows SimpleText across the whole bar instead. An owner-drawn panel is drawn
// by OnDrawPanel on the canvas lent for the paint.
class TStatusBar : public QWidget, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    Q_PROPERTY(bool AutoHint READ AutoHint WRITE SetAutoHint)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(korvanta::TStatusPanels* Panels READ Panels WRITE SetPanels)
    Q_PROPERTY(bool SimplePanel READ SimplePanel WRITE SetSimplePanel)
    Q_PROPERTY(QString SimpleText READ SimpleText WRITE SetSimpleText)
    Q_PROPERTY(bool SizeGrip READ SizeGrip WRITE SetSizeGrip)
    Q_PROPERTY(bool UseSystemFont READ UseSystemFont WRITE SetUseSystemFont)
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS " OnDrawPanel OnHint")

public:
    explicit TStatusBar(ComponentCore* Owner = nullptr);

    // Kept: the application's hints are shown by whoever listens to OnHint.
    bool AutoHint() const { return m_AutoHint; }
    void SetAutoHint(bool Value) { m_AutoHint = Value; }
    int BorderWidth() const { return m_BorderWidth; }
    void SetBorderWidth(int Value);
    // Owned; the setter takes the panels of the one given.
    TStatusPanels* Panels() const { return m_Panels; }
    void SetPanels(TStatusPanels* Value) { m_Panels->Assign(Value); }
    bool SimplePanel() const { return m_SimplePanel; }
    void SetSimplePanel(bool Value);
    QString SimpleText() const { return m_SimpleText; }
    void SetSimpleText(const QString& Value);
    bool SizeGrip() const { return m_SizeGrip; }
    void SetSizeGrip(bool Value);
    bool UseSystemFont() const { return m_UseSystemFont; }
    void SetUseSystemFont(bool Value) { m_UseSystemFont = Value; }

    // Where panel Index lies in the client area.
    QRect PanelRect(int Index) const;

    std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const QRect& Rect)> OnDrawPanel;
    TNotifyEvent OnHint;

    // The canvas OnDrawPanel draws on; lent a painter only while the bar paints.
    TCanvas* Canvas() const { return m_Canvas; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    friend class TStatusPanels;
    void panelsChanged() { update(); }

    TStatusPanels* m_Panels;
    TCanvas* m_Canvas;
    bool m_AutoHint = false;
    int m_BorderWidth = 0;
    bool m_SimplePanel = false;
    QString m_SimpleText;
    bool m_SizeGrip = true;
    bool m_UseSystemFont = true;
};

} // namespace korvanta
