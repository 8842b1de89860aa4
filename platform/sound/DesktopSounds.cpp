/*
 * Turns the numbers given to the beep handler into desktop theme events and plays them through
 * libcanberra. InstallDesktopSounds stores one output for the whole program and registers
 * playSound, which asks that output for the event and falls back to its bell when the event fails.
 * On the application's thread the bell rings at once; from another thread it is queued there.
 */
#include "sound/DesktopSounds.h"

#include "text/BaseUtils.h"

#include <QApplication>
#include <QThread>

#include <canberra.h>

#include <mutex>

namespace korvanta {

namespace {

class CanberraSoundOutput : public TDesktopSoundOutput {
public:
    ~CanberraSoundOutput() override {
        if (m_Context)
            ca_context_destroy(m_Context);
    }

    bool PlayEvent(const QString& EventId) override {
        // Covers open() as well, so two threads sounding first at the same time cannot create two
        // contexts.
        std::lock_guard lock(m_Mutex);
        if (!open())
            return false;
        const QByteArray id = EventId.toUtf8();
        return ca_context_play(m_Context, 0, CA_PROP_EVENT_ID, id.constData(), nullptr) == CA_SUCCESS;
    }

    void Bell() override { QApplication::beep(); }

private:
    // Opened at the first sound, so a program that never sounds loads no sound driver.
    bool open() {
        if (m_Context)
            return true;
        // A failed creation is remembered and not tried again: each later PlayEvent returns false
        // at once and the caller rings the bell.
        if (m_Failed)
            return false;
        ca_context* context = nullptr;
        if (ca_context_create(&context) != CA_SUCCESS) {
            m_Failed = true;
            return false;
        }
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        if (!name.isEmpty())
            ca_context_change_props(context, CA_PROP_APPLICATION_NAME, name.constData(), nullptr);
        m_Context = context;
        return true;
    }

    std::mutex m_Mutex;
    ca_context* m_Context = nullptr;
    bool m_Failed = false;
};

std::unique_ptr<TDesktopSoundOutput>& output() {
    static std::unique_ptr<TDesktopSoundOutput> instance;
    return instance;
}

void playSound(int Sound) {
    TDesktopSoundOutput* out = output().get();
    if (!out || out->PlayEvent(DesktopSoundEventId(Sound)))
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        out->Bell();
    else
        QMetaObject::invokeMethod(app, [] {
            // Reads the output again, because it may have been swapped or removed between queueing
            // and running this call.
            if (TDesktopSoundOutput* now = output().get())
                now->Bell();
        }, Qt::QueuedConnection);
}

} // namespace

QString DesktopSoundEventId(int Sound) {
    if (Sound == -1)
        return QStringLiteral("bell");
    // Only bits 4 to 7 decide: 0x34 gives 0x30, the warning, while 0x50 matches no case and
    // becomes the bell.
    switch (Sound & 0xF0) {
    case 0x10:
        return QStringLiteral("dialog-error");
    case 0x20:
        return QStringLiteral("dialog-question");
    case 0x30:
        return QStringLiteral("dialog-warning");
    case 0x40:
        return QStringLiteral("dialog-information");
    default:
        return QStringLiteral("bell");
    }
}

std::unique_ptr<TDesktopSoundOutput> CreateCanberraSoundOutput() {
    return std::make_unique<CanberraSoundOutput>();
}

void InstallDesktopSounds(std::unique_ptr<TDesktopSoundOutput> Output) {
    output() = std::move(Output);
    SetBeepHandler(playSound);
}

void RemoveDesktopSounds() {
    // The handler goes before the output; a playSound that starts after the reset finds null and
    // stays silent.
    SetBeepHandler({});
    output().reset();
}

TDesktopSoundOutput* DesktopSoundOutput() {
    return output().get();
}

std::unique_ptr<TDesktopSoundOutput> SetDesktopSoundOutput(std::unique_ptr<TDesktopSoundOutput> Output) {
    std::swap(output(), Output);
    return Output;
}

} // namespace korvanta
