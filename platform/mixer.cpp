/*
 * Keeps one process-wide ALSA mixer handle and one element of it, and reads, writes and watches
 * that element's playback switch and volume. The order is MixerOpen, MixerFindSpeakers, then the
 * control calls and MixerWatch; on the sound card these return false or 0 while the earlier steps
 * have not succeeded. Changes travel from a socket notifier through snd_mixer_handle_events and
 * ElementChanged to the stored callback. While g_standIn is set, the calls answer from that struct
 * instead of ALSA.
 */
#include "platform/mixer.h"
#include "shell/log.h"

#include <QSocketNotifier>
#include <alsa/asoundlib.h>
#include <memory>
#include <vector>

namespace platform {
namespace {
snd_mixer_t* g_mixer = nullptr;
// Belongs to g_mixer and is not freed here. It goes back to null when ALSA removes the element or
// the mixer is closed.
snd_mixer_elem_t* g_speakers = nullptr;
std::vector<std::unique_ptr<QSocketNotifier>> g_notifiers;
std::function<void(qint32)> g_changed;
// Owned by the caller of UseMixerStandIn, so it must outlive its use here.
MixerStandIn* g_standIn = nullptr;
bool g_standInOpen = false;

// ALSA reports each step of a failed lookup on stderr; a machine without a sound card is normal
// here and says so through the results alone.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

int ElementChanged(snd_mixer_elem_t*, unsigned int mask)
{
    // The remove mask has all its bits set, so it is compared whole and first; tested as a bit
    // mask it would also pass for a value change.
    if (mask == SND_CTL_EVENT_MASK_REMOVE) {
        g_speakers = nullptr;
        return 0;
    }
    if ((mask & SND_CTL_EVENT_MASK_VALUE) && g_changed) {
        // The element does not say which of its controls moved: both are read again.
        g_changed(kMixerMuteControl);
        g_changed(kMixerVolumeControl);
    }
    return 0;
}
} // namespace

bool MixerOpen()
{
    if (g_standIn)
        return g_standInOpen = true;
    if (g_mixer)
        return true;
    snd_lib_error_set_handler(QuietAlsa);
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0)
        return false;
    // Loading fills the mixer with its elements, which MixerFindSpeakers then searches; it needs
    // the attached card and the registered simple-element class first.
    if (snd_mixer_attach(mixer, "default") < 0 || snd_mixer_selem_register(mixer, nullptr, nullptr) < 0
        || snd_mixer_load(mixer) < 0) {
        qCDebug(lcPlatform) << "no mixer device";
        snd_mixer_close(mixer);
        return false;
    }
    // Stored after the last step that can fail, so a non-null g_mixer is a loaded one.
    g_mixer = mixer;
    return true;
}

bool MixerFindSpeakers()
{
    if (g_standIn)
        return g_standInOpen;
    if (!g_mixer)
        return false;
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    // The first name found wins, so a card with both "Master" and "PCM" is driven through
    // "Master".
    for (const char* name : {"Master", "PCM", "Speaker"}) {
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, name);
        if (snd_mixer_elem_t* e = snd_mixer_find_selem(g_mixer, id)) {
            g_speakers = e;
            return true;
        }
    }
    return false;
}

qint32 MixerFindControl(qint32 kind)
{
    if (g_standIn) {
        if (kind == kMixerMuteControl)
            return g_standIn->hasMute ? kMixerMuteControl : 0;
        return kind == kMixerVolumeControl && g_standIn->hasVolume ? kMixerVolumeControl : 0;
    }
    if (!g_speakers)
        return 0;
    if (kind == kMixerMuteControl)
        return snd_mixer_selem_has_playback_switch(g_speakers) ? kMixerMuteControl : 0;
    if (kind == kMixerVolumeControl)
        return snd_mixer_selem_has_playback_volume(g_speakers) ? kMixerVolumeControl : 0;
    return 0;
}

