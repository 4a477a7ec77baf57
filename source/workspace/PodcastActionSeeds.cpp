// The commands of the podcast window. Rows as in ApplicationActionSeeds.
#include "source/workspace/ActionSeedTables.h"

// clang-format off
TActionSeed const g_podcastActionSeeds[] = {
    {"ActCopyPodcast", nullptr, 66560, 2, -1, QT_TRANSLATE_NOOP("TAction", "Copy"), nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Copy the selected episode to the internal $APP_NAME$ clipboard."), "copy_ribbon", {QKeySequence::Copy, 0, 0, 0}, 0x330, 0},
    {"ActCutPodcast", nullptr, 66560, 2, -1, QT_TRANSLATE_NOOP("TAction", "Cut"), nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Cut the selected episode to the internal $APP_NAME$ clipboard."), "cut_ribbon", {QKeySequence::Cut, 0, 0, 0}, 0x330, 0},
    {"ActPastePodcast", nullptr, 66560, 2, -1, QT_TRANSLATE_NOOP("TAction", "Paste"), nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Paste the episode's contents previously stored in the $APP_NAME$ clipboard."), "paste_ribbon", {QKeySequence::Paste, 0, 0, 0}, 0x330, 0},
    {"ActOpenSpecifiedPodcast", nullptr, 66560, 1, -1, QT_TRANSLATE_NOOP("TAction", "Open specified Podcast"), nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Open a specific Podcast file."), "podcast_ribbon", {0, 0, 0, 0}, 0, 0},
    {"ActNewEpisode", nullptr, 66560, 1005, -1, QT_TRANSLATE_NOOP("TAction", "New"), nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Create a new episode."), "new_ribbon", {kCtrl | Qt::Key_E, 0, 0, 0}, 0x30, 0},
    {"ActDuplicateEpisode", nullptr, 66560, 1005, -1, QT_TRANSLATE_NOOP("TAction", "Duplicate Selected Episode"), QT_TRANSLATE_NOOP("TAction", "Duplicate"), nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Create a copy of the selected episode."), "duplicate_ribbon", {kCtrl | Qt::Key_Y, 0, 0, 0}, 0x30, 0},
    {"ActMoveEpisodeUp", nullptr, 66560, 1005, -1, QT_TRANSLATE_NOOP("TAction", "Move Up"), QT_TRANSLATE_NOOP("TAction", "Up"), nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Move episode one position up the list."), "arrow_act_up_ribbon", {kCtrl | Qt::Key_Up, 0, 0, 0}, 0x30, 0},
    {"ActMoveEpisodeDown", nullptr, 66560, 1005, -1, QT_TRANSLATE_NOOP("TAction", "Move Down"), QT_TRANSLATE_NOOP("TAction", "Down"), nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Move episode one position down the list."), "arrow_act_down_ribbon", {kCtrl | Qt::Key_Down, 0, 0, 0}, 0x30, 0},
    {"ActDeleteEpisode", nullptr, 66560, 1005, -1, QT_TRANSLATE_NOOP("TAction", "Delete Selected Episode"), QT_TRANSLATE_NOOP("TAction", "Delete"), nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Delete selected episode."), "delete_ribbon", {kCtrl | Qt::Key_Delete, 0, 0, 0}, 0x30, 0},
    {"ActUpdateAllItems", nullptr, 66560, 1006, -1, QT_TRANSLATE_NOOP("TAction", "Update All Items"), nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Only upload items which have been modified or are not yet present in the FTP location."), "upload_update_all", {kCtrl | Qt::Key_U, 0, 0, 0}, 0x30, 0},
    {"ActUpdateSelectedItem", nullptr, 66560, 1006, -1, QT_TRANSLATE_NOOP("TAction", "Update Selected Item"), nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Upload selected item if it has been modified or is not yet present in the FTP location."), "upload_update_sel", {kCtrl | Qt::Key_L, 0, 0, 0}, 0x30, 0},
    {"ActUploadAllItems", nullptr, 66560, 1006, -1, QT_TRANSLATE_NOOP("TAction", "Upload/Replace All Items"), nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Upload all items even if already present in the FTP location."), "upload_update_all", {kShift | kCtrl | Qt::Key_U, 0, 0, 0}, 0x30, 0},
    {"ActUploadSelectedItem", nullptr, 66560, 1006, -1, QT_TRANSLATE_NOOP("TAction", "Upload/Replace Selected Items"), nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Upload selected items even if already present in the FTP location."), "upload_update_sel", {kShift | kCtrl | Qt::Key_L, 0, 0, 0}, 0x30, 0},
    {"ActViewPublishedPodcast", nullptr, 66560, 1006, -1, QT_TRANSLATE_NOOP("TAction", "View Published Podcast..."), nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Open the Internet browser to play the Podcast."), "podcast_view", {0, 0, 0, 0}, 0x30, 0},
    {"ActFtpSite", nullptr, 66560, 1006, -1, QT_TRANSLATE_NOOP("TAction", "FTP Settings"), nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Edit the FTP settings related to this Podcast."), "key", {0, 0, 0, 0}, 0x30, 0},
    {"ActClonePodcast", nullptr, 66560, 1, -1, QT_TRANSLATE_NOOP("TAction", "Clone"), nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TAction", "Open a window containing a copy of the current Podcast."), nullptr, {0, 0, 0, 0}, 0x30, 0},
    {},
};
// clang-format on
