#pragma once

#include <QString>

#include <memory>

// The system's sounds on the desktop: SignalBeep's numbers (the message box's icon types) become
// the desktop sound theme's events, played through libcanberra; the display's bell sounds only
// where the theme or the sound device cannot play the event.
namespace korvanta {

// The freedesktop event name of a sound number: 0x10 "dialog-error", 0x20 "dialog-question",
// 0x30 "dialog-warning", 0x40 "dialog-information" (only the icon bits count), anything else,
// the default sound and the simple beep (-1) among it, "bell".
QString DesktopSoundEventId(int Sound);

// Where the sounds go: the theme's event and the display's bell.
class TDesktopSoundOutput {
public:
    virtual ~TDesktopSoundOutput() = default;
    // Plays the theme's sound of the event; false where it cannot (no such sound, no device).
    virtual bool PlayEvent(const QString& EventId) = 0;
    // The display's bell (main thread).
    virtual void Bell() = 0;
};

// libcanberra for the events (one context, opened at the first sound) and QApplication::beep.
std::unique_ptr<TDesktopSoundOutput> CreateCanberraSoundOutput();

// Makes SignalBeep play the desktop's sounds through Output; RemoveDesktopSounds takes the handler
// and the output away again. Calls from other threads ring the bell on the main thread.
void InstallDesktopSounds(std::unique_ptr<TDesktopSoundOutput> Output = CreateCanberraSoundOutput());
void RemoveDesktopSounds();
// The installed output, null without; SetDesktopSoundOutput swaps it and gives the old one back.
TDesktopSoundOutput* DesktopSoundOutput();
std::unique_ptr<TDesktopSoundOutput> SetDesktopSoundOutput(std::unique_ptr<TDesktopSoundOutput> Output);

} // namespace korvanta
