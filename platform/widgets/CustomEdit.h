#pragma once

#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QLineEdit>

class QProxyStyle;

namespace korvanta {

// A one-line edit (the class library's TCustomEdit, on QLineEdit). It publishes only what every
// windowed control does; TEdit and the program's own edits publish the edit's list with
// KORVANTA_PUBLISH_EDIT.
//
// Text raises OnChange whenever it changes, typed or set by code (an equal text raises nothing).
// MaxLength 0 is no limit. PasswordChar other than #0 shows that character for each one typed.
// CharCase turns typed and set text to upper or lower case. Return and Esc are left to the form
// (its Default and Cancel buttons).
class TCustomEdit : public QLineEdit, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    Q_PROPERTY(int SelStart READ SelStart WRITE SetSelStart STORED false)
    Q_PROPERTY(int SelLength READ SelLength WRITE SetSelLength STORED false)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnChange")

public:
    explicit TCustomEdit(ComponentCore* Owner = nullptr);

    vcl::TAlignment Alignment() const { return m_Alignment; }
    void SetAlignment(vcl::TAlignment Value);
    bool AutoSelect() const { return m_AutoSelect; }
    void SetAutoSelect(bool Value) { m_AutoSelect = Value; }
    // The reading order: with ParentBiDiMode the parent's layout direction (the application's,
    // right to left under a right-to-left language); setting a mode clears ParentBiDiMode and
    // lays the edit out that way: bdRightToLeft mirrors the alignment too, bdRightToLeftNoAlign
    // and bdRightToLeftReadingOnly keep it as set.
    vcl::TBiDiMode BiDiMode() const;
    void SetBiDiMode(vcl::TBiDiMode Value);
    bool ParentBiDiMode() const { return m_ParentBiDiMode; }
    void SetParentBiDiMode(bool Value);
    vcl::TBorderStyle BorderStyle() const {
        return hasFrame() ? vcl::TBorderStyle::bsSingle : vcl::TBorderStyle::bsNone;
    }
    void SetBorderStyle(vcl::TBorderStyle Value) { setFrame(Value != vcl::TBorderStyle::bsNone); }
    vcl::TEditCharCase CharCase() const { return m_CharCase; }
    void SetCharCase(vcl::TEditCharCase Value);
    bool HideSelection() const { return m_HideSelection; }
    void SetHideSelection(bool Value) { m_HideSelection = Value; }
    // What the input method may do in the edit: imDisable switches it off for the edit, imClose
    // starts it in Latin letters, imAlpha and imSAlpha allow Latin letters only; the modes of a
    // particular script (Hiragana, Katakana, Hangul, Chinese) leave the choice to the input method.
    vcl::TImeMode ImeMode() const { return m_ImeMode; }
    void SetImeMode(vcl::TImeMode Value);
    QString ImeName() const { return m_ImeName; }
    void SetImeName(const QString& Value) { m_ImeName = Value; }
    int MaxLength() const { return m_MaxLength; }
    // Negative counts as 0.
    void SetMaxLength(int Value);
    bool OEMConvert() const { return m_OEMConvert; }
    void SetOEMConvert(bool Value) { m_OEMConvert = Value; }
    QChar PasswordChar() const { return m_PasswordChar; }
    void SetPasswordChar(QChar Value);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool Value) { setReadOnly(Value); }

    // The caret, or the start of the selection; setting it collapses the selection there.
    int SelStart() const;
    void SetSelStart(int Value);
    int SelLength() const { return int(selectedText().size()); }
    void SetSelLength(int Value);

    TNotifyEvent OnChange;

protected:
    QString GetText() const override { return text(); }
    void SetTextValue(const QString& Value) override;
    QSize AutoSizeExtent() const override;
    bool DoKeyPress(QChar& Key) override;
    void focusInEvent(QFocusEvent* Event) override;

private:
    QString cased(const QString& Value) const;
    void applyAlignment();

    vcl::TAlignment m_Alignment = vcl::TAlignment::taLeftJustify;
    bool m_AutoSelect = true;
    vcl::TBiDiMode m_BiDiMode = vcl::TBiDiMode::bdLeftToRight;
    bool m_ParentBiDiMode = true;
    vcl::TEditCharCase m_CharCase = vcl::TEditCharCase::ecNormal;
    bool m_HideSelection = true;
    vcl::TImeMode m_ImeMode = vcl::TImeMode::imDontCare;
    QString m_ImeName;
    int m_MaxLength = 0;
    bool m_OEMConvert = false;
    QChar m_PasswordChar;
    QProxyStyle* m_PasswordStyle = nullptr;
};

// What the class library's TEdit publishes, for the edits derived from TCustomEdit; the money edit
// keeps its text to itself.
#define KORVANTA_PUBLISH_EDIT_WITHOUT_TEXT                                                                   \
    KORVANTA_PUBLISH_STANDARD                                                                                \
    KORVANTA_PUBLISH_TABS                                                                                    \
    KORVANTA_PUBLISH_CTL3D                                                                                   \
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)                        \
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)                                          \
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)                                                \
    Q_PROPERTY(korvanta::vcl::TBiDiMode BiDiMode READ BiDiMode WRITE SetBiDiMode)                            \
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)                \
    Q_PROPERTY(korvanta::vcl::TEditCharCase CharCase READ CharCase WRITE SetCharCase)                        \
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)                                 \
    Q_PROPERTY(korvanta::vcl::TImeMode ImeMode READ ImeMode WRITE SetImeMode)                                \
    Q_PROPERTY(QString ImeName READ ImeName WRITE SetImeName)                                                \
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)                                              \
    Q_PROPERTY(bool OEMConvert READ OEMConvert WRITE SetOEMConvert)                                          \
    Q_PROPERTY(bool ParentBiDiMode READ ParentBiDiMode WRITE SetParentBiDiMode)                              \
    Q_PROPERTY(QChar PasswordChar READ PasswordChar WRITE SetPasswordChar)                                   \
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
#define KORVANTA_PUBLISH_EDIT                                                                                \
    KORVANTA_PUBLISH_EDIT_WITHOUT_TEXT                                                                       \
    Q_PROPERTY(QString Text READ Text WRITE SetText)

// The class library's TEdit: a TCustomEdit with the edit's published list. AutoSize (on) fits
// the height to the font.
class TEdit : public TCustomEdit {
    Q_OBJECT
    KORVANTA_PUBLISH_EDIT

public:
    explicit TEdit(ComponentCore* Owner = nullptr);
};

} // namespace korvanta