// Leaves *value untouched when it returns false.
bool MixerRead(qint32 control, qint32* value)
{
    if (g_standIn) {
        if (!g_standInOpen || g_standIn->failing || MixerFindControl(control) == 0)
            return false;
        *value = control == kMixerMuteControl ? g_standIn->muted : g_standIn->volume;
        return true;
    }
    if (!g_speakers)
        return false;
    if (control == kMixerMuteControl) {
        int on = 0;
        if (snd_mixer_selem_get_playback_switch(g_speakers, SND_MIXER_SCHN_FRONT_LEFT, &on) < 0)
            return false;
        *value = on ? 0 : 1; // the switch is on while sound plays
        return true;
    }
    if (control == kMixerVolumeControl) {
        long low = 0, high = 0, volume = 0;
        // Cards number their volume from different lowest values, so the reading is shifted to
        // start at 0: with a range of 10 to 74, a raw 42 reads as 32.
        if (snd_mixer_selem_get_playback_volume_range(g_speakers, &low, &high) < 0
            || snd_mixer_selem_get_playback_volume(g_speakers, SND_MIXER_SCHN_FRONT_LEFT, &volume) < 0)
            return false;
        *value = qint32(volume - low);
        return true;
    }
    return false;
}

bool MixerWrite(qint32 control, qint32 value)
{
    if (g_standIn) {
        if (!g_standInOpen || g_standIn->failing || MixerFindControl(control) == 0)
            return false;
        (control == kMixerMuteControl ? g_standIn->muted : g_standIn->volume) = value;
        return true;
    }
    if (!g_speakers)
        return false;
    if (control == kMixerMuteControl)
        return snd_mixer_selem_set_playback_switch_all(g_speakers, value ? 0 : 1) >= 0;
    if (control == kMixerVolumeControl) {
        long low = 0, high = 0;
        if (snd_mixer_selem_get_playback_volume_range(g_speakers, &low, &high) < 0)
            return false;
        // Undoes the shift of MixerRead and clamps: with a range of 10 to 74, writing 32 sets 42
        // and writing 100 sets 74.
        return snd_mixer_selem_set_playback_volume_all(g_speakers, qBound(low, low + long(value), high)) >= 0;
    }
    return false;
}

bool MixerWatch(std::function<void(qint32)> changed)
{
    // Stored ahead of the checks, so the callback is replaced even when the watch then fails.
    g_changed = std::move(changed);
    if (g_standIn)
        return g_standInOpen;
    if (!g_mixer || !g_speakers)
        return false;
    snd_mixer_elem_set_callback(g_speakers, ElementChanged);
    // ALSA may give several descriptors; one notifier is made for each, and activity on any of
    // them has the whole mixer handle its pending events.
    const int count = snd_mixer_poll_descriptors_count(g_mixer);
    std::vector<pollfd> fds(size_t(qMax(count, 0)));
    if (count <= 0 || snd_mixer_poll_descriptors(g_mixer, fds.data(), unsigned(count)) < 0)
        return false;
    for (const pollfd& fd : fds) {
        auto n = std::make_unique<QSocketNotifier>(fd.fd, QSocketNotifier::Read);
        QObject::connect(n.get(), &QSocketNotifier::activated, n.get(), [] {
            if (g_mixer)
                snd_mixer_handle_events(g_mixer);
        });
        g_notifiers.push_back(std::move(n));
    }
    return true;
}

void MixerClose()
{
    // The notifiers watch descriptors of the mixer, so they go before snd_mixer_close ends those.
    g_notifiers.clear();
    g_changed = nullptr;
    g_speakers = nullptr;
    g_standInOpen = false;
    if (g_mixer) {
        snd_mixer_close(g_mixer);
        g_mixer = nullptr;
    }
}

bool MixerIsOpen()
{
    return g_standIn ? g_standInOpen : g_mixer != nullptr;
}

void UseMixerStandIn(MixerStandIn* standIn)
{
    // Closes whichever mixer is in use before switching, so no handle, element or callback carries
    // over; the caller has to open and watch again.
    MixerClose();
    g_standIn = standIn;
}

void MixerStandInChanged()
{
    if (g_standIn && g_standInOpen && g_changed) {
        g_changed(kMixerMuteControl);
        g_changed(kMixerVolumeControl);
    }
}

} // namespace platform
